// The emergency save of buffers that are enciphered or narrowed: an
// enciphered buffer's text goes out enciphered with its own key, one
// without a key is not written at all, and a narrowed buffer is saved
// whole, the lines hidden above and below in their places.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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

}  // namespace
