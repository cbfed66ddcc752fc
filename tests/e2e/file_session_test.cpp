// Files through the real editor: open, edit, save, quit; and the work saved
// when the terminal goes away.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_session.h"

namespace {

// Runs the editor in a pseudo-terminal and checks what it leaves on disk as well as what it shows.
// The tests put a file or a FIFO in a temporary directory, pass its path as the argument and wait
// for text on the screen before the next keys, signal or file operation. The directory is declared
// before the session in each test, so it is removed only after the session object is gone.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/pw-e2e-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~ScratchDir() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// a session starts.
void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Text instead of an empty string, so that a file that was never written can't pass for an
    // empty one.
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FileSession, OpenEditSaveQuit) {
    ScratchDir dir;
    write_file(dir.file("plan.txt"), "hello\nworld\n");
    SessionOptions o;
    o.args = {dir.file("plan.txt")};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_row(0, std::string("hello") + std::string(75, ' '))) << s.dump();
    EXPECT_TRUE(s.wait_for([&] { return s.row_text(23) == "[Read 2 lines]"; })) << s.dump();
    s.type("Say ");
    s.type("\x18\x13");  // ^X^S
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(23) == "[Wrote 2 lines]"; })) << s.dump();
    s.type("\x18\x03");  // ^X^C
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
    EXPECT_EQ(read_file(dir.file("plan.txt")), "Say hello\nworld\n");
    // One entry means that saving left no other file beside plan.txt.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(FileSession, HangUpAfterAnEditLeavesASaveFile) {
    ScratchDir dir;
    write_file(dir.file("draft.txt"), "line\n");
    // Takes the first save name, which forces the editor on to draft.txt.save.1.
    write_file(dir.file("draft.txt.save"), "an older save\n");
    SessionOptions o;
    o.args = {dir.file("draft.txt")};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(0) == "line"; })) << s.dump();
    s.type("new ");
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(0) == "new line"; })) << s.dump();
    ASSERT_TRUE(s.settle());
    s.send_signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 1);
    // The file itself is untouched, the older save too; the new one is numbered.
    EXPECT_EQ(read_file(dir.file("draft.txt")), "line\n");
    EXPECT_EQ(read_file(dir.file("draft.txt.save")), "an older save\n");
    EXPECT_EQ(read_file(dir.file("draft.txt.save.1")), "new line\n");
    EXPECT_NE(s.output().find(dir.file("draft.txt.save.1")), std::string::npos) << "says which file was written";
}

// A FIFO as the file: the editor says it is reading and waits for a writer
// (it stays an editor that a hang-up or a termination ends), reads what
// comes, and saves into the FIFO only while something reads it.
TEST(FifoSession, ReadsWhatTheWriterSendsAndSavesOnlyToAReader) {
    ScratchDir dir;
    std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    SessionOptions o;
    o.args = {pipe};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(23) == "[Reading file]"; })) << s.dump();
    // A non-blocking open for writing fails when nobody has the FIFO open for reading, so success
    // proves that the editor is there, and the test can't hang.
    int w = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(w, 0) << "the editor has the FIFO open";
    const std::string text = "from the pipe\n";
    ASSERT_EQ(write(w, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Closing the only writer gives the editor its end of file.
    close(w);
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(0) == "from the pipe" && s.row_text(23) == "[Read 1 line]"; }))
        << s.dump();

    s.type("X\x18\x13");  // X ^X^S
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(23) == "%No one is reading the FIFO"; })) << s.dump();

    // Must come before the second save, which needs a reader; opened non-blocking, it returns at
    // once without a writer.
    int r = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(r, 0);
    s.type("\x18\x13");
    EXPECT_TRUE(s.wait_for([&] { return s.row_text(23) == "[Wrote 1 line]"; })) << s.dump();
    char got[64] = {};
    ssize_t n = read(r, got, sizeof got);
    close(r);
    // A failed read gives -1, which must not become a huge length; it is compared as an empty
    // string instead.
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<size_t>(n) : 0), "Xfrom the pipe\n");
    struct stat st;
    ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
    // The save wrote into the FIFO and did not put a regular file in its place.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    s.type("\x18\x03");  // ^X^C
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

TEST(FifoSession, WaitingForAWriterEndsOnAHangUpOrTermination) {
    const struct {
        const char* name;
        bool hang_up;  // else SIGTERM
    } cases[] = {
        {"termination", false},
        {"hang_up", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string pipe = dir.file("pipe");
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        SessionOptions o;
        o.args = {pipe};
        PtySession s(o);
        ASSERT_TRUE(s.wait_for([&] { return s.row_text(23) == "[Reading file]"; })) << s.dump();
        if (c.hang_up)
            s.hang_up();
        else
            s.send_signal(SIGTERM);
        // An exit status of its own: death by SIGTERM would not show as 1.
        EXPECT_EQ(s.wait_exit(), 1);
    }
}

}  // namespace
