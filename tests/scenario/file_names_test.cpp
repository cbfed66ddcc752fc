// File names the file commands must not take for other files: names too
// long to hold, files that are there but cannot be read, prefixes given to
// show-files; and what reading and inserting leave behind in the buffer.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line_args.h"
#include "file/file_commands.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr char kTooLong[] = "%File name too long";

bool has_flag(int flag) { return (curbp()->flags & flag) != 0; }

// A path of exactly `length` characters inside dir, made of directories of
// 100 characters and a last component that fills up the rest; the
// directories are made.
std::string path_of_length(const TempDir& dir, size_t length) {
    std::string path = dir.path();
    while (length - path.size() > 200) {
        path += "/" + std::string(100, 'd');
        ::mkdir(path.c_str(), 0777);
    }
    path += "/";
    path += std::string(length - path.size(), 'f');
    return path;
}

// The buffer holding that file name, if any.
Buffer* buffer_of_file(const std::string& name) {
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next)
        if (name == bp->file_name) return bp;
    return nullptr;
}

// Each worker given a name longer than a file name can be: the file its
// first 255 characters name is there too, and must not be touched.
TEST(LongFileNames, TheWorkersRefuseANameThatDoesNotFit) {
    const struct {
        const char* name;
        size_t length;
        int (*worker)(const char*);
        int result;
        const char* text;
        const char* message;
    } cases[] = {
        {"getfile_longest_name", 255, getfile, TRUE, "whole\n", "[Read 1 line]"},
        {"getfile_one_too_many", 256, getfile, FALSE, "mine\n", kTooLong},
        {"getfile_far_too_long", 300, getfile, FALSE, "mine\n", kTooLong},
        {"readin_longest_name", 255, readin, TRUE, "whole\n", "[Read 1 line]"},
        {"readin_too_long", 300, readin, FALSE, "mine\n", kTooLong},
        {"ifile_longest_name", 255, ifile, TRUE, "whole\nmine\n", "[Inserted 1 line]"},
        {"ifile_too_long", 300, ifile, FALSE, "mine\n", kTooLong},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string name = path_of_length(dir, c.length);
        write_bytes(name, "whole\n");
        std::string cut = name.substr(0, kFileNameSize - 1);
        if (cut != name) write_bytes(cut, "cut\n");
        TestEditor t;
        t.set_text("|mine\n");
        EXPECT_EQ(c.worker(name.c_str()), c.result) << c.name;
        EXPECT_EQ(t.text(), c.text) << c.name;
        EXPECT_EQ(t.last_message(), c.message) << c.name;
        if (cut != name) {
            EXPECT_EQ(buffer_of_file(cut), nullptr) << c.name;
        }
    }
}

