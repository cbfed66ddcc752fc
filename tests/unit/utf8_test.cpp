// Characters of UTF-8 mode: which bytes make one character, how the
// character boundaries are found both ways, and how wide each is drawn.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "core/editor.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

namespace {

TEST(Utf8, DecodeAcceptsOnlyValidShortestForms) {
    const struct {
        const char* bytes;
        int length;  // 0: not a character
        int32_t code;
    } cases[] = {
        {"a", 1, 'a'},
        {"\xc3\xa9", 2, 0xE9},
        {"\xe4\xb8\xad", 3, 0x4E2D},
        {"\xf0\x9f\x98\x80", 4, 0x1F600},
        {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
        {"\xc3", 0, 0},              // cut short
        {"\x80", 0, 0},              // a lone continuation byte
        {"\xc0\xaf", 0, 0},          // overlong two-byte form
        {"\xe0\x80\xaf", 0, 0},      // overlong three-byte form
        {"\xf0\x80\x80\xaf", 0, 0},  // overlong four-byte form
        {"\xed\xa0\x80", 0, 0},      // a surrogate
        {"\xf4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xf8\x88\x80\x80", 0, 0},  // five-byte lead
        {"\xc3\x28", 0, 0},          // the second byte is no continuation
    };
    for (const auto& c : cases) {
        std::string b = c.bytes;
        int32_t code = -1;
        int n = utf8_decode(b.data(), static_cast<int>(b.size()), &code);
        EXPECT_EQ(n, c.length) << testing::PrintToString(b);
        if (n > 0) {
            EXPECT_EQ(code, c.code) << testing::PrintToString(b);
            char out[4];
            EXPECT_EQ(std::string(out, static_cast<size_t>(utf8_encode(code, out))), b);
        }
    }
}

// The character starts a text has, found going forward and going back.
TEST(Utf8, BoundariesAgreeBothWays) {
    TestEditor t;
    t.use_utf8();
    const struct {
        const char* text;
        std::vector<int> starts;
    } cases[] = {
        {"caf\xc3\xa9!", {0, 1, 2, 3, 5}},
        {"\xc3\xa9\xa9x", {0, 2, 3}},             // a stray continuation after a character
        {"\xe4\xb8x\xe4\xb8\xad", {0, 1, 2, 3}},  // a cut-short sequence is two strays
        {"\xff\xfe", {0, 1}},
        {"e\xcc\x81", {0, 1}},                    // a combining mark is a character of its own
    };
    for (const auto& c : cases) {
        std::string s = c.text;
        int used = static_cast<int>(s.size());
        std::vector<int> forward;
        for (int i = 0; i < used; i = next_char_offset(s.data(), used, i)) forward.push_back(i);
        EXPECT_EQ(forward, c.starts) << testing::PrintToString(s);
        std::vector<int> back;
        for (int i = used; i > 0;) back.insert(back.begin(), i = prev_char_offset(s.data(), used, i));
        EXPECT_EQ(back, c.starts) << testing::PrintToString(s);
        EXPECT_EQ(count_chars(s.data(), 0, used), static_cast<int>(c.starts.size()));
    }
}

TEST(Utf8, CutsFallWhereACharacterEnds) {
    TestEditor t;
    t.use_utf8();
    std::string s = "a\xc3\xa9\xe4\xb8\xad\xff";  // a, é, 中, a stray
    const struct {
        int limit;
        int cut;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {7, 7}, {9, 7}};
    for (const auto& c : cases) EXPECT_EQ(cut_at_char(s.data(), 7, c.limit), c.cut) << c.limit;
    EXPECT_EQ(text_columns(s.data(), 7), 1 + 1 + 2 + 4);
}

TEST(Utf8, LatinOneModeIsOneByteOneCharacter) {
    TestEditor t;
    std::string s = "caf\xc3\xa9";
    EXPECT_EQ(next_char_offset(s.data(), 5, 3), 4);
    EXPECT_EQ(prev_char_offset(s.data(), 5, 5), 4);
    EXPECT_EQ(count_chars(s.data(), 0, 5), 5);
}

TEST(Utf8, ColumnsFollowTheTerminalWidths) {
    const struct {
        const char* text;
        int utf8_column;    // of the end of the line
        int latin1_column;  // the same bytes outside UTF-8 mode
    } cases[] = {
        {"caf\xc3\xa9 au lait", 12, 13},
        {"\xe4\xb8\xad\xe6\x96\x87", 4, 12},   // two wide characters
        {"e\xcc\x81", 1, 6},                  // a combining mark joins the e
        {"\xe9", 3, 1},                       // a stray byte in its "^!" form
        {"\x9b", 4, 4},                       // a stray eight-bit control
        {"\xc2\x9b", 4, 5},                   // a C1 control as the byte of its value
        {"\xe2\x80\xa8", 10, 6},               // a line separator cannot be printed: its bytes
        {"a\t\xc3\xa9\t", 16, 16},
    };
    for (bool utf8 : {false, true}) {
        for (const auto& c : cases) {
            TestEditor t;
            if (utf8) t.use_utf8();
            t.set_text(std::string(c.text) + "\n");
            Line* lp = curbp()->header_line->next;
            EXPECT_EQ(offset_column(lp, lp->used), utf8 ? c.utf8_column : c.latin1_column)
                << testing::PrintToString(std::string(c.text)) << (utf8 ? " UTF-8" : " Latin-1");
        }
    }
}

TEST(Utf8, GoalColumnAndMoveToColumnLandOnCharacters) {
    TestEditor t;
    t.use_utf8();
    t.set_text("\xe4\xb8\xad\xe6\x96\x87x\n");
    Line* lp = curbp()->header_line->next;
    ed->motion.goal_column = 1;  // inside the first wide character
    EXPECT_EQ(goal_offset(lp), 0);
    ed->motion.goal_column = 2;
    EXPECT_EQ(goal_offset(lp), 3);
    curwp()->pos.dot_line = lp;
    curwp()->pos.dot_offset = 0;
    EXPECT_EQ(move_to_column(3), TRUE);
    EXPECT_EQ(curwp()->pos.dot_offset, 6);  // past the character the column falls in
    t.set_text("|e\xcc\x81x\n");
    move_to_column(1);
    EXPECT_EQ(curwp()->pos.dot_offset, 3);  // the mark stays with its e
}

}  // namespace

namespace {

// Start-up takes the mode from the locale the environment names; any other
// character set leaves the process in the "C" locale, as if none was set.
TEST(Utf8, StartUpChoosesTheModeFromTheLocale) {
    const struct {
        const char* lc_all;
        bool utf8;
    } cases[] = {{"C.UTF-8", true}, {"C", false}, {"POSIX", false}, {"no_such_locale.UTF-8", false}};
    const char* saved = std::getenv("LC_ALL");
    std::string saved_value = saved != nullptr ? saved : "";
    for (const auto& c : cases) {
        TestEditor t;
        setenv("LC_ALL", c.lc_all, 1);
        choose_text_mode();
        EXPECT_EQ(utf8_mode(), c.utf8) << c.lc_all;
        if (!c.utf8) {
            EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C") << c.lc_all;
        }
    }
    if (saved != nullptr)
        setenv("LC_ALL", saved_value.c_str(), 1);
    else
        unsetenv("LC_ALL");
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
