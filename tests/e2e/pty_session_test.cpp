// PtySession's own check of how the program it ran ended.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <ostream>
#include <string>

#include "pty_session.h"

// The session's own check of how the program ended, run against small shell
// scripts in the editor's place. It must fail the test, once, for a death
// the test did not cause and for a sanitizer report, and for nothing else.
namespace {

enum class EndAction { kNone, kTerminate, kHangUp };
// How the test leaves the program: collecting its status with wait_exit,
// or to the destructor once it has ended or has stopped itself (still
// running, as far as the session can tell), its status not yet collected.
enum class EndWait { kWaitExit, kLeaveEnded, kLeaveStopped };

struct EndCase {
    const char* name;
    const char* script;  // for /bin/sh -c
    EndAction action;
    EndWait wait;
    int status;           // what wait_exit returns
    const char* failure;  // part of the one failure reported; nullptr for none
};

std::ostream& operator<<(std::ostream& o, const EndCase& c) { return o << c.name; }

void run_to_the_end(const EndCase& c) {
    SessionOptions o;
    o.program = "/bin/sh";
    o.args = {"-c", c.script};
    PtySession s(o);
    if (c.action == EndAction::kTerminate) s.send_signal(SIGTERM);
    if (c.action == EndAction::kHangUp) s.hang_up();
    siginfo_t info{};
    switch (c.wait) {
        case EndWait::kWaitExit:
            EXPECT_EQ(s.wait_exit(), c.status);
            break;
        case EndWait::kLeaveEnded:
            ASSERT_EQ(waitid(P_PID, static_cast<id_t>(s.pid()), &info, WEXITED | WNOWAIT), 0);
            break;
        case EndWait::kLeaveStopped:
            ASSERT_EQ(waitid(P_PID, static_cast<id_t>(s.pid()), &info, WSTOPPED | WNOWAIT), 0);
            break;
    }
}

class SessionEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(SessionEnd, FailsTheTestOnlyForAnUnexpectedDeathOrASanitizerReport) {
    const EndCase& c = GetParam();
    if (c.failure == nullptr) {
        run_to_the_end(c);
    } else {
        EXPECT_NONFATAL_FAILURE(run_to_the_end(c), c.failure);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PtySession, SessionEnd,
    ::testing::Values(
        EndCase{"SignalNotSentFoundAfterTheLastWait", "kill -SEGV $$", EndAction::kNone, EndWait::kLeaveEnded, 0,
                "died of signal 11"},
        EndCase{"SignalNotSentFoundByWaitExit", "kill -ABRT $$", EndAction::kNone, EndWait::kWaitExit, 128 + SIGABRT,
                "died of signal 6"},
        EndCase{"ReportThenAbortIsOneFailure", "echo '==1==ERROR: AddressSanitizer: heap-use-after-free'; kill -ABRT $$",
                EndAction::kNone, EndWait::kLeaveEnded, 0, "heap-use-after-free"},
        EndCase{"ReportWithTheStatusTheTestExpects", "echo '==1==ERROR: LeakSanitizer: detected memory leaks'; exit 1",
                EndAction::kNone, EndWait::kWaitExit, 1, "detected memory leaks"},
        EndCase{"ReportNotYetReadWhenTheTestEnds", "echo 'f.cpp:1:2: runtime error: signed integer overflow'; kill -STOP $$",
                EndAction::kNone, EndWait::kLeaveStopped, 0, "signed integer overflow"},
        EndCase{"SignalTheTestSent", "exec sleep 60", EndAction::kTerminate, EndWait::kWaitExit, 128 + SIGTERM, nullptr},
        EndCase{"HangUpByTheTest", "exec sleep 60", EndAction::kHangUp, EndWait::kWaitExit, 128 + SIGHUP, nullptr},
        EndCase{"NonZeroStatusTheTestExpects", "exit 1", EndAction::kNone, EndWait::kWaitExit, 1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
