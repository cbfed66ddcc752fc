#include "file/file_layer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "file/cipher.h"
#include "term/lost.h"
#include "term/memory.h"
#include "text/line.h"

namespace {

constexpr size_t kFirstLineSize = 128;
constexpr size_t kPieceSize = static_cast<size_t>(kMaxLineLength);
constexpr int kWaitTickMs = 100;
constexpr char kCannotWrite[] = "Cannot open file for writing";
constexpr char kWriteError[] = "Write I/O error";

FileState& fs() { return ed->files; }

// One short wait for the file to have bytes (or an end or an error that
// read will report); false when the tick ran out first.
bool readable_within_tick(int fd) {
    pollfd p{fd, POLLIN, 0};
    int n = ::poll(&p, 1, kWaitTickMs);
    return n > 0 || (n < 0 && errno != EINTR);
}

// Takes the next block of the file; false at its end or on an error (the
// error is remembered as the stream's error indicator would be). A FIFO or
// a device is waited for in ticks, never in a read that nothing could
// end: a hang-up or a termination signal is noticed between the ticks and
// between the blocks of any file. Where the terminal's loss returns here
// (a driver without a way out), the reading stops as if cut short by an
// error, and what was read stays.
bool refill() {
    FileState& f = fs();
    f.read_pos = f.read_fill = 0;
    if (f.at_end) return false;
    for (;;) {
        if (terminal_gone()) {
            f.read_error = true;
            f.at_end = true;
            return false;
        }
        if (f.wait_before_read && !readable_within_tick(f.read_fd)) continue;
        ssize_t n = ::read(f.read_fd, f.read_block, sizeof f.read_block);
        if (n > 0) {
            f.read_fill = static_cast<size_t>(n);
            f.bytes_left = f.bytes_left > n ? f.bytes_left - n : 0;
            return true;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) f.read_error = true;
        f.at_end = true;
        return false;
    }
}

void release_line_buffer() {
    FileState& f = fs();
    release(f.line_buffer);
    f.line_buffer = nullptr;
    f.line_size = f.line_length = 0;
}

// Both kinds of open start from a clean slate: one file at a time.
void reset_handle() {
    close_file_quietly();
    FileState& f = fs();
    f.read_error = f.eof_latch = f.at_end = f.sync_on_close = false;
    f.wait_before_read = f.line_continues = false;
    f.read_pos = f.read_fill = 0;
    f.held_crs = 0;
    f.bytes_left = 0;
}

bool clear_nonblocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Why an open for writing failed. A FIFO nobody reads cannot take the
// text now: saying so tells the user what to do about it.
void report_open_for_write_failure(const char* path, int error) {
    struct stat st;
    if (error == ENXIO && ::stat(path, &st) == 0 && S_ISFIFO(st.st_mode))
        write_message("%%No one is reading the FIFO");
    else
        write_message(kCannotWrite);
}

FileStatus stream_for_write(std::FILE* fp) {
    FileState& f = fs();
    f.write_fp = fp;
    // Nothing is read while a file is written: the read block serves as the
    // stream's buffer, so a big file goes out in few system calls.
    std::setvbuf(fp, reinterpret_cast<char*>(f.read_block), _IOFBF, sizeof f.read_block);
    return FileStatus::ok;
}

}  // namespace

// Opened without waiting: a FIFO with no writer would otherwise hold the
// open up before the user is even told what is being read. Such a file is
// read in waits of a tick each (see refill). A FIFO that no writer has
// opened yet is waited for until one does, as its name typed by the user
// asks for: poll reports its end only once a writer has come and gone,
// while a read would see the end at once.
FileStatus open_for_read(const char* path) {
    reset_handle();
    FileState& f = fs();
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FileStatus::not_found;
    struct stat st;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular) clear_nonblocking(fd);
    f.bytes_left = regular ? st.st_size : 0;
    f.wait_before_read = !regular;
    f.read_fd = fd;
    return FileStatus::ok;
}

// As fopen with "w" or "a", but a file that is there and is not a regular
// file (a device, a FIFO) is written where it is and never truncated, and
// the open never waits: a FIFO that nobody reads fails at once.
FileStatus open_for_write(const char* path, const char* mode) {
    reset_handle();
    bool append = mode[0] == 'a';
    int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0), 0666);
    if (fd < 0) {
        report_open_for_write_failure(path, errno);
        return FileStatus::error;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && clear_nonblocking(fd);
    if (ok && S_ISREG(st.st_mode) && !append) ok = ::ftruncate(fd, 0) == 0;
    const char* fmode = fs().lterm[0] != '\0' ? (append ? "ab" : "wb") : (append ? "a" : "w");
    std::FILE* fp = ok ? ::fdopen(fd, fmode) : nullptr;
    if (fp == nullptr) {
        ::close(fd);
        write_message(kCannotWrite);
        return FileStatus::error;
    }
    return stream_for_write(fp);
}

