// Giving the terminal back: the attributes and the shell screen come back
// however the editor leaves, even with signals arriving on the way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>

#include "pty_session.h"

namespace {

constexpr char kQuit[] = "\x18\x03";  // ^X^C
// xterm-256color's reset ("is") and leave-full-screen ("te") strings.
constexpr char kReset[] = "\x1b[!p\x1b[?3;4l\x1b[4l\x1b>";
constexpr char kLeaveFullScreen[] = "\x1b[?1049l\x1b[23;0;0t";

// Sends window-size-change signals until the editor has exited; the exit
// status, or nullopt when it is still running after about five seconds.
std::optional<int> storm_until_exit(PtySession& s) {
    for (int round = 0; round < 500; ++round) {
        for (int i = 0; i < 20; ++i) s.send_signal(SIGWINCH);
        if (std::optional<int> status = s.wait_exit(10)) return status;
    }
    return s.wait_exit(0);
}

// The output after the last time full-screen mode was entered.
std::string output_of_the_close(const std::string& output) {
    size_t enter = output.rfind("\x1b[?1049h");
    return enter == std::string::npos ? output : output.substr(enter);
}

// The closing output sends the reset before it leaves full-screen mode
// (and, with last, sends nothing after leaving it).
void expect_reset_then_leave(const std::string& close, bool last) {
    size_t reset = close.rfind(kReset);
    size_t leave = close.rfind(kLeaveFullScreen);
    ASSERT_NE(reset, std::string::npos) << close;
    ASSERT_NE(leave, std::string::npos) << close;
    EXPECT_LT(reset, leave) << "the reset came after the shell screen was brought back";
    if (last) {
        EXPECT_EQ(close.substr(leave), kLeaveFullScreen) << "nothing may follow leaving full-screen mode";
    }
}

TEST(TerminalRestore, WindowSizeSignalsWhileQuittingStillRestoreTheAttributes) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        PtySession s;
        ASSERT_TRUE(started(s)) << s.dump();
        s.type(kQuit);
        EXPECT_EQ(storm_until_exit(s), 0) << s.output();
        termios after = s.attributes();
        EXPECT_TRUE(same_attributes(after, s.initial_attributes()))
            << "before: " << attributes_text(s.initial_attributes()) << "\nafter:  " << attributes_text(after);
        EXPECT_EQ(s.output().find("Cannot tcsetattr"), std::string::npos) << s.output();
    }
}

TEST(TerminalRestore, WindowSizeSignalsAtStartUpDoNotRefuseTheTerminal) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        PtySession s;
        for (int i = 0; i < 2000; ++i) s.send_signal(SIGWINCH);
        ASSERT_TRUE(started(s)) << s.output();
        EXPECT_EQ(s.output().find("Cannot"), std::string::npos) << s.output();
        s.type(kQuit);
        EXPECT_EQ(s.wait_exit(), 0) << s.dump();
        EXPECT_TRUE(same_attributes(s.attributes(), s.initial_attributes())) << attributes_text(s.attributes());
    }
}

TEST(TerminalRestore, QuitSendsTheResetBeforeLeavingFullScreenMode) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type(kQuit);
    ASSERT_EQ(s.wait_exit(), 0) << s.dump();
    expect_reset_then_leave(output_of_the_close(s.output()), true);
    EXPECT_EQ(s.row_text(0), "") << "still in full-screen mode\n" << s.dump();
}

TEST(TerminalRestore, TerminationSendsTheResetBeforeLeavingFullScreenMode) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("unsaved");
    ASSERT_TRUE(s.wait_for_row(0, "unsaved")) << s.dump();
    s.send_signal(SIGTERM);
    ASSERT_EQ(s.wait_exit(), 1) << s.dump();
    expect_reset_then_leave(output_of_the_close(s.output()), false);
    EXPECT_TRUE(same_attributes(s.attributes(), s.initial_attributes())) << attributes_text(s.attributes());
    EXPECT_EQ(s.row_text(0), "") << "still in full-screen mode\n" << s.dump();
}

TEST(TerminalRestore, WindowSizeSignalsAfterTerminationStillRestoreTheAttributes) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("unsaved");
    ASSERT_TRUE(s.wait_for_row(0, "unsaved")) << s.dump();
    s.send_signal(SIGTERM);
    EXPECT_EQ(storm_until_exit(s), 1) << s.output();
    EXPECT_TRUE(same_attributes(s.attributes(), s.initial_attributes())) << attributes_text(s.attributes());
}

}  // namespace
