// What a file's bytes can do to a real terminal: nothing. Bytes from 128 to
// 159 are eight-bit controls to a terminal that is not in UTF-8 (0x9B
// starts a control sequence as ESC [ does), and C2 9B spells the same
// control in UTF-8; the editor never sends them as they are. And on a
// terminal that clears in its default background ("screen"), every cell of
// a coloured window still shows the window's colour.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "pty_session.h"

namespace {

struct BytesCase {
    const char* name;
    bool utf8;          // the terminal decodes UTF-8
    const char* bytes;  // the first line of the file
    const char* shown;  // how its row starts, in the terminal's characters ('?' for what is not ASCII)
};

std::ostream& operator<<(std::ostream& o, const BytesCase& c) { return o << c.name; }

class FileBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(FileBytes, AreShownAndNeverActOnTheTerminal) {
    const BytesCase& c = GetParam();
    SessionOptions o;
    o.utf8 = c.utf8;
    o.files = {{"bytes.txt", std::string(c.bytes) + "\nsecond line\nthird line\n"}};
    o.args = {"bytes.txt"};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(2) == "third line"; })) << s.dump();
    ASSERT_TRUE(s.settle()) << s.dump();
    // "2J" after a control sequence introducer would have cleared the
    // screen, and the lines below would be gone.
    EXPECT_EQ(s.row_text(0).substr(0, std::string(c.shown).size()), c.shown) << s.dump();
    EXPECT_EQ(s.row_text(1), "second line") << s.dump();
    EXPECT_EQ(s.row_text(2), "third line") << s.dump();
    s.type("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(
    PseudoTerminal, FileBytes,
    ::testing::Values(
        BytesCase{"EightBitControlOnAnEightBitTerminal", false, "a\x9b" "2Jb", "a^!^[2Jb"},
        // On a UTF-8 terminal the bytes of "é" make the letter again.
        BytesCase{"UtfEightLetterOnAUtfEightTerminal", true, "caf\xc3\xa9", "caf?"},
        BytesCase{"UtfEightControlOnAUtfEightTerminal", true, "a\xc2\x9b" "2Jb", "a?^!^[2Jb"}),
    [](const auto& info) { return std::string(info.param.name); });

// The letter itself, read back from the terminal's cells: bytes from 160 go
// out as they are, and a UTF-8 terminal puts "é" together again.
TEST(FileBytes, AUtfEightLetterReachesAUtfEightTerminalWhole) {
    SessionOptions o;
    o.utf8 = true;
    o.files = {{"cafe.txt", "caf\xc3\xa9\n"}};
    o.args = {"cafe.txt"};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for([&] { return s.char_at(0, 3) == 0xE9; })) << s.dump();
    EXPECT_EQ(s.char_at(0, 0), static_cast<uint32_t>('c'));
}

struct ColourCase {
    const char* term;
};

std::ostream& operator<<(std::ostream& o, const ColourCase& c) { return o << c.term; }

class WindowColours : public ::testing::TestWithParam<ColourCase> {};

// A blue background for the window: on every terminal type, each cell of
// the window's rows shows it, text or blank, before and after scrolling.
TEST_P(WindowColours, EveryCellOfTheWindowShowsItsBackground) {
    SessionOptions o;
    o.term = GetParam().term;
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
    o.files = {{"lines.txt", text}};
    o.args = {"lines.txt"};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_row(0, "line 1")) << s.dump();
    s.settle();
    s.type("\x18" "Mblue\r");
    auto all_blue = [&] {
        for (int r = 0; r < 22; ++r)
            for (int c = 0; c < 80; ++c)
                if (s.bg_index(r, c) != 4) return false;
        return true;
    };
    EXPECT_TRUE(s.wait_for(all_blue)) << s.dump();
    s.settle();
    for (int i = 0; i < 30; ++i) s.type("\x0e");  // down past the bottom: the rows move
    EXPECT_TRUE(s.wait_for([&] { return s.row_text(s.cursor_row()) == "line 31"; })) << s.dump();
    s.settle();
    EXPECT_TRUE(all_blue()) << s.dump();
    s.type("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Termcap, WindowColours,
                         ::testing::Values(ColourCase{"xterm-256color"}, ColourCase{"screen"},
                                           ColourCase{"tmux-256color"}),
                         [](const auto& info) {
                             std::string name = info.param.term;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
