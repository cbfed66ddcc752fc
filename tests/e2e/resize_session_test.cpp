// The terminal resized while the editor waits for a key in the middle of a
// command: the real binary in a pseudo-terminal, the window-size signal
// arriving during the read.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "pty_session.h"

namespace {

struct MidCommandCase {
    const char* name;
    const char* first;         // typed before the resize
    const char* waiting;       // the message line while the key is awaited ("" for none)
    int rows, cols;            // the new size
    const char* after;         // typed after the resize
    const char* row0;          // the first text row at the end
    bool exits;                // the keys end the editor (with status 0)
};

std::ostream& operator<<(std::ostream& o, const MidCommandCase& c) { return o << c.name; }

class ResizeMidCommand : public ::testing::TestWithParam<MidCommandCase> {};

TEST_P(ResizeMidCommand, TheNextKeyGoesWhereItWasMeantFor) {
    const MidCommandCase& c = GetParam();
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("x");
    ASSERT_TRUE(s.wait_for_row(22, expected_mode_line("=*==", 80))) << s.dump();
    s.type(c.first);
    if (c.waiting[0] != '\0') {
        ASSERT_TRUE(s.wait_for_row(23, c.waiting)) << s.dump();
    }
    s.settle();

    s.resize(c.rows, c.cols);
    ASSERT_TRUE(s.wait_for_row(c.rows - 2, expected_mode_line("=*==", c.cols))) << s.dump();
    // What was asked is still on the message line, cut at the new width.
    std::string waiting = std::string(c.waiting).substr(0, static_cast<size_t>(c.cols - 1));
    EXPECT_TRUE(s.wait_for_row(c.rows - 1, waiting)) << s.dump();
    s.settle();

    s.type(c.after);
    if (c.exits) {
        EXPECT_EQ(s.wait_exit(), 0) << s.dump();
        return;
    }
    EXPECT_TRUE(s.wait_for_row(0, c.row0)) << s.dump();
    s.settle();
    EXPECT_EQ(s.row_text(0), c.row0) << s.dump();
    EXPECT_EQ(s.wait_exit(300), std::nullopt) << "the editor left\n" << s.dump();
}

INSTANTIATE_TEST_SUITE_P(
    PseudoTerminal, ResizeMidCommand,
    ::testing::Values(
        MidCommandCase{"QuitQuestionThenYes", "\x18\x03", "Modified buffers exist. Leave anyway [y/n]?", 12, 40, "y", "",
                       true},
        MidCommandCase{"RepeatArgumentThenKey", "\x15", "Arg: 4", 20, 60, "a", "xaaaa", false},
        MidCommandCase{"QuoteThenKey", "\x11", "", 30, 100, "z", "xz", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