TEST(LongFileNames, ACommandLineArgumentTooLongIsSkipped) {
    const struct {
        const char* name;
        size_t length;
        bool taken;
    } cases[] = {
        {"longest_name", 255, true},
        {"one_too_many", 256, false},
        {"far_too_long", 400, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string name = path_of_length(dir, c.length);
        std::string cut = name.substr(0, kFileNameSize - 1);
        TestEditor t;
        run_dcline({name});
        EXPECT_EQ(buffer_of_file(name) != nullptr, c.taken) << c.name;
        if (!c.taken) {
            EXPECT_EQ(buffer_of_file(cut), nullptr) << c.name;
            // The first 40 characters of the name are shown.
            EXPECT_EQ(t.last_message(), "%File name too long: " + name.substr(0, 40) + "...") << c.name;
        }
    }
}

// A typed reply that fills the prompt's area may have lost what did not fit.
TEST(LongFileNames, AFileNamePromptRefusesAReplyThatFillsItsArea) {
    const struct {
        const char* name;
        size_t length;
        const char* keys;
        const char* text;
        const char* message;
    } cases[] = {
        {"find_fits", 126, "^X^F", "whole\n", "[Read 1 line]"},
        {"find_fills_the_area", 127, "^X^F", "mine\n", kTooLong},
        {"find_longer_than_the_area", 140, "^X^F", "mine\n", kTooLong},
        {"insert_fits", 126, "^X^I", "whole\nmine\n", "[Inserted 1 line]"},
        {"insert_longer_than_the_area", 140, "^X^I", "mine\n", kTooLong},
        {"read_longer_than_the_area", 140, "^X^R", "mine\n", kTooLong},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string name = path_of_length(dir, c.length);
        write_bytes(name, "whole\n");
        // What the area holds when the rest is dropped.
        if (c.length > 127) write_bytes(name.substr(0, 127), "cut\n");
        TestEditor t;
        t.set_text("|mine\n");
        t.type(std::string(c.keys) + " " + name + " RET");
        EXPECT_EQ(t.text(), c.text) << c.name;
        EXPECT_EQ(t.last_message(), c.message) << c.name;
    }
}

// Permission bits bind a user, not root: each case runs as nobody.
TEST(UnreadableFile, IsNotTakenForANewFile) {
    TempDir dir;
    write_bytes(dir.file("secret"), "hidden\n");
    ::chmod(dir.file("secret").c_str(), 0200);
    const struct {
        const char* name;
        const char* file;
        int result;
        const char* message;
        bool truncated;
    } cases[] = {
        {"missing", "nothing", FALSE, "[New file]", false},
        {"unreadable", "secret", FALSE, "%Cannot read file", true},
    };
    for (const auto& c : cases) {
        std::string file = dir.file(c.file);
        int status = run_as_nobody([&] {
            TestEditor t;
            if (readin(file.c_str()) != c.result) return 1;
            if (t.last_message() != c.message) return 2;
            if (has_flag(BufferFlag::truncated) != c.truncated) return 3;
            if (std::string(curbp()->file_name) != file) return 4;
            return 0;
        });
        EXPECT_EQ(status, 0) << c.name;
    }
    ::chmod(dir.file("secret").c_str(), 0600);
    EXPECT_EQ(read_bytes(dir.file("secret")), "hidden\n");
}

TEST(UnreadableFile, ASaveAsksBeforeReplacingIt) {
    TempDir dir;
    write_bytes(dir.file("secret"), "hidden\n");
    ::chmod(dir.file("secret").c_str(), 0222);
    ::chmod(dir.path().c_str(), 0777);
    int status = run_as_nobody([&] {
        TestEditor t;
        t.type("^X^F " + dir.file("secret") + " RET");
        if (t.last_message() != "%Cannot read file") return 1;
        t.type("x ^X^S n");
        if (t.last_message() != "[Aborted]") return 2;
        return 0;
    });
    EXPECT_EQ(status, 0);
    ::chmod(dir.file("secret").c_str(), 0600);
    EXPECT_EQ(read_bytes(dir.file("secret")), "hidden\n");
}

TEST(UnreadableFile, IsNotInsertedAsAMissingOne) {
    TempDir dir;
    write_bytes(dir.file("secret"), "hidden\n");
    ::chmod(dir.file("secret").c_str(), 0200);
    const struct {
        const char* name;
        const char* file;
        const char* message;
    } cases[] = {
        {"missing", "nothing", "[No such file]"},
        {"unreadable", "secret", "%Cannot read file"},
    };
    for (const auto& c : cases) {
        std::string file = dir.file(c.file);
        int status = run_as_nobody([&] {
            TestEditor t;
            t.set_text("ke|ep\n");
            if (ifile(file.c_str()) != FALSE) return 1;
            if (t.last_message() != c.message) return 2;
            if (t.text_with_point() != "ke|ep\n") return 3;
            return 0;
        });
        EXPECT_EQ(status, 0) << c.name;
    }
}

TEST(InsertFile, WithYankflagAMissingFileLeavesThePoint) {
    const struct {
        const char* name;
        const char* file;
        const char* expect;
    } cases[] = {
        {"inserted", "ins", "top\n|new\nmiddle\n"},
        {"missing", "nothing", "top\nmi|ddle\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(dir.file("ins"), "new\n");
        TestEditor t;
        t.set_text("top\nmi|ddle\n");
        ed->kill.yankflag = true;
        t.type("^X^I " + dir.file(c.file) + " RET");
        EXPECT_EQ(t.text_with_point(), c.expect) << c.name;
    }
}

TEST(ShowFiles, ADirectoryGetsItsSlashAndAnythingElseIsAPrefix) {
    const struct {
        const char* name;
        const char* reply;  // after the directory's path
        std::vector<std::string> listed;
    } cases[] = {
        {"directory", "", {"one", "other", "sub/", "two"}},
        {"directory_with_slash", "/", {"one", "other", "sub/", "two"}},
        {"prefix_of_files", "/o", {"one", "other"}},
        {"prefix_of_a_directory", "/su", {"sub/"}},
        {"subdirectory", "/sub", {"sub/inner"}},
        {"prefix_of_nothing", "/zz", {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const char* f : {"one", "other", "two"}) write_bytes(dir.file(f), "");
        ::mkdir(dir.file("sub").c_str(), 0755);
        write_bytes(dir.file("sub/inner"), "");
        TestEditor t;
        ed->display.popwait = false;
        t.push_keys(dir.path() + c.reply + " RET");
        EXPECT_EQ(showfiles(false, 1), TRUE) << c.name;
        Buffer* list = find_buffer("File List", false, 0);
        ASSERT_NE(list, nullptr);
        std::vector<std::string> lines;
        for (Line* lp = list->header_line->next; lp != list->header_line; lp = lp->next) {
            std::string entry(lp->text(), lp->used);
            // The list's own heading and "." and ".." are not entries here.
            if (entry.rfind(dir.path() + "/", 0) != 0) continue;
            std::string base = entry.substr(dir.path().size() + 1);
            if (base != "./" && base != "../" && base != "sub/./" && base != "sub/../") lines.push_back(base);
        }
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> expect;
        for (const std::string& e : c.listed) expect.push_back(e);
        EXPECT_EQ(lines, expect) << c.name;
    }
}

TEST(ReadFile, ACompleteFileClearsTheTruncatedMark) {
    TempDir dir;
    write_bytes(dir.file("min.js"), std::string(40000, 'm') + "\n");
    write_bytes(dir.file("small"), "small\n");
    TestEditor t;
    t.type("^X^F " + dir.file("min.js") + " RET");
    ASSERT_TRUE(has_flag(BufferFlag::truncated));
    t.type("^X^R " + dir.file("small") + " RET");
    EXPECT_EQ(t.last_message(), "[Read 1 line]");
    EXPECT_FALSE(has_flag(BufferFlag::truncated));
    t.type("x ^X^S");
    EXPECT_EQ(t.last_message(), "[Wrote 1 line]");
    EXPECT_EQ(read_bytes(dir.file("small")), "xsmall\n");
}

}  // namespace
