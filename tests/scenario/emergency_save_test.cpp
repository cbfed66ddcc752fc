// The emergency save of buffers that are enciphered or narrowed: an
// enciphered buffer's text goes out enciphered with its own key, one
// without a key is not written at all, and a narrowed buffer is saved
// whole, the lines hidden above and below in their places. Where the
// save goes when the usual places take nothing, and what it never opens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file/cipher.h"
#include "file/emergency.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"

namespace {

void name_file(const std::string& path) { std::snprintf(curbp()->file_name, kFileNameSize, "%s", path.c_str()); }

void mark_changed() { curbp()->flags |= BufferFlag::changed; }

void make_crypt(const char* key) {
    curbp()->modes |= Mode::crypt;
    if (key != nullptr) store_crypt_key(curbp()->crypt_key, key);
}

// The cipher is its own inverse from the same starting state: the state
// the typed key leaves it in.
std::string decipher(std::string bytes, const std::string& key) {
    std::string k = key;
    cipher_reset();
    cipher_text(k.data(), k.size());
    cipher_text(bytes.data(), bytes.size());
    return bytes;
}

// Standard error goes to a file of the test's own while it lives.
class CapturedStderr {
public:
    explicit CapturedStderr(const std::string& path) : path_(path) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedStderr() { restore(); }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    std::string text() {
        restore();
        return read_bytes(path_);
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

std::string long_text() {
    // Past the save's own 8 KB buffer, so the text goes out in several
    // writes, the cipher running on across them.
    std::string text;
    for (int i = 0; i < 300; ++i) text += "Line " + std::to_string(i) + " of the ~secret~ {report}\n";
    return text;
}

TEST(EmergencySave, ACryptBufferIsWrittenEncipheredWithItsKey) {
    const struct {
        const char* name;
        const char* text;  // nullptr: long_text()
        const char* key;
    } cases[] = {
        {"one_line", "Attack at dawn!\n", "swordfish"},
        {"tabs_and_empty_lines", "first\n\n\tindented ~ line\n\nlast\n", "k"},
        {"longer_than_the_save_buffer", nullptr, "a much longer key, with spaces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TestEditor t;
        const std::string text = c.text != nullptr ? c.text : long_text();
        t.set_text(text + "|");
        make_crypt(c.key);
        const std::string stored_key = curbp()->crypt_key;
        name_file(dir.file("s.txt"));
        mark_changed();

        emergency_save();

        EXPECT_EQ(dir.entries(), std::vector<std::string>{"s.txt.save"});
        std::string saved = read_bytes(dir.file("s.txt.save"));
        ASSERT_EQ(saved.size(), text.size());
        EXPECT_NE(saved, text);
        EXPECT_EQ(decipher(saved, c.key), text);
        EXPECT_EQ(t.text(), text) << "the text in memory stays in the clear";
        EXPECT_EQ(std::string(curbp()->crypt_key), stored_key) << "the key is kept in its stored form";
    }
}

TEST(EmergencySave, ACryptBufferWithoutAKeyIsNotSaved) {
    const struct {
        const char* name;
        bool other_buffer;  // a changed buffer after it, to be saved still
    } cases[] = {
        {"alone", false},
        {"the_buffer_after_it_is_saved", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TestEditor t;
        t.type("^X b locked RET");
        t.set_text("not to be written in the clear\n|");
        make_crypt(nullptr);
        name_file(dir.file("locked.txt"));
        mark_changed();
        if (c.other_buffer) {
            t.type("^X b plain RET");
            t.set_text("plain text\n|");
            name_file(dir.file("plain.txt"));
            mark_changed();
        }

        std::string errors;
        {
            CapturedStderr capture(dir.file("stderr"));
            emergency_save();
            errors = capture.text();
        }

        EXPECT_NE(errors.find("pondwright: buffer locked not saved: it has no encryption key\n"), std::string::npos)
            << errors;
        std::vector<std::string> expect = {"stderr"};
        if (c.other_buffer) expect.insert(expect.begin(), "plain.txt.save");
        EXPECT_EQ(dir.entries(), expect) << "no .save file, nor the no-name one, for the locked buffer";
        if (c.other_buffer) {
            EXPECT_EQ(read_bytes(dir.file("plain.txt.save")), "plain text\n");
        }
    }
}

TEST(EmergencySave, ANarrowedBufferIsSavedWhole) {
    const struct {
        const char* name;
        const char* start;
        const char* keys;     // narrow (and perhaps edit)
        const char* visible;  // the narrowed text afterwards
        const char* saved;    // the .save file
    } cases[] = {
        {"lines_hidden_above_and_below", "a1\na2\nb|\nc\nd1\nd2\n", "M-. ^N ^N ^X<", "b\nc\n",
         "a1\na2\nb\nc\nd1\nd2\n"},
        {"lines_hidden_above_only", "a\n|b\nc\n", "M-. M-> ^X<", "b\nc\n", "a\nb\nc\n"},
        {"lines_hidden_below_only", "|a\nb\nc\n", "M-. ^N ^X<", "a\n", "a\nb\nc\n"},
        {"edited_while_narrowed", "x\n|a\nb\ny\n", "M-. ^N ^N ^X< Z", "Za\nb\n", "x\nZa\nb\ny\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TestEditor t;
        t.set_text(c.start);
        t.type(c.keys);
        ASSERT_NE(curbp()->flags & BufferFlag::narrowed, 0);
        name_file(dir.file("n.txt"));
        mark_changed();

        emergency_save();

        EXPECT_EQ(dir.entries(), std::vector<std::string>{"n.txt.save"});
        EXPECT_EQ(read_bytes(dir.file("n.txt.save")), c.saved);
        EXPECT_EQ(t.text(), c.visible) << "the buffer stays narrowed";
        EXPECT_NE(curbp()->flags & BufferFlag::narrowed, 0);
    }
}

// Enciphered and narrowed: one stream of cipher across the hidden lines and
// the visible ones, in the order of the whole text.
TEST(EmergencySave, ANarrowedCryptBufferIsOneEncipheredWhole) {
    TempDir dir;
    TestEditor t;
    t.set_text("above one\nabove two\n|middle\nmiddle too\nbelow\n");
    t.type("M-. ^N ^N ^X<");
    ASSERT_NE(curbp()->flags & BufferFlag::narrowed, 0);
    make_crypt("narrow key");
    name_file(dir.file("nc.txt"));
    mark_changed();

    emergency_save();

    const std::string whole = "above one\nabove two\nmiddle\nmiddle too\nbelow\n";
    std::string saved = read_bytes(dir.file("nc.txt.save"));
    EXPECT_NE(saved, whole);
    EXPECT_EQ(decipher(saved, "narrow key"), whole);
}

// An environment variable set (or unset) while this lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A current directory that has been removed: nothing can be made in it,
// not even by root. The old one comes back afterwards.
class InRemovedDirectory {
public:
    explicit InRemovedDirectory(const std::string& path) {
        saved_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::mkdir(path.c_str(), 0755);
        ok_ = saved_ >= 0 && ::chdir(path.c_str()) == 0 && ::rmdir(path.c_str()) == 0;
    }
    ~InRemovedDirectory() {
        if (saved_ >= 0) {
            (void)!::fchdir(saved_);
            ::close(saved_);
        }
    }
    InRemovedDirectory(const InRemovedDirectory&) = delete;
    InRemovedDirectory& operator=(const InRemovedDirectory&) = delete;
    bool ok() const { return ok_; }

private:
    int saved_ = -1;
    bool ok_ = false;
};

std::vector<std::string> entries_of(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path, ec)) names.push_back(e.path().filename().string());
    return names;
}

// The file's directory and the current directory take nothing; a path
// through a regular file ("plain/...") stands for a place that fails even
// for root.
TEST(EmergencySave, FallsBackToHomeAndThenToAPrivateTemporaryFile) {
    const struct {
        const char* name;
        const char* buffer;  // the buffer's name
        const char* home;    // under the test's directory; nullptr: HOME unset
        const char* tmpdir;  // under the test's directory
        const char* place;   // the directory saved in, nullptr for nowhere
        const char* saved;   // the name there; "*" for the private file's random end
    } cases[] = {
        {"home", "f.txt", "home", "tmp", "home", "pondwright-f.txt.save"},
        {"home_name_made_safe", "../a b", "home", "tmp", "home", "pondwright-.._a_b.save"},
        {"tmpdir_when_home_fails", "f.txt", "plain/home", "tmp", "tmp", "pondwright-f.txt-*"},
        {"tmpdir_without_home", "f.txt", nullptr, "tmp", "tmp", "pondwright-f.txt-*"},
        {"nowhere", "f.txt", "plain/home", "plain/tmp", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_bytes(dir.file("plain"), "a regular file\n");
        ::mkdir(dir.file("home").c_str(), 0755);
        ::mkdir(dir.file("tmp").c_str(), 0755);
        std::string home = c.home != nullptr ? dir.file(c.home) : "";
        ScopedEnv home_env("HOME", c.home != nullptr ? home.c_str() : nullptr);
        ScopedEnv tmpdir_env("TMPDIR", dir.file(c.tmpdir).c_str());
        InRemovedDirectory cwd(dir.file("gone"));
        ASSERT_TRUE(cwd.ok());
        TestEditor t;
        t.set_text("keep me\n|");
        std::snprintf(curbp()->name, sizeof curbp()->name, "%s", c.buffer);
        name_file(dir.file("plain/f.txt"));
        mark_changed();

        std::string errors;
        {
            CapturedStderr capture(dir.file("stderr"));
            emergency_save();
            errors = capture.text();
        }

        if (c.place == nullptr) {
            EXPECT_EQ(errors, std::string("pondwright: buffer ") + c.buffer + " could not be saved\n");
            EXPECT_TRUE(entries_of(dir.file("home")).empty());
            EXPECT_TRUE(entries_of(dir.file("tmp")).empty());
            continue;
        }
        std::vector<std::string> there = entries_of(dir.file(c.place));
        ASSERT_EQ(there.size(), 1u);
        std::string saved = there[0];
        std::string pattern = c.saved;
        if (pattern.back() == '*') {
            pattern.pop_back();
            EXPECT_EQ(saved.substr(0, pattern.size()), pattern);
            EXPECT_EQ(saved.size(), pattern.size() + 6);
        } else {
            EXPECT_EQ(saved, pattern);
        }
        std::string path = dir.file(c.place) + "/" + saved;
        EXPECT_EQ(read_bytes(path), "keep me\n");
        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(errors, std::string("pondwright: saved buffer ") + c.buffer + " in " + path + "\n");
    }
}

// A FIFO where the save file would go is never opened (that would hang,
// or send the text to whoever reads it): the next name is taken.
TEST(EmergencySave, PassesOverAFifoInItsWay) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("f.txt.save").c_str(), 0666), 0);
    TestEditor t;
    t.set_text("text\n|");
    name_file(dir.file("f.txt"));
    mark_changed();

    emergency_save();

    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"f.txt.save", "f.txt.save.1"}));
    EXPECT_EQ(read_bytes(dir.file("f.txt.save.1")), "text\n");
    struct stat st;
    ASSERT_EQ(::lstat(dir.file("f.txt.save").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
