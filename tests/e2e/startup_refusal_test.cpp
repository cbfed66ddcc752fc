// Terminals the editor refuses: one line on standard output, status 1, and
// nothing else sent to the terminal.
#include <gtest/gtest.h>

#include <ostream>

#include "pty_session.h"

namespace {

// Each case spoils one condition of the start and leaves the others good, so the expected message
// can only come from that one.
struct RefusalCase {
    const char* name;
    // nullopt stands for TERM left out of the environment, which is a different refusal from a
    // name the terminal database lacks.
    std::optional<std::string> term;
    int rows, cols;
    bool stdin_not_a_terminal;
    const char* output;  // everything written, as the terminal received it
};

// googletest prints a failing parameter through this; without it the struct would appear as raw
// bytes.
std::ostream& operator<<(std::ostream& o, const RefusalCase& c) { return o << c.name; }

class StartupRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StartupRefusal, PrintsItsMessageAndExitsWithStatusOne) {
    const RefusalCase& c = GetParam();
    SessionOptions o;
    o.term = c.term;
    o.rows = c.rows;
    o.cols = c.cols;
    o.stdin_not_a_terminal = c.stdin_not_a_terminal;
    PtySession s(o);
    EXPECT_EQ(s.wait_exit(), 1) << s.output();
    // Equality rather than a search: a single escape sequence sent before or after the message
    // fails the case.
    EXPECT_EQ(s.output(), c.output);
    // The line discipline was never touched.
    termios now = s.attributes();
    // Raw mode would clear ICANON and ECHO here, and input translations such as ICRNL in c_iflag.
    EXPECT_EQ(now.c_lflag, s.initial_attributes().c_lflag);
    EXPECT_EQ(now.c_iflag, s.initial_attributes().c_iflag);
}

// ThreeRows keeps 80 columns and TwoColumns keeps 24 rows, so each dimension is refused by itself.
INSTANTIATE_TEST_SUITE_P(
    Terminals, StartupRefusal,
    ::testing::Values(
        RefusalCase{"TermUnset", std::nullopt, 24, 80, false, "Environment variable TERM not defined!\r\n"},
        RefusalCase{"UnknownType", "no-such-terminal", 24, 80, false, "Unknown terminal type no-such-terminal!\r\n"},
        RefusalCase{"ThreeRows", "xterm-256color", 3, 80, false, "Screen size is too small!\r\n"},
        RefusalCase{"TwoColumns", "xterm-256color", 24, 2, false, "Screen size is too small!\r\n"},
        RefusalCase{"NeitherClearNorCursorMotion", "dumb", 24, 80, false,
                    "This terminal doesn't have enough power to run Pondwright!\r\n"},
        RefusalCase{"InputNotATerminal", "xterm-256color", 24, 80, true,
                    "Cannot tcgetattr: Inappropriate ioctl for device\r\nCannot open terminal\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
