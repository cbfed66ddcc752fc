// The shell commands and the suspend command in a real terminal: the
// terminal given back while a command runs and taken again afterwards, the
// wait after a shell command, and the stop with its full redraw.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <string>

#include "pty_session.h"
#include "scratch_dir.h"

namespace {

// The editor on draft.txt ("line"), settled.
struct Draft {
    ScratchDir dir;
    std::optional<PtySession> session;

    Draft() {
        write_file(dir.file("draft.txt"), "line\n");
        SessionOptions o;
        o.args = {dir.file("draft.txt")};
        session.emplace(o);
    }
    bool shown() {
        PtySession& s = *session;
        return s.wait_for([&] { return s.row_text(0) == "line"; }) && s.settle();
    }
};

bool stopped(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

bool sent_after(const PtySession& s, size_t from, const std::string& bytes) {
    return s.output().find(bytes, from) != std::string::npos;
}

constexpr char kLeaveFullScreen[] = "\x1b[?1049l";
constexpr char kEnterFullScreen[] = "\x1b[?1049h";

TEST(ShellSession, ShellCommandShowsEndAndWaitsForAKey) {
    Draft d;
    PtySession& s = *d.session;
    ASSERT_TRUE(d.shown()) << s.dump();
    termios raw = s.attributes();
    size_t before = s.output().size();
    s.type("\x18!");
    const int last = s.rows() - 1;
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(last) == "!"; })) << s.dump();
    s.type("echo from-the-shell\r");
    // "[End]" waits on the user's own screen, below the command's output,
    // before the editor takes its screen back.
    ASSERT_TRUE(s.wait_for([&] {
        for (int r = 0; r < s.rows(); ++r)
            if (s.row_text(r) == "[End]") return r > 0 && s.row_text(r - 1) == "from-the-shell";
        return false;
    })) << s.dump();
    ASSERT_TRUE(s.settle());
    size_t left = s.output().find(kLeaveFullScreen, before);
    ASSERT_NE(left, std::string::npos);
    size_t echoed = s.output().find("from-the-shell\r\n", left);
    EXPECT_NE(echoed, std::string::npos);
    EXPECT_FALSE(sent_after(s, echoed, kEnterFullScreen)) << "the editor took its screen back before the key";
    // One key, no return needed, not echoed and not inserted.
    termios waiting = s.attributes();
    EXPECT_EQ(waiting.c_lflag & (ICANON | ECHO), 0u) << attributes_text(waiting);
    s.type("x");
    EXPECT_TRUE(s.wait_for([&] { return s.row_text(0) == "line" && s.row_text(s.rows() - 1).empty(); })) << s.dump();
    EXPECT_TRUE(s.settle());
    EXPECT_EQ(s.row_text(0), "line") << s.dump();
    EXPECT_TRUE(sent_after(s, echoed, kEnterFullScreen));
    EXPECT_TRUE(same_attributes(s.attributes(), raw)) << attributes_text(s.attributes());
    s.type("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

// ^XD and M-S give the terminal back and stop the editor with SIGTSTP. The
// session's process group has no parent in its session, so the kernel may
// let that stop pass; where it does, SIGSTOP stands in for the time the
// editor lies stopped, while the shell sets its own modes and writes over
// the screen. Continued, the editor has its modes back and draws everything.
class Suspend : public testing::TestWithParam<const char*> {};

TEST_P(Suspend, GivesTheTerminalBackAndRedrawsWhenContinued) {
    Draft d;
    PtySession& s = *d.session;
    ASSERT_TRUE(d.shown()) << s.dump();
    s.type("new ");
    ASSERT_TRUE(s.wait_for_row(0, "new line") && s.settle()) << s.dump();
    termios raw = s.attributes();
    size_t before = s.output().size();
    s.type(GetParam());
    ASSERT_TRUE(s.wait_for([&] { return sent_after(s, before, kLeaveFullScreen); })) << s.dump();
    if (s.wait_for([&] { return stopped(s.pid()); }, 300)) {
        EXPECT_TRUE(same_attributes(s.attributes(), s.initial_attributes())) << attributes_text(s.attributes());
    } else {
        // Taken again at once: full-screen mode entered anew, whose screen
        // starts blank, so the text on it is the editor's redraw.
        EXPECT_TRUE(s.wait_for([&] { return sent_after(s, s.output().find(kLeaveFullScreen, before), kEnterFullScreen); }));
        EXPECT_TRUE(s.wait_for_row(0, "new line")) << s.dump();
        ASSERT_TRUE(s.settle());
        s.send_signal(SIGSTOP);
        ASSERT_TRUE(s.wait_for([&] { return stopped(s.pid()); }));
    }
    s.set_attributes(s.initial_attributes());
    s.write_as_another_program("\x1b[H\x1b[2J$ fg\r\n");
    s.send_signal(SIGCONT);
    EXPECT_TRUE(s.wait_for([&] { return s.row_text(0) == "new line" && s.row_text(1).empty(); })) << s.dump();
    EXPECT_TRUE(s.settle());
    EXPECT_TRUE(same_attributes(s.attributes(), raw)) << attributes_text(s.attributes());
    EXPECT_NE(s.row_text(s.rows() - 2).find("draft.txt"), std::string::npos) << "mode line\n" << s.dump();
    s.type("x");
    EXPECT_TRUE(s.wait_for_row(0, "new xline")) << s.dump();
    s.type("\x18\x03y");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, Suspend, testing::Values("\x18" "d", "\x1b" "s"),
                         [](const auto& info) { return std::string(info.param[0] == '\x18' ? "CtlX_D" : "Meta_S"); });

}  // namespace
