// Saving files without losing anything: empty keys, set-id bits, files that
// cannot be read, directories as targets, file-size limits and a terminal
// lost in the middle of a save, and keys kept out of keyboard macros.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "file/cipher.h"
#include "file/emergency.h"
#include "file/file_commands.h"
#include "scenario.h"
#include "temp_dir.h"
#include "term/key_queue.h"
#include "text/buffer.h"

namespace {

void name_file(const std::string& path) { std::snprintf(curbp()->file_name, kFileNameSize, "%s", path.c_str()); }

bool changed() { return (curbp()->flags & BufferFlag::changed) != 0; }

std::string many_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(60, 'z') + "\n";
    return text;
}

// --- Empty encryption keys ---------------------------------------------------

TEST(EmptyKey, SetEncryptionKeyRefusesAnEmptyReply) {
    const struct {
        const char* name;
        const char* old_key;  // "" for none
        const char* keys;
        int status;
    } cases[] = {
        {"ctrl_k_keeps_the_old_key", "first", "^K", FALSE},
        {"ctrl_k_without_a_key", "", "^K", FALSE},
        {"empty_return_keeps_the_old_key", "first", "RET", FALSE},
        {"abort_keeps_the_old_key", "first", "^G", ABORT},
    };
    for (const auto& c : cases) {
        TestEditor t;
        if (c.old_key[0] != '\0') t.type("M-E " + std::string(c.old_key) + " RET");
        std::string before = curbp()->crypt_key;
        t.push_keys(c.keys);
        EXPECT_EQ(setekey(false, 1), c.status) << c.name;
        EXPECT_EQ(std::string(curbp()->crypt_key), before) << c.name;
    }
}

