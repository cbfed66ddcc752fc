// The directory scan behind file-name completion: which entries qualify and
// the form they come back in.
#include "term/directory.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_editor.h"

namespace {

namespace fs = std::filesystem;

// Listing the directory opens a descriptor of its own, which is counted too. It is there on each
// call, so compare two counts and do not read one alone.
int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Each test gets a fresh directory with one entry of each kind the scan has to tell apart,
// including links to a file, to a directory and to nothing.
class DirectoryScanTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pondwright-scan-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::ofstream(dir_ + "/a.txt") << "a\n";
        fs::create_directory(dir_ + "/sub");
        ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
        fs::create_symlink(dir_ + "/a.txt", dir_ + "/link");
        fs::create_symlink(dir_ + "/sub", dir_ + "/dirlink");
        fs::create_symlink(dir_ + "/missing", dir_ + "/dangling");
        // A socket: its type bits share bits with both a regular file's and
        // a directory's, and it is neither.
        socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = dir_ + "/sock";
        // Strictly less, to leave room for the terminator that strcpy writes.
        ASSERT_LT(path.size(), sizeof addr.sun_path);
        std::strcpy(addr.sun_path, path.c_str());
        // Binding is what creates the entry in the directory; the socket is not listened on.
        ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    void TearDown() override {
        close(socket_);
        fs::remove_all(dir_);
    }
    // Each name is copied before the next call, so it does not matter if the scan reuses its
    // storage. Sorted, because the system returns entries in no fixed order.
    static std::vector<std::string> scan(const std::string& prefix) {
        std::vector<std::string> out;
        for (const char* p = first_file(prefix.c_str()); p != nullptr; p = next_file()) out.emplace_back(p);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string dir_;
    int socket_ = -1;
};

TEST_F(DirectoryScanTest, RegularFilesAndDirectoriesWithTheDirectoryPartInFront) {
    TestEditor t(false);
    std::string d = dir_ + "/";
    // No entry starts with "whatever", yet the directory is listed: the scan uses the text up to
    // the last slash and leaves matching to its caller. Links are judged by their target, so
    // "dirlink" gets a slash and "dangling" is left out, like the fifo and the socket.
    EXPECT_EQ(scan(d + "whatever"), (std::vector<std::string>{d + "../", d + "./", d + "a.txt", d + "dirlink/",
                                                              d + "link", d + "sub/"}));
    EXPECT_EQ(next_file(), nullptr);  // the scan stays ended
}

TEST_F(DirectoryScanTest, NoSlashScansTheCurrentDirectory) {
    TestEditor t(false);
    fs::path old = fs::current_path();
    fs::current_path(dir_);
    std::vector<std::string> entries = scan("a");
    // Put back before the check, since the current directory belongs to the whole process.
    fs::current_path(old);
    EXPECT_EQ(entries, (std::vector<std::string>{"../", "./", "a.txt", "dirlink/", "link", "sub/"}));
}

TEST_F(DirectoryScanTest, SubdirectoryPrefix) {
    TestEditor t(false);
    std::string d = dir_ + "/sub/";
    EXPECT_EQ(scan(d), (std::vector<std::string>{d + "../", d + "./"}));
}

// One parent does not exist and the other is a regular file. After such a failure next_file must
// have no older scan to go on with.
TEST_F(DirectoryScanTest, UnreadableDirectoryGivesNothing) {
    TestEditor t(false);
    EXPECT_EQ(first_file((dir_ + "/missing/x").c_str()), nullptr);
    EXPECT_EQ(first_file((dir_ + "/a.txt/x").c_str()), nullptr);
    EXPECT_EQ(next_file(), nullptr);
    EXPECT_EQ(first_file((std::string(300, '/') + "x").c_str()), nullptr);  // too long to hold
}

TEST_F(DirectoryScanTest, AnUnfinishedScanIsClosedByTheNextAndByTheEditor) {
    int before = open_descriptors();
    {
        TestEditor t(false);
        // Fifty scans are started and none is read to its end. One descriptor more than before
        // shows that each start closed the scan before it; leaving the block destroys the editor,
        // which closes the last.
        for (int i = 0; i < 50; ++i) ASSERT_NE(first_file((dir_ + "/").c_str()), nullptr);
        EXPECT_EQ(open_descriptors(), before + 1);
    }
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
