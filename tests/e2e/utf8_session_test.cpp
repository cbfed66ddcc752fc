// UTF-8 text through the real editor, started under a UTF-8 locale on a
// terminal that decodes UTF-8: the cursor where the text is, horizontal
// scrolling through wide characters, and files that come back byte for
// byte whatever they hold.
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"
#include "scratch_dir.h"

namespace {

const std::string kReplacement = "\xef\xbf\xbd";

SessionOptions utf8_session(int rows, int cols) {
    SessionOptions o;
    o.rows = rows;
    o.cols = cols;
    o.utf8 = true;
    o.locale = "C.UTF-8";
    return o;
}

std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

bool cursor_at(const PtySession& s, int row, int col) { return s.cursor_row() == row && s.cursor_col() == col; }

TEST(Utf8Session, EndOfLineAfterAnAccentedLetter) {
    SessionOptions o = utf8_session(24, 80);
    o.files = {{"cafe.txt", "café au lait\n"}};
    o.args = {"cafe.txt"};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for([&] { return s.row_utf8(0) == "café au lait"; })) << s.dump();
    ASSERT_TRUE(s.settle()) << s.dump();
    s.type("\x05");  // ^E
    EXPECT_TRUE(s.wait_for([&] { return cursor_at(s, 0, 12); })) << s.dump();
    s.type("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

// A line of 121 columns on a 40-column terminal: an "a", then 60 wide
// characters, alternately 中 and 文, the k-th (from 0) at columns 2k+1
// and 2k+2 of the line.
TEST(Utf8Session, WideCharactersScrollHorizontally) {
    SessionOptions o = utf8_session(10, 40);
    o.files = {{"wide.txt", "a" + repeat("中文", 30) + "\n"}};
    o.args = {"wide.txt"};
    PtySession s(o);
    struct Step {
        std::string keys;
        std::string row;  // row 0 as it reads
        int cursor_col;
        const char* scroll;  // on the mode line; "" for none
    };
    const Step kSteps[] = {
        // The 20th wide character would reach the last column: the "$".
        {"", "a" + repeat("中文", 9) + "中$", 0, ""},
        // The end: the view starts at column 83, where the 42nd begins.
        {"\x05", repeat("文中", 9) + "文", 38, "[<83]"},
        {"\x01", "a" + repeat("中文", 9) + "中$", 0, ""},
        // Onto the 20th: it must show whole, so the view moves two columns
        // and the first character, cut in half, is a blank.
        {repeat("\x06", 20), " " + repeat("文中", 9) + "文$", 37, "[<2]"},
        {"\x06", " " + repeat("中文", 9) + "中$", 37, "[<4]"},
        {"\x02\x02", " " + repeat("中文", 9) + "中$", 33, "[<4]"},
    };
    ASSERT_TRUE(s.wait_for([&] { return s.row_utf8(0) == kSteps[0].row; })) << s.dump();
    for (const Step& step : kSteps) {
        SCOPED_TRACE("keys " + std::to_string(step.keys.size()) + ", row " + step.row);
        s.type(step.keys);
        EXPECT_TRUE(s.wait_for([&] { return s.row_utf8(0) == step.row && cursor_at(s, 0, step.cursor_col); }))
            << s.dump() << s.row_utf8(0);
        ASSERT_TRUE(s.settle()) << s.dump();
        std::string mode = s.row(8);
        if (step.scroll[0] != '\0')
            EXPECT_NE(mode.find(step.scroll), std::string::npos) << mode;
        else
            EXPECT_EQ(mode.find("[<"), std::string::npos) << mode;
    }
    s.type("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

// Every byte value, and sequences a UTF-8 reader refuses: shown without
// a byte the terminal could not read, and saved back as they were.
TEST(Utf8Session, EveryByteSavesBackIdentical) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
        if (b % 32 == 31) bytes += '\n';
    }
    bytes += "overlong \xc0\xaf, surrogate \xed\xa0\x80, past the last \xf4\x90\x80\x80\n";
    bytes += "cut \xe4\xb8 and \xf0\x9f\x98, lone \x80\xbf, good é中😀 e\xcc\x81\n";
    ScratchDir dir;
    write_file(dir.file("bytes.bin"), bytes);
    SessionOptions o = utf8_session(24, 80);
    o.args = {dir.file("bytes.bin")};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for([&] {
        for (int r = 0; r < s.rows(); ++r)
            if (s.row_utf8(r).rfind("cut ", 0) == 0) return true;
        return false;
    })) << s.dump();
    ASSERT_TRUE(s.settle()) << s.dump();
    for (int r = 0; r < s.rows(); ++r) EXPECT_EQ(s.row_utf8(r).find(kReplacement), std::string::npos) << s.dump();
    // Changed and changed back on the first line and on the last, then
    // saved.
    s.type("x\x08\x1b>\x10\x05y\x08");
    ASSERT_TRUE(s.settle()) << s.dump();
    for (int r = 0; r < s.rows(); ++r) EXPECT_EQ(s.row_utf8(r).find(kReplacement), std::string::npos) << s.dump();
    s.type("\x18\x13");
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(23).rfind("[Wrote", 0) == 0; })) << s.dump();
    s.type("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
    EXPECT_EQ(read_file(dir.file("bytes.bin")), bytes);
}

}  // namespace
