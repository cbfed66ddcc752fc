// Files that are not regular files: a save onto a device or a FIFO writes
// into it and leaves it what it was, a FIFO nobody reads is an error at
// once, and reading a FIFO waits for its writer without ever holding the
// editor where a lost terminal could not end the read.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "file/file_commands.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

void name_file(const std::string& path) { std::snprintf(curbp()->file_name, kFileNameSize, "%s", path.c_str()); }

bool changed() { return (curbp()->flags & BufferFlag::changed) != 0; }

// Reads a FIFO in a thread of its own until its writers have come and
// gone. The read end is open from the start, so a writer finds a reader.
class FifoReader {
public:
    explicit FifoReader(const std::string& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread_ = std::thread([this] { run(); });
    }
    ~FifoReader() { finish(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Everything written. A writer of the test's own comes and goes first,
    // so that the end comes even when the editor never opened the FIFO;
    // if the FIFO is not there any more, the reading stops once nothing
    // has come for a moment.
    std::string finish() {
        if (thread_.joinable()) {
            int w = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) ::close(w);
            stop_ = true;
            thread_.join();
            ::close(fd_);
        }
        return text_;
    }

private:
    // poll reports the end only once a writer has come and gone; until
    // one comes it waits.
    void run() {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            int ready = ::poll(&p, 1, 100);
            if (ready < 0 && errno != EINTR) return;
            if (ready == 0) {
                if (stop_) return;
                continue;
            }
            char buf[4096];
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) text_.append(buf, static_cast<size_t>(n));
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
        }
    }

    std::string path_;
    int fd_ = -1;
    std::string text_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct SaveCommand {
    const char* name;
    bool ssave;
    const char* keys;  // followed by the file name and RET, except for ^X^S
};

const SaveCommand kSaveCommands[] = {
    {"save_file", true, "^X^S"},
    {"save_file_without_safe_save", false, "^X^S"},
    {"write_file", true, "^X^W"},
    {"append_file", true, "^X^A"},
};

// Runs the command on a changed two-line buffer visiting path.
void save_with(TestEditor& t, const SaveCommand& c, const std::string& path) {
    ed->files.ssave = c.ssave;
    t.set_text("one\ntwo\n|");
    name_file(path);
    curbp()->flags |= BufferFlag::changed;
    std::string keys = c.keys;
    if (keys != "^X^S") keys += " " + path + " RET";
    t.type(keys);
}

TEST(SaveOntoADevice, WritesIntoItAndLeavesItADevice) {
    for (const SaveCommand& c : kSaveCommands) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file("null");
        // The null device's numbers, made here: it takes the text and keeps
        // nothing.
        if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod not permitted";
        TestEditor t;
        save_with(t, c, path);
        EXPECT_EQ(t.last_message(), "[Wrote 2 lines]");
        EXPECT_FALSE(changed());
        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"null"}) << "no temporary file";
    }
}

TEST(SaveOntoAFifo, TheReaderGetsTheTextAndItStaysAFifo) {
    for (const SaveCommand& c : kSaveCommands) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file("fifo");
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        FifoReader reader(path);
        TestEditor t;
        save_with(t, c, path);
        EXPECT_EQ(t.last_message(), "[Wrote 2 lines]");
        EXPECT_FALSE(changed());
        EXPECT_EQ(reader.finish(), "one\ntwo\n");
        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"fifo"}) << "no temporary file";
    }
}

TEST(SaveOntoAFifo, NobodyReadingIsAnErrorAtOnce) {
    for (const SaveCommand& c : kSaveCommands) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file("fifo");
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        TestEditor t;
        save_with(t, c, path);
        EXPECT_EQ(t.last_message(), "%No one is reading the FIFO");
        EXPECT_TRUE(changed());
        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"fifo"}) << "no temporary file";
    }
}

// --- Reading a FIFO -------------------------------------------------------------

FakeTerminal* g_terminal = nullptr;
int (*g_real_flush)() = nullptr;
std::promise<void>* g_reading_shown = nullptr;

// The writer may start once "[Reading file]" is on the screen: the editor
// has the FIFO open then and has not yet waited for it.
int flush_watching_for_reading() {
    int r = g_real_flush();
    std::string row = g_terminal->row_text(term().last_row);
    row.erase(row.find_last_not_of(' ') + 1);
    if (g_reading_shown != nullptr && row == "[Reading file]") {
        g_reading_shown->set_value();
        g_reading_shown = nullptr;
    }
    return r;
}

TEST(ReadFromAFifo, WaitsForTheWriterAfterSayingSo) {
    TempDir dir;
    std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    TestEditor t;
    std::promise<void> shown;
    std::future<void> shown_future = shown.get_future();
    g_terminal = &t.terminal();
    g_real_flush = term().flush;
    g_reading_shown = &shown;
    term().flush = flush_watching_for_reading;
    std::thread writer([&] {
        shown_future.wait();
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        const std::string text = "from\nthe pipe\n";
        (void)!::write(fd, text.data(), text.size());
        ::close(fd);
    });
    int s = readin(path.c_str());
    writer.join();
    term().flush = g_real_flush;
    EXPECT_EQ(s, TRUE);
    EXPECT_EQ(t.text(), "from\nthe pipe\n");
    EXPECT_EQ(t.last_message(), "[Read 2 lines]");
}

// A writer that sends bytes without a line end and then keeps the FIFO
// open: only the lost terminal can end the read.
TEST(ReadFromAFifo, ALostTerminalEndsAReadThatWouldNeverEnd) {
    constexpr size_t kSent = 3 << 20;
    TempDir dir;
    std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    TestEditor t;
    std::promise<void> read_done;
    std::future<void> read_done_future = read_done.get_future();
    Editor* editor = ed;
    std::thread writer([&] {
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        std::string chunk(65536, 'z');
        for (size_t sent = 0; sent < kSent;) {
            ssize_t n = ::write(fd, chunk.data(), chunk.size());
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        // Like a hang-up while the editor waits for more.
        editor->terminal.terminal_lost = 1;
        read_done_future.wait();
        ::close(fd);
    });
    int s = readin(path.c_str());
    read_done.set_value();
    writer.join();
    EXPECT_EQ(s, FALSE);
    EXPECT_NE(curbp()->flags & BufferFlag::truncated, 0);
    // What had come stays, in pieces of a Line's limit; the piece still
    // being gathered is dropped.
    long lines = 0;
    for (Line* lp = curbp()->header_line->next; lp != curbp()->header_line; lp = lp->next, ++lines)
        ASSERT_TRUE(lp->used == kMaxLineLength && std::string(lp->text(), kMaxLineLength) == std::string(kMaxLineLength, 'z'));
    EXPECT_GT(lines, 0);
    EXPECT_LE(lines * kMaxLineLength, static_cast<long>(kSent));
    EXPECT_EQ(t.last_message(), "[I/O ERROR, LONG LINES SPLIT, Read " + std::to_string(lines) + " lines]");
}

TEST(ReadFile, ALostTerminalStopsTheReadOfARegularFile) {
    TempDir dir;
    write_bytes(dir.file("f.txt"), "one\ntwo\n");
    TestEditor t;
    ed->terminal.terminal_lost = 1;
    EXPECT_EQ(readin(dir.file("f.txt").c_str()), FALSE);
    EXPECT_EQ(t.last_message(), "[I/O ERROR, Read 0 line]");
    EXPECT_NE(curbp()->flags & BufferFlag::truncated, 0);
}

}  // namespace
