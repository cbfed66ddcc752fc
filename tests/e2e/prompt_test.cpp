// Prompts on the message line of a real terminal: a buffer name completed
// from its first letters, a reply edited with control characters, a yes/no
// question, and a list shown as a pop-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pty_session.h"

namespace {

// Types at the editor's prompts and checks the message line, the mode line, the text rows and the
// cursor. Rows count from 0 on a screen of 24, so text starts at row 0 and the last two rows are
// the mode line and the message line. The tests wait for the screen to show one answer before
// typing the next keys, since the editor draws in its own time. The completion and editing tests
// run once for each terminal type; the others use the default session.
constexpr int kMessageRow = 23;
constexpr int kModeRow = 22;

bool cursor_at(PtySession& s, int row, int col) {
    // Row and column are tested together and polled, because the text may appear before the cursor
    // reaches its place.
    return s.wait_for([&] { return s.cursor_row() == row && s.cursor_col() == col; });
}

// The prompts are written the same way whatever the terminal.
class PromptOnTerminal : public testing::TestWithParam<const char*> {
protected:
    SessionOptions options() const {
        SessionOptions o;
        o.term = GetParam();
        return o;
    }
};

TEST_P(PromptOnTerminal, BufferNameCompletesToAnExistingBuffer) {
    PtySession s(options());
    ASSERT_TRUE(started(s)) << s.dump();
    // The literal is split because a hex escape takes in every hex digit that follows: "\x18b"
    // would be read as a single escape.
    s.type("\x18"
           "b");
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Use buffer[main]:")) << s.dump();
    s.type("zebra\r");
    ASSERT_TRUE(s.wait_for_row(kModeRow, expected_mode_line("====", 80, "zebra"))) << s.dump();
    // Gives zebra a text and a change mark, by which it is recognised when it comes back.
    s.type("hello");
    ASSERT_TRUE(s.wait_for_row(0, "hello")) << s.dump();

    s.type("\x18"
           "b");
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Use buffer[main]:")) << s.dump();
    s.type("ma");
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Use buffer[main]: ma")) << s.dump();
    // "Use buffer[main]:" is 17 columns and the space after it one, so the reply starts at column
    // 18 and "ma" ends at 20.
    EXPECT_TRUE(cursor_at(s, kMessageRow, 20)) << s.dump();
    s.type("\t");  // "main" is unique: completed and taken at once
    ASSERT_TRUE(s.wait_for_row(kModeRow, expected_mode_line("====", 80, "main"))) << s.dump();
    EXPECT_TRUE(s.settle());
    // main is empty, so a blank row shows that the text of zebra has gone from the screen.
    // row_text doesn't wait, hence the settle before it.
    EXPECT_EQ(s.row_text(0), "");

    s.type("\x18"
           "bz ");
    // Space completes as Tab does: "z" fits only zebra, which is taken without a Return.
    ASSERT_TRUE(s.wait_for_row(kModeRow, expected_mode_line("=*==", 80, "zebra"))) << s.dump();
    EXPECT_TRUE(s.wait_for_row(0, "hello")) << s.dump();
}

TEST_P(PromptOnTerminal, ControlCharactersAreShownAndErasedWithTheirWidth) {
    PtySession s(options());
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("\x1b\x0e");  // M-^N, name-buffer
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Change buffer name to:")) << s.dump();
    s.type("ab\x11\x01");  // a, b, a quoted ^A
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Change buffer name to: ab^A")) << s.dump();
    // The reply starts at column 23; "ab" takes two columns and ^A two more, which gives 27.
    EXPECT_TRUE(cursor_at(s, kMessageRow, 27)) << s.dump();
    s.type("\x08");
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Change buffer name to: ab")) << s.dump();
    // One backspace removes both columns of ^A, from 27 back to 25.
    EXPECT_TRUE(cursor_at(s, kMessageRow, 25)) << s.dump();
    s.type("\x11\r");  // a quoted Return
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Change buffer name to: ab<NL>")) << s.dump();
    // Quoted, Return joins the reply instead of ending it; <NL> is four columns wide, 25 + 4 = 29.
    EXPECT_TRUE(cursor_at(s, kMessageRow, 29)) << s.dump();
    s.type("\x7f");
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Change buffer name to: ab")) << s.dump();
    EXPECT_TRUE(cursor_at(s, kMessageRow, 25)) << s.dump();
    s.type("\r");
    // The name is plain "ab", so the erased characters left the reply and not just the screen.
    ASSERT_TRUE(s.wait_for_row(kModeRow, expected_mode_line("====", 80, "ab"))) << s.dump();
    EXPECT_TRUE(s.wait_for_row(kMessageRow, "")) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Terminals, PromptOnTerminal, testing::Values("xterm-256color", "vt100"),
                         [](const testing::TestParamInfo<const char*>& i) {
                             std::string name = i.param;
                             // Test names may not contain a dash, so "xterm-256color" becomes
                             // "xterm256color".
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

TEST(Prompt, YesNoQuestionAnswered) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    // The change is what makes ^X^C ask before leaving.
    s.type("x");
    ASSERT_TRUE(s.wait_for_row(kModeRow, expected_mode_line("=*==", 80))) << s.dump();
    s.type("\x18\x03");
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Modified buffers exist. Leave anyway [y/n]?")) << s.dump();
    s.type("n");
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "")) << s.dump();
    // No exit status within the 300 ms wait: after "n" the editor is still running.
    EXPECT_EQ(s.wait_exit(300), std::nullopt);
    EXPECT_EQ(s.row_text(0), "x");

    s.type("\x18\x03");
    ASSERT_TRUE(s.wait_for_row(kMessageRow, "Modified buffers exist. Leave anyway [y/n]?")) << s.dump();
    s.type("y");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(Prompt, BufferListPopsUpAndGoesAwayOnSpace) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("abc\x18\x02");  // ^X^B, list-buffers
    // Once the heading is up, the rows below it are read without further waiting.
    ASSERT_TRUE(s.wait_for_row(0, "ACTN   Modes        Size Buffer          File")) << s.dump();
    EXPECT_EQ(s.row_text(1), "---- ----------- ------- --------------- ----");
    EXPECT_EQ(s.row_text(2), "     ...........         Global Modes");
    EXPECT_EQ(s.row_text(3), "@*   ...........       4 main");
    EXPECT_EQ(s.row_text(4), std::string(42, '-'));
    s.type(" ");
    ASSERT_TRUE(s.wait_for_row(0, "abc")) << s.dump();
    EXPECT_TRUE(s.settle());
    // Row 1 held the dashes under the heading; blank again, it shows that the whole pop-up was
    // cleared and not just its first row.
    EXPECT_EQ(s.row_text(1), "");
    EXPECT_EQ(s.row_text(kModeRow), expected_mode_line("=*==", 80));
}

}  // namespace
