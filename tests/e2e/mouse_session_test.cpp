// The mouse in a real terminal: the editor asks for SGR reports, and
// presses, drags and the wheel, written as the terminal would send them,
// move the point, copy text, resize windows and scroll. Also the options
// answered without a terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include <cstdio>
#include <string>

#include "pty_session.h"

namespace {

constexpr char kMouseOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l";

// A report for the 0-based screen position: button 0 left, 2 right, 64
// and 65 the wheel; press true for M, false for m.
std::string report(int button, int row, int col, bool press) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) +
           (press ? "M" : "m");
}
std::string click(int button, int row, int col) {
    return report(button, row, col, true) + report(button, row, col, false);
}

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

SessionOptions with_file() {
    SessionOptions o;
    o.files = {{"t.txt", numbered_lines(60)}};
    o.args = {"t.txt"};
    return o;
}

TEST(MouseSession, ReportingIsOnWhileRunningAndOffAfterExit) {
    PtySession s(with_file());
    ASSERT_TRUE(s.wait_for_row(0, "line 1"));
    ASSERT_TRUE(s.settle());
    EXPECT_NE(s.output().find(kMouseOn), std::string::npos);
    s.type("\x18\x03");  // ^X^C
    EXPECT_EQ(s.wait_exit(), 0);
    size_t on = s.output().rfind(kMouseOn);
    size_t off = s.output().rfind(kMouseOff);
    ASSERT_NE(off, std::string::npos);
    EXPECT_GT(off, on);
    EXPECT_TRUE(same_attributes(s.attributes(), s.initial_attributes()));
}

TEST(MouseSession, MsflagFalseTurnsReportingOff) {
    SessionOptions o = with_file();
    o.args = {"-i$msflag", "FALSE", "t.txt"};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_row(0, "line 1"));
    ASSERT_TRUE(s.settle());
    // On with the terminal, off once the variable is FALSE and a key is read.
    size_t on = s.output().find(kMouseOn);
    size_t off = s.output().find(kMouseOff);
    ASSERT_NE(on, std::string::npos);
    ASSERT_NE(off, std::string::npos);
    EXPECT_GT(off, on);
}

TEST(MouseSession, ClickMovesThePoint) {
    PtySession s(with_file());
    ASSERT_TRUE(s.wait_for_row(0, "line 1"));
    s.type(click(0, 4, 3));
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.cursor_row(), 4);
    EXPECT_EQ(s.cursor_col(), 3);
}

TEST(MouseSession, DragWithTheRegionButtonCopiesTheRegion) {
    PtySession s(with_file());
    ASSERT_TRUE(s.wait_for_row(0, "line 1"));
    // "line" of line 3, then yanked at the start of line 1.
    s.type(report(2, 2, 0, true) + report(34, 2, 2, true) + report(2, 2, 4, false));
    ASSERT_TRUE(s.settle());
    s.type("\x1b<\x19");  // M-< ^Y
    ASSERT_TRUE(s.wait_for_row(0, "lineline 1")) << s.dump();
}

TEST(MouseSession, DraggingAModeLineResizesTheWindows) {
    PtySession s(with_file());
    ASSERT_TRUE(s.wait_for_row(0, "line 1"));
    s.type("\x18" "2");  // ^X2: mode lines on rows 10 and 22
    ASSERT_TRUE(s.settle());
    ASSERT_EQ(s.row_text(10).substr(0, 2), "==") << s.dump();
    s.type(report(0, 10, 5, true) + report(0, 13, 5, false));
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.row_text(13).substr(0, 2), "==") << s.dump();
    EXPECT_EQ(s.row_text(12), "line 13");
}

TEST(MouseSession, WheelScrollsTheWindowUnderThePointer) {
    PtySession s(with_file());
    ASSERT_TRUE(s.wait_for_row(0, "line 1"));
    s.type(report(65, 5, 5, true));
    ASSERT_TRUE(s.wait_for_row(0, "line 4")) << s.dump();
    s.type(report(64, 5, 5, true));
    ASSERT_TRUE(s.wait_for_row(0, "line 1")) << s.dump();
}

// A fault of the editor gives the terminal back as it was found, saves the
// changed buffer, and still ends the editor by that signal.
TEST(CrashSession, FaultRestoresTheTerminalSavesAndReRaises) {
    PtySession s(with_file());
    ASSERT_TRUE(s.wait_for_row(0, "line 1"));
    s.type("x");
    ASSERT_TRUE(s.wait_for_row(0, "xline 1"));
    ASSERT_TRUE(s.settle());
    size_t on = s.output().rfind(kMouseOn);
    s.send_signal(SIGSEGV);
    EXPECT_EQ(s.wait_exit(), 128 + SIGSEGV);
    EXPECT_TRUE(same_attributes(s.attributes(), s.initial_attributes()));
    size_t off = s.output().rfind(kMouseOff);
    ASSERT_NE(off, std::string::npos);
    EXPECT_GT(off, on);
    EXPECT_NE(s.output().find("\x1b[?1049l", off), std::string::npos);  // the shell screen is back
    EXPECT_NE(s.output().find("saved buffer t.txt"), std::string::npos) << s.output();
}

// Runs the binary with no terminal and no TERM; its output and status.
std::string run_without_terminal(const char* option, int* status) {
    std::string command = std::string("env -i ") + PW_BINARY + " " + option + " </dev/null 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    *status = pclose(p);
    return out;
}

TEST(InfoOptions, VersionAndHelpNeedNoTerminal) {
    int status = -1;
    EXPECT_EQ(run_without_terminal("--version", &status), "Pondwright 4.00\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string help = run_without_terminal("--help", &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* option : {"@file", "+n", "-g", "-p", "-s", "-v", "-c", "-k", "-e", "-i", "-r", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
