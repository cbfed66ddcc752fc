// Writing a buffer to a file, over an existing one through a temporary file
// in the same directory, so that the old file is replaced only by a
// complete new one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/bindings.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "file/cipher.h"
#include "file/file_commands.h"
#include "file/file_layer.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

constexpr int kTempTries = 65536;
constexpr size_t kWritebackStep = size_t{2} << 20;

// Park-Miller minimal standard generator on the seed.
int32_t next_random() {
    int32_t& seed = ed->files.seed;
    int32_t hi = seed / 127773, lo = seed % 127773;
    int32_t t = 16807 * lo - 2836 * hi;
    seed = t > 0 ? t : t + 2147483647;
    return seed;
}

// The file a save through a symbolic link has to replace: the one the link
// leads to, so the link itself stays. The name itself for anything else.
void resolve_target(const char* fname, char* target, size_t size) {
    struct stat st;
    char resolved[PATH_MAX];
    if (::lstat(fname, &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(fname, resolved) != nullptr &&
        std::strlen(resolved) < size) {
        std::memcpy(target, resolved, std::strlen(resolved) + 1);
        return;
    }
    std::snprintf(target, size, "%s", fname);
}

// Opens a fresh temporary file beside target: its name up to and including
// the first character of its last part, then a number, drawn again while
// the name is taken. The exclusive create is the test of whether it is:
// it opens nothing that is there (a FIFO or a link included), so nothing
// can wait.
FileStatus open_temporary(const char* target, char* temp, size_t size) {
    const char* slash = std::strrchr(target, '/');
    size_t keep = static_cast<size_t>((slash ? slash + 1 : target) - target) + 1;
    for (int i = 0; i < kTempTries; ++i) {
        std::snprintf(temp, size, "%.*s%d", static_cast<int>(keep), target, next_random() & 0xFFFF);
        FileStatus s = open_new_for_write(temp);
        if (s != FileStatus::not_found) return s;
    }
    write_message("Cannot open file for writing");
    return FileStatus::error;
}

// Gives the finished temporary file the owner, group and permission bits
// of the file it replaces (owner first: changing it clears set-id bits).
// Every byte has to be written before: a write by a user without the
// privilege clears the set-id bits again.
void copy_attributes(const char* target) {
    struct stat st;
    int fd = write_descriptor();
    if (fd < 0 || ::stat(target, &st) != 0) return;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not allowed to give the file away: keep at least the group.
        (void)!::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    }
    (void)!::fchmod(fd, st.st_mode & 07777);
}

// After a rename the directory entry, too, has to reach the disk.
void sync_directory_of(const char* path) {
    char dir[PATH_MAX];
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        std::snprintf(dir, sizeof dir, ".");
    else
        std::snprintf(dir, sizeof dir, "%.*s", static_cast<int>(slash == path ? 1 : slash - path), path);
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)!::fsync(fd);
    ::close(fd);
}

}  // namespace

int writeout(const char* file_name, const char* mode) {
    char fname[kFileNameSize];
    std::snprintf(fname, sizeof fname, "%s", file_name);
    execute_hook(&ed->bindings.writehook, false, 1);
    // Whether the file is there decides, not whether it can be read: a file
    // that may be written but not read is still replaced only whole.
    struct stat existing;
    bool exists = ::stat(fname, &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        write_message("[Cannot write a directory]");
        return FALSE;
    }
    // Only a regular file is replaced by a new one. A device or a FIFO is
    // written where it is: a file put in its place would be no device.
    bool safe = ed->files.ssave && mode[0] == 'w' && exists && S_ISREG(existing.st_mode);
    int s = cipher_prime();
    if (s != TRUE) return s;
    file_key_close();
    IgnoreFileSizeSignal no_sigxfsz;

    char target[PATH_MAX];
    char temp[PATH_MAX + 8];
    FileStatus st;
    if (safe) {
        resolve_target(fname, target, sizeof target);
        st = open_temporary(target, temp, sizeof temp);
    } else {
        st = open_for_write(fname, mode);
    }
    if (st != FileStatus::ok) {
        file_key_open();
        return FALSE;
    }
    // An emergency save on the way out (the terminal lost while the lines
    // are written) removes the temporary file by this name.
    if (safe) std::snprintf(ed->files.open_temporary, sizeof ed->files.open_temporary, "%s", temp);

    write_message("[Writing...]");
    Buffer* bp = curbp();
    long lines = 0;
    size_t unsent = 0;
    for (Line* lp = bp->header_line->next; lp != bp->header_line && st == FileStatus::ok; lp = lp->next) {
        st = write_line(lp->text(), static_cast<size_t>(lp->used));
        ++lines;
        // A big file starts for the disk while the rest of it is written.
        unsent += static_cast<size_t>(lp->used) + 1;
        if (unsent >= kWritebackStep && safe) {
            start_writeback();
            unsent = 0;
        }
    }
    if (st == FileStatus::ok && safe) {
        // Every byte out of the stream's buffer before the attributes are set.
        st = flush_file();
        if (st == FileStatus::ok) copy_attributes(target);
    }
    FileStatus closed = st == FileStatus::ok ? close_file() : (close_file_quietly(), FileStatus::error);
    ed->files.open_temporary[0] = '\0';
    if (closed != FileStatus::ok) {
        // The file layer's message stays; the old file was never touched.
        if (safe) ::unlink(temp);
        file_key_open();
        return FALSE;
    }

    int result = TRUE;
    char summary[PATH_MAX + 64];
    int n = std::snprintf(summary, sizeof summary, "[Wrote %ld line%s", lines, lines > 1 ? "s" : "");
    if (safe) {
        // rename replaces the old file in one step: at every moment the
        // name holds either the old text or the new.
        if (::rename(temp, target) != 0) {
            n += std::snprintf(summary + n, sizeof summary - static_cast<size_t>(n), ", saved as %s", temp);
            result = FALSE;
        } else {
            sync_directory_of(target);
        }
    }
    std::snprintf(summary + n, sizeof summary - static_cast<size_t>(n), "]");
    write_message("%s", summary);
    file_key_open();
    return result;
}