FileStatus open_new_for_write(const char* path) {
    reset_handle();
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return FileStatus::not_found;
        write_message(kCannotWrite);
        return FileStatus::error;
    }
    std::FILE* fp = ::fdopen(fd, fs().lterm[0] != '\0' ? "wb" : "w");
    if (fp == nullptr) {
        ::close(fd);
        ::unlink(path);
        write_message(kCannotWrite);
        return FileStatus::error;
    }
    fs().sync_on_close = true;
    return stream_for_write(fp);
}

FileStatus close_file() {
    FileState& f = fs();
    release_line_buffer();
    bool failed = false;
    if (f.write_fp != nullptr) {
        if (std::fflush(f.write_fp) != 0) failed = true;
        if (!failed && f.sync_on_close && ::fsync(::fileno(f.write_fp)) != 0) failed = true;
        if (std::fclose(f.write_fp) != 0) failed = true;
        f.write_fp = nullptr;
    }
    if (f.read_fd >= 0) {
        if (::close(f.read_fd) != 0) failed = true;
        f.read_fd = -1;
    }
    f.sync_on_close = false;
    if (failed) {
        write_message("Error closing file");
        return FileStatus::error;
    }
    return FileStatus::ok;
}

void close_file_quietly() {
    FileState& f = fs();
    release_line_buffer();
    if (f.write_fp != nullptr) std::fclose(f.write_fp);
    if (f.read_fd >= 0) ::close(f.read_fd);
    f.write_fp = nullptr;
    f.read_fd = -1;
    f.sync_on_close = false;
}

void discard_file() {
    FileState& f = fs();
    if (f.write_fp != nullptr) {
        ::__fpurge(f.write_fp);
        std::fclose(f.write_fp);
        f.write_fp = nullptr;
    }
    close_file_quietly();
}

namespace {

// Hands out a piece. The last piece of a line loses the line's trailing
// CRs, then the end-of-file and error rules apply; a piece with more of
// its line after it is handed out as it is. ok when the text at text is
// to be handed out (its length in *length), or the status to return
// instead.
FileStatus finish_piece(char* text, size_t count, bool hit_end, bool continues, size_t* length) {
    FileState& f = fs();
    if (!continues)
        while (count > 0 && (text[count - 1] == '\r' || text[count - 1] == '\n')) --count;
    f.line_length = count;
    f.line_continues = continues;
    if (hit_end) {
        f.held_crs = 0;
        if (f.read_error) {
            write_message("File read error");
            return FileStatus::error;
        }
        if (count == 0) return FileStatus::end_of_file;
        f.eof_latch = true;
    }
    if (f.encipher) cipher_text(text, count);
    *length = count;
    return FileStatus::ok;
}

// Makes room in the line buffer for count bytes and a NUL: it doubles
// whenever the stored bytes reach its size.
bool line_buffer_room(size_t count) {
    FileState& f = fs();
    while (count >= f.line_size) {
        void* grown = reallocate(f.line_buffer, f.line_size * 2);
        if (grown == nullptr) return false;
        f.line_buffer = static_cast<char*>(grown);
        f.line_size *= 2;
    }
    return true;
}

FileStatus no_memory_for_line() {
    FileState& f = fs();
    f.line_length = 0;
    f.held_crs = 0;
    return FileStatus::no_memory;
}

}  // namespace

