#include "file/emergency.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/editor.h"
#include "file/cipher.h"
#include "file/file_layer.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

constexpr char kNoNameFile[] = "pondwright.save";
constexpr int kNumberedTries = 1000;
constexpr size_t kNameSize = kFileNameSize + 16;

// Output straight to a descriptor: the file layer's stream and its state
// are left alone, whatever they were doing when the terminal went.
struct SaveFile {
    int fd = -1;
    bool failed = false;
    char buffer[8192];
    size_t used = 0;

    void flush() {
        size_t done = 0;
        while (done < used && !failed) {
            ssize_t n = ::write(fd, buffer + done, used - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) failed = true;
            else done += static_cast<size_t>(n);
        }
        used = 0;
    }
    void put(const char* p, size_t n, bool encipher) {
        while (n > 0) {
            if (used == sizeof buffer) flush();
            size_t k = n < sizeof buffer - used ? n : sizeof buffer - used;
            std::memcpy(buffer + used, p, k);
            if (encipher) cipher_text(buffer + used, k);
            used += k;
            p += k;
            n -= k;
        }
    }
};

// Creates the first free name of base, base.1, base.2 ...; never opens
// anything that is already there, a symbolic link included.
int create_unique(const char* base, char* name) {
    for (int i = 0; i < kNumberedTries; ++i) {
        int length = (i == 0) ? std::snprintf(name, kNameSize, "%s", base)
                              : std::snprintf(name, kNameSize, "%s.%d", base, i);
        if (length < 0 || static_cast<size_t>(length) >= kNameSize) return -1;  // never a cut name
        int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// The buffer's name as a part of a file name: anything but letters,
// digits, ".", "-" and "_" becomes "_", so that no name can reach into
// another directory or put control characters into the report.
void name_part(const char* buffer_name, char* out, size_t size) {
    size_t n = 0;
    for (const char* p = buffer_name; *p != '\0' && n + 1 < size; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '-' || c == '_';
        out[n++] = plain ? static_cast<char>(c) : '_';
    }
    out[n] = '\0';
}

// The last resort: a file of the user's own in $TMPDIR (or /tmp), made
// under a name nobody can have guessed and put in its way.
int create_private(const char* part, char* name) {
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || dir[0] == '\0') dir = "/tmp";
    int length = std::snprintf(name, kNameSize, "%s/pondwright-%s-XXXXXX", dir, part);
    if (length < 0 || static_cast<size_t>(length) >= kNameSize) return -1;
    return ::mkostemp(name, O_CLOEXEC | O_NOFOLLOW);
}

// A new file for the buffer's text, in the first place that takes one:
// beside its file (file.save), the current directory (pondwright.save),
// the home directory (pondwright-buffer.save), a private temporary file.
int create_save_file(const Buffer* bp, char* name) {
    char base[kNameSize];
    int fd = -1;
    if (bp->file_name[0] != '\0') {
        std::snprintf(base, sizeof base, "%s.save", bp->file_name);
        fd = create_unique(base, name);
    }
    if (fd < 0) fd = create_unique(kNoNameFile, name);
    char part[kBufferNameMax + 1];
    name_part(bp->name, part, sizeof part);
    const char* home = std::getenv("HOME");
    if (fd < 0 && home != nullptr && home[0] != '\0') {
        int length = std::snprintf(base, sizeof base, "%s/pondwright-%s.save", home, part);
        if (length > 0 && static_cast<size_t>(length) < sizeof base) fd = create_unique(base, name);
    }
    if (fd < 0) fd = create_private(part, name);
    return fd;
}

void put_chain(SaveFile& out, Line* lp, Line* stop, bool encipher) {
    const char* lterm = ed->files.lterm;
    for (; lp != nullptr && lp != stop; lp = lp->next) {
        out.put(lp->text(), static_cast<size_t>(lp->used), encipher);
        if (lterm[0] != '\0')
            out.put(lterm, std::strlen(lterm), false);
        else
            out.put("\n", 1, false);
    }
}

void say(const char* text) {
    // The terminal may still be in raw mode, where a line feed alone does
    // not return the carriage.
    const char* eol = ::isatty(2) ? "\r\n" : "\n";
    std::fprintf(stderr, "%s%s", text, eol);
}

// Writes the buffer's whole text, lines set aside by narrowing included.
void save_buffer(Buffer* bp) {
    char report[kNameSize + kBufferNameMax + 64];
    bool encipher = (bp->modes & Mode::crypt) != 0;
    if (encipher && bp->crypt_key[0] == '\0') {
        // No key to encipher with, and writing it in the clear is not what
        // the user asked for.
        std::snprintf(report, sizeof report, "pondwright: buffer %s not saved: it has no encryption key", bp->name);
        say(report);
        return;
    }
    char name[kNameSize];
    int fd = create_save_file(bp, name);
    if (fd < 0) {
        std::snprintf(report, sizeof report, "pondwright: buffer %s could not be saved", bp->name);
        say(report);
        return;
    }
    if (encipher) cipher_start_with_key(bp->crypt_key);
    SaveFile out;
    out.fd = fd;
    put_chain(out, bp->narrow_above, nullptr, encipher);
    put_chain(out, bp->header_line->next, bp->header_line, encipher);
    put_chain(out, bp->narrow_below, nullptr, encipher);
    out.flush();
    if (::fsync(fd) != 0 && errno != EINVAL) out.failed = true;
    if (::close(fd) != 0) out.failed = true;
    if (out.failed)
        std::snprintf(report, sizeof report, "pondwright: buffer %s: writing %s failed", bp->name, name);
    else
        std::snprintf(report, sizeof report, "pondwright: saved buffer %s in %s", bp->name, name);
    say(report);
}

}  // namespace

void emergency_save() {
    if (ed == nullptr) return;
    // Under a file-size limit a big buffer would end the editor before the
    // ones after it are saved: a file too big is a failed save, no more.
    IgnoreFileSizeSignal no_sigxfsz;
    // A safe save cut short leaves its temporary file: away with it, and
    // with what its stream still holds. The file it was to replace is
    // untouched. A save in place (no $ssave, or appending) may have cut its
    // file short already; the buffer's .save copy below keeps the text.
    FileState& f = ed->files;
    if (f.open_temporary[0] != '\0') {
        discard_file();
        ::unlink(f.open_temporary);
        f.open_temporary[0] = '\0';
    }
    for (char* name : f.shell_temporaries) {
        if (name[0] != '\0') ::unlink(name);
        name[0] = '\0';
    }
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) {
        if ((bp->flags & (BufferFlag::changed | BufferFlag::invisible)) != BufferFlag::changed) continue;
        save_buffer(bp);
    }
}
