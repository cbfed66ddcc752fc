// Signals from outside the editor: every one that would end it saves the
// text and gives the terminal back, even in the middle of a long command;
// a stop gives the terminal to the shell and a continue takes it again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "pty_session.h"
#include "scratch_dir.h"

namespace {

// The editor on draft.txt ("line"), with "new " typed in front.
struct EditedDraft {
    ScratchDir dir;
    std::optional<PtySession> session;

    EditedDraft() {
        write_file(dir.file("draft.txt"), "line\n");
        SessionOptions o;
        o.args = {dir.file("draft.txt")};
        session.emplace(o);
    }
    // False (with the test failed) when the editor did not get that far.
    bool edited() {
        PtySession& s = *session;
        if (!s.wait_for([&] { return s.row_text(0) == "line"; })) return false;
        s.type("new ");
        return s.wait_for([&] { return s.row_text(0) == "new line"; }) && s.settle();
    }
};

class EndingSignals : public testing::TestWithParam<int> {};

TEST_P(EndingSignals, SaveTheTextAndGiveTheTerminalBack) {
    EditedDraft d;
    PtySession& s = *d.session;
    ASSERT_TRUE(d.edited()) << s.dump();
    s.send_signal(GetParam());
    EXPECT_EQ(s.wait_exit(), 1) << s.dump();
    EXPECT_EQ(read_file(d.dir.file("draft.txt.save")), "new line\n");
    EXPECT_EQ(read_file(d.dir.file("draft.txt")), "line\n");
    EXPECT_TRUE(same_attributes(s.attributes(), s.initial_attributes())) << attributes_text(s.attributes());
    EXPECT_EQ(s.row_text(0), "") << "still in full-screen mode\n" << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignals,
                         testing::Values(SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU, SIGRTMIN),
                         [](const auto& info) {
                             std::string name = sigabbrev_np(info.param) ? sigabbrev_np(info.param) : "RT";
                             return "SIG" + name;
                         });

// ^U 99999999 ^O would open lines for seconds; a termination in the middle
// of it is taken at once, with the text as far as it got.
TEST(Signals, TerminationInTheMiddleOfALongRepetitionSavesAtOnce) {
    EditedDraft d;
    PtySession& s = *d.session;
    ASSERT_TRUE(d.edited()) << s.dump();
    s.type("\x15" "99999999" "\x0f");
    s.wait_for([] { return false; }, 300);
    s.send_signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 1) << "still repeating";
    std::string saved = read_file(d.dir.file("draft.txt.save"));
    ASSERT_GT(saved.size(), 9u) << saved;
    EXPECT_EQ(saved.substr(0, 4), "new ");
    EXPECT_EQ(saved.substr(saved.size() - 5), "line\n");
    EXPECT_EQ(saved.find_first_not_of('\n', 4), saved.size() - 5) << "only opened lines in between";
}

// Stopped with SIGTSTP (which the editor sees) or SIGSTOP (which it does
// not): meanwhile the shell has the terminal, sets its own modes and writes
// on the screen; continued, the editor takes the terminal back in raw mode
// and draws everything again.
class Stops : public testing::TestWithParam<int> {};

TEST_P(Stops, TheEditorTakesTheTerminalBackWhenContinued) {
    EditedDraft d;
    PtySession& s = *d.session;
    ASSERT_TRUE(d.edited()) << s.dump();
    termios raw = s.attributes();
    size_t before = s.output().size();
    s.send_signal(GetParam());
    if (GetParam() == SIGTSTP) {
        // The terminal is given back first: out of full-screen mode, in the
        // modes the editor found. (The session's process group has no
        // parent in the session, so the kernel lets the stop itself pass.)
        EXPECT_TRUE(s.wait_for([&] { return s.output().find("\x1b[?1049l", before) != std::string::npos; }))
            << s.dump();
    } else {
        siginfo_t info{};
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(s.pid()), &info, WSTOPPED | WNOWAIT), 0);
    }
    s.set_attributes(s.initial_attributes());
    s.write_as_another_program("\x1b[H\x1b[2J$ fg\r\n");
    s.send_signal(SIGCONT);
    EXPECT_TRUE(s.wait_for([&] { return s.row_text(0) == "new line" && s.row_text(1).empty(); })) << s.dump();
    EXPECT_TRUE(s.settle());
    EXPECT_TRUE(same_attributes(s.attributes(), raw)) << attributes_text(s.attributes());
    // A key counts at once, without a return after it.
    s.type("x");
    EXPECT_TRUE(s.wait_for_row(0, "new xline")) << s.dump();
    s.type("\x18\x03y");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, Stops, testing::Values(SIGTSTP, SIGSTOP),
                         [](const auto& info) { return std::string(info.param == SIGTSTP ? "SIGTSTP" : "SIGSTOP"); });

}  // namespace