// A line is handed out a piece at a time, each at most a Line's limit, so
// that a file with no line ends (a device that never stops) is held no
// more than one piece at a time. The pieces are exactly those the whole
// line, with its trailing CRs gone, would be cut into: a piece is marked
// as continued only once a byte that is neither CR nor newline is known to
// follow it.
FileStatus read_line_view(const char** text, size_t* length) {
    FileState& f = fs();
    if (f.eof_latch) return FileStatus::end_of_file;
    if (f.line_buffer != nullptr && f.line_size > kFirstLineSize) release_line_buffer();
    if (f.line_buffer == nullptr) {
        f.line_buffer = static_cast<char*>(allocate(kFirstLineSize));
        if (f.line_buffer == nullptr) return FileStatus::no_memory;
        f.line_size = kFirstLineSize;
    }
    f.line_continues = false;

    // A line that lies whole in the read block and fits the line buffer as
    // it is (so the buffer would not have grown for it) is handed out where
    // it lies: no copy, and the same allocations as the copying path.
    if (f.held_crs == 0 && f.read_pos < f.read_fill) {
        unsigned char* start = f.read_block + f.read_pos;
        size_t avail = f.read_fill - f.read_pos;
        size_t window = avail < f.line_size ? avail : f.line_size;
        if (const void* newline = std::memchr(start, '\n', window)) {
            size_t take = static_cast<size_t>(static_cast<const unsigned char*>(newline) - start);
            f.read_pos += take + 1;
            char* line = reinterpret_cast<char*>(start);
            FileStatus s = finish_piece(line, take, false, false, length);
            *text = line;
            return s;
        }
    }

    // CRs held from the piece before are text now: a byte other than CR
    // and newline was seen after them.
    size_t count = f.held_crs < kPieceSize ? f.held_crs : kPieceSize;
    if (!line_buffer_room(count)) return no_memory_for_line();
    std::memset(f.line_buffer, '\r', count);
    f.held_crs -= count;

    bool hit_end = false;
    bool continues = false;
    for (;;) {
        if (f.read_pos == f.read_fill && !refill()) {
            hit_end = true;
            break;
        }
        const unsigned char* start = f.read_block + f.read_pos;
        size_t avail = f.read_fill - f.read_pos;
        const void* newline = std::memchr(start, '\n', avail);
        size_t span = newline ? static_cast<size_t>(static_cast<const unsigned char*>(newline) - start) : avail;
        // As much as the piece still takes goes in as it is, CRs included:
        // whether CRs at its end are the line's last is known only later.
        size_t take = span < kPieceSize - count ? span : kPieceSize - count;
        if (take > 0) {
            if (!line_buffer_room(count + take)) return no_memory_for_line();
            std::memcpy(f.line_buffer + count, start, take);
            count += take;
            f.read_pos += take;
        }
        if (take < span) {
            // The piece is full and more of the line follows.
            const unsigned char* p = start + take;
            const unsigned char* end = start + span;
            while (p < end && *p == '\r') ++p;
            size_t crs = static_cast<size_t>(p - (start + take));
            f.held_crs += crs;
            f.read_pos += crs;
            if (p < end) {
                continues = true;
                break;
            }
        }
        if (newline) {
            ++f.read_pos;
            f.held_crs = 0;
            break;
        }
    }
    FileStatus s = finish_piece(f.line_buffer, count, hit_end, continues, length);
    if (s == FileStatus::ok) f.line_buffer[*length] = '\0';
    *text = f.line_buffer;
    return s;
}

FileStatus read_line(size_t* length) {
    const char* text = nullptr;
    FileStatus s = read_line_view(&text, length);
    FileState& f = fs();
    if (s == FileStatus::ok && text != f.line_buffer) {
        std::memcpy(f.line_buffer, text, *length);
        f.line_buffer[*length] = '\0';
    }
    return s;
}

const char* line_text() { return fs().line_buffer; }

bool line_continues() { return fs().line_continues; }

FileStatus write_line(const char* text, size_t length) {
    FileState& f = fs();
    std::FILE* fp = f.write_fp;
    if (f.encipher) {
        // The cipher runs on copies: the text in memory stays as it is.
        char chunk[256];
        for (size_t done = 0; done < length;) {
            size_t n = length - done < sizeof chunk ? length - done : sizeof chunk;
            std::memcpy(chunk, text + done, n);
            cipher_text(chunk, n);
            std::fwrite(chunk, 1, n, fp);
            done += n;
        }
    } else if (length > 0) {
        ::fwrite_unlocked(text, 1, length, fp);
    }
    // One thread writes: the stream's lock, taken by every call, is not
    // needed, and a file of short lines makes many calls.
    if (f.lterm[0] != '\0')
        ::fputs_unlocked(f.lterm, fp);
    else
        ::putc_unlocked('\n', fp);
    if (::ferror_unlocked(fp)) {
        write_message(kWriteError);
        return FileStatus::error;
    }
    return FileStatus::ok;
}

FileStatus flush_file() {
    std::FILE* fp = fs().write_fp;
    if (fp == nullptr) return FileStatus::ok;
    if (std::fflush(fp) != 0 || std::ferror(fp)) {
        write_message(kWriteError);
        return FileStatus::error;
    }
    return FileStatus::ok;
}

void start_writeback() {
    FileState& f = fs();
    if (f.write_fp == nullptr || !f.sync_on_close || std::fflush(f.write_fp) != 0) return;
    // The whole file: the pages already on their way are passed over.
    (void)::sync_file_range(::fileno(f.write_fp), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool file_exists(const char* path) {
    // Without waiting: a FIFO with no writer would hold a plain open up.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

size_t file_bytes_left() {
    const FileState& f = fs();
    // CRs held after a full piece have been read but not handed out.
    return static_cast<size_t>(f.bytes_left) + (f.read_fill - f.read_pos) + f.held_crs;
}

int write_descriptor() { return fs().write_fp != nullptr ? ::fileno(fs().write_fp) : -1; }