TEST(EmptyKey, ACryptBufferWithoutAKeyWritesNothing) {
    const struct {
        const char* name;
        const char* key_reply;
    } cases[] = {
        {"ctrl_k", "^K"},
        {"empty_return", "RET"},
        {"abort", "^G"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        TestEditor t;
        curbp()->modes |= Mode::crypt;
        t.set_text("secret text|\n");
        curbp()->flags |= BufferFlag::changed;
        t.push_keys(c.key_reply);
        EXPECT_NE(writeout(dir.file("s.txt").c_str(), "w"), TRUE) << c.name;
        EXPECT_EQ(read_bytes(dir.file("s.txt")), "<missing>") << c.name;
        EXPECT_TRUE(dir.entries().empty()) << c.name;
        EXPECT_TRUE(changed()) << c.name;
        EXPECT_EQ(curbp()->crypt_key[0], '\0') << c.name;
    }
}

// --- Set-id bits across a safe save by the owner -------------------------------

TEST(SafeSave, TheOwnerKeepsSetIdBits) {
    const struct {
        const char* name;
        mode_t mode;
    } cases[] = {
        {"set_user_and_group_id", 06755},
        {"set_user_id", 04700},
        {"set_group_id", 02750},
    };
    const bool root = ::getuid() == 0;
    for (const auto& c : cases) {
        TempDir dir;
        std::string sub = dir.file("own");
        ::mkdir(sub.c_str(), 0755);
        std::string path = sub + "/tool";
        write_bytes(path, "old\n");
        if (root) {
            ::chown(sub.c_str(), nobody_uid(), nobody_gid());
            ::chown(path.c_str(), nobody_uid(), nobody_gid());
        }
        ::chmod(path.c_str(), c.mode);
        int result = run_as_nobody([&] {
            TestEditor t;
            if (getfile(path.c_str()) != TRUE) return 1;
            t.type("new SPC");
            if (save_file(false, 1) != TRUE) return 2;
            return 0;
        });
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(read_bytes(path), "new old\n") << c.name;
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << c.name;
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
        std::vector<std::string> in_sub;
        for (const auto& e : std::filesystem::directory_iterator(sub)) in_sub.push_back(e.path().filename());
        EXPECT_EQ(in_sub, std::vector<std::string>{"tool"}) << c.name;
    }
}

// --- Failed writes: the old file stays, no temporary file is left ----------------

TEST(SafeSave, AFailedWriteLeavesTheOldFileWhole) {
    const struct {
        const char* name;
        mode_t mode;           // of the existing file
        int lines;             // of 61 bytes each
        rlim_t limit;          // file-size limit, 0 for none
        int status;
        const char* message;   // nullptr: not checked
        const char* expect;    // the file afterwards; nullptr: the buffer's text
    } cases[] = {
        // Everything still sits in the stream's buffer when the limit bites.
        {"limit_hit_when_the_buffer_is_flushed", 0666, 20, 512, FALSE, "Write I/O error", "precious\n"},
        {"limit_hit_while_writing", 0666, 5000, 4096, FALSE, nullptr, "precious\n"},
        // Writable but not readable: still replaced only whole.
        {"unreadable_file_limit_hit", 0222, 20, 512, FALSE, "Write I/O error", "precious\n"},
        {"unreadable_file_big_limit_hit", 0222, 5000, 4096, FALSE, nullptr, "precious\n"},
        {"unreadable_file_written", 0222, 3, 0, TRUE, "[Wrote 3 lines]", nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ::mkdir(dir.file("d").c_str(), 0777);
        ::chmod(dir.file("d").c_str(), 0777);
        std::string path = dir.file("d/doc.txt");
        write_bytes(path, "precious\n");
        ::chmod(path.c_str(), c.mode);
        int result = run_as_nobody([&] {
            TestEditor t;
            t.set_text(many_lines(c.lines) + "|");
            name_file(path);
            curbp()->flags |= BufferFlag::changed;
            if (c.limit != 0) {
                rlimit limit{c.limit, c.limit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (save_file(false, 1) != c.status) return 2;
            if (changed() != (c.status != TRUE)) return 3;
            if (c.message != nullptr && t.last_message() != c.message) return 4;
            return 0;
        });
        EXPECT_EQ(result, 0) << c.name;
        ::chmod(path.c_str(), 0644);
        std::string got = read_bytes(path);
        std::string want = c.expect != nullptr ? c.expect : many_lines(c.lines);
        // Compared whole, reported short: the text may be thousands of lines.
        EXPECT_TRUE(got == want) << c.name << ": " << got.size() << " bytes, " << want.size() << " expected";
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << c.name;
        std::vector<std::string> in_d;
        for (const auto& e : std::filesystem::directory_iterator(dir.file("d"))) in_d.push_back(e.path().filename());
        EXPECT_EQ(in_d, std::vector<std::string>{"doc.txt"}) << c.name;
    }
}

// --- A directory as the file to write ---------------------------------------------

TEST(WriteOut, RefusesADirectory) {
    const struct {
        const char* name;
        bool ssave;
        const char* mode;
        bool through_link;
    } cases[] = {
        {"safe_save", true, "w", false},
        {"in_place", false, "w", false},
        {"append", true, "a", false},
        {"safe_save_through_a_link", true, "w", true},
        {"in_place_through_a_link", false, "w", true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ::mkdir(dir.file("sub").c_str(), 0755);
        std::string target = dir.file("sub");
        if (c.through_link) {
            ASSERT_EQ(::symlink(dir.file("sub").c_str(), dir.file("link").c_str()), 0);
            target = dir.file("link");
        }
        std::vector<std::string> before = dir.entries();
        TestEditor t;
        ed->files.ssave = c.ssave;
        t.set_text("text|\n");
        curbp()->flags |= BufferFlag::changed;
        EXPECT_EQ(writeout(target.c_str(), c.mode), FALSE) << c.name;
        EXPECT_EQ(t.last_message(), "[Cannot write a directory]") << c.name;
        EXPECT_EQ(dir.entries(), before) << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("sub"))) << c.name;
    }
}

// --- Emergency saving under a file-size limit ---------------------------------------

TEST(EmergencySave, AFileSizeLimitDoesNotStopTheOtherBuffers) {
    const struct {
        const char* name;
        int lines_one;
        int lines_two;
    } cases[] = {
        {"first_too_big", 200, 2},
        {"both_too_big", 200, 200},
    };
    for (const auto& c : cases) {
        TempDir dir;
        int result = run_as_nobody([&] {
            TestEditor t;
            const struct {
                const char* buffer;
                int lines;
            } buffers[] = {{"one", c.lines_one}, {"two", c.lines_two}};
            for (const auto& b : buffers) {
                t.type("^X b " + std::string(b.buffer) + " RET");
                if (std::string(curbp()->name) != b.buffer) return 1;
                t.set_text(many_lines(b.lines) + "|");
                name_file(dir.file(std::string(b.buffer) + ".txt"));
                curbp()->flags |= BufferFlag::changed;
            }
            rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            emergency_save();
            return 0;
        });
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"one.txt.save", "two.txt.save"})) << c.name;
        if (c.lines_two * 61 < 4096) {
            EXPECT_EQ(read_bytes(dir.file("two.txt.save")), many_lines(c.lines_two)) << c.name;
        }
    }
}

