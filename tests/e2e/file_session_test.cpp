// Files through the real editor: open, edit, save, quit; and the work saved
// when the terminal goes away.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_session.h"

namespace {

struct ScratchDir {
    std::string path;
    ScratchDir() {
        char pattern[] = "/tmp/pw-e2e-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(FileSession, HangUpAfterAnEditLeavesASaveFile) {
    ScratchDir dir;
    write_file(dir.file("draft.txt"), "line\n");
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

}  // namespace