// --- The terminal lost in the middle of a save --------------------------------------

int (*real_put_char)(int) = nullptr;

// Stands for the terminal failing while the lines are written: the lost
// terminal's path, the emergency save, then out.
int put_char_losing_the_terminal(int c) {
    if (ed->files.write_fp != nullptr) {
        emergency_save();
        ::_exit(0);
    }
    return real_put_char(c);
}

TEST(EmergencySave, ATerminalLostDuringASaveLeavesNoTemporaryFile) {
    const struct {
        const char* name;
        bool ssave;
        const char* file_after;  // the file on disk afterwards
    } cases[] = {
        {"safe_save", true, "old\n"},
        // Written in place the file may be cut short; the .save copy keeps
        // the text.
        {"in_place", false, nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string path = dir.file("f.txt");
        write_bytes(path, "old\n");
        ::chmod(path.c_str(), 0666);
        int result = run_as_nobody([&] {
            TestEditor t;
            ed->files.ssave = c.ssave;
            if (getfile(path.c_str()) != TRUE) return 1;
            t.type("new SPC");
            real_put_char = term().put_char;
            term().put_char = put_char_losing_the_terminal;
            save_file(false, 1);
            return 9;  // the terminal was never lost
        });
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"f.txt", "f.txt.save"})) << c.name;
        if (c.file_after != nullptr) {
            EXPECT_EQ(read_bytes(path), c.file_after) << c.name;
        }
        EXPECT_EQ(read_bytes(dir.file("f.txt.save")), "new old\n") << c.name;
    }
}

// --- The encryption key and keyboard macros -------------------------------------------

TEST(KeyboardMacro, TheEncryptionKeyIsNotRecorded) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"letters", "qwz"},
        {"digits_and_signs", "7#9"},
    };
    for (const auto& c : cases) {
        TestEditor t;
        t.type("^X( M-E " + std::string(c.key) + " RET ^X)");
        char expect[kCryptKeySize];
        store_crypt_key(expect, c.key);
        EXPECT_STREQ(curbp()->crypt_key, expect) << c.name;
        const KeyboardMacro& m = ed->core.macro;
        EXPECT_EQ(m.mode, MacroMode::stopped) << c.name;
        EXPECT_GT(m.end, 0) << c.name;
        for (int i = 0; i < m.end; ++i)
            EXPECT_EQ(std::strchr(c.key, m.keys[i] & 0xFF), nullptr) << c.name << " key " << i;

        // A replay asks for the key again, at the keyboard.
        t.type("^XE other RET");
        store_crypt_key(expect, "other");
        EXPECT_STREQ(curbp()->crypt_key, expect) << c.name;
        EXPECT_EQ(t.text(), "") << c.name;
        EXPECT_FALSE(ed->files.reading_key) << c.name;
    }
}

}  // namespace
