#include "file/file_layer.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "file/cipher.h"
#include "term/memory.h"

namespace {

constexpr size_t kFirstLineSize = 128;
constexpr char kWriteError[] = "Write I/O error";

FileState& fs() { return ed->files; }

// Takes the next block of the file; false at its end or on an error (the
// error is remembered as the stream's error indicator would be).
bool refill() {
    FileState& f = fs();
    f.read_pos = f.read_fill = 0;
    if (f.at_end) return false;
    for (;;) {
        ssize_t n = ::read(f.read_fd, f.read_block, sizeof f.read_block);
        if (n > 0) {
            f.read_fill = static_cast<size_t>(n);
            f.bytes_left -= n;
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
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
    f.read_pos = f.read_fill = 0;
    f.bytes_left = 0;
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

FileStatus open_for_read(const char* path) {
    reset_handle();
    FileState& f = fs();
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileStatus::not_found;
    struct stat st;
    f.bytes_left = (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ? st.st_size : 0;
    f.read_fd = fd;
    return FileStatus::ok;
}

FileStatus open_for_write(const char* path, const char* mode) {
    reset_handle();
    char full_mode[4] = {mode[0], '\0', '\0', '\0'};
    if (fs().lterm[0] != '\0') full_mode[1] = 'b';
    std::FILE* fp = std::fopen(path, full_mode);
    if (fp == nullptr) {
        write_message("Cannot open file for writing");
        return FileStatus::error;
    }
    return stream_for_write(fp);
}

FileStatus open_new_for_write(const char* path) {
    reset_handle();
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return FileStatus::not_found;
        write_message("Cannot open file for writing");
        return FileStatus::error;
    }
    std::FILE* fp = ::fdopen(fd, fs().lterm[0] != '\0' ? "wb" : "w");
    if (fp == nullptr) {
        ::close(fd);
        ::unlink(path);
        write_message("Cannot open file for writing");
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

// Strips the line's trailing CRs and newlines, then applies the end-of-file
// and error rules; ok when the line at text is to be handed out (its length
// in *length), or the status to return instead.
FileStatus finish_line(char* text, size_t count, bool hit_end, size_t* length) {
    FileState& f = fs();
    while (count > 0 && (text[count - 1] == '\r' || text[count - 1] == '\n')) --count;
    f.line_length = count;
    if (hit_end) {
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

}  // namespace

FileStatus read_line_view(const char** text, size_t* length) {
    FileState& f = fs();
    if (f.eof_latch) return FileStatus::end_of_file;
    if (f.line_buffer != nullptr && f.line_size > kFirstLineSize) release_line_buffer();
    if (f.line_buffer == nullptr) {
        f.line_buffer = static_cast<char*>(allocate(kFirstLineSize));
        if (f.line_buffer == nullptr) return FileStatus::no_memory;
        f.line_size = kFirstLineSize;
    }

    // A line that lies whole in the read block and fits the line buffer as
    // it is (so the buffer would not have grown for it) is handed out where
    // it lies: no copy, and the same allocations as the copying path.
    if (f.read_pos < f.read_fill) {
        unsigned char* start = f.read_block + f.read_pos;
        size_t avail = f.read_fill - f.read_pos;
        size_t window = avail < f.line_size ? avail : f.line_size;
        if (const void* newline = std::memchr(start, '\n', window)) {
            size_t take = static_cast<size_t>(static_cast<const unsigned char*>(newline) - start);
            f.read_pos += take + 1;
            char* line = reinterpret_cast<char*>(start);
            FileStatus s = finish_line(line, take, false, length);
            *text = line;
            return s;
        }
    }

    size_t count = 0;
    bool hit_end = false;
    for (;;) {
        if (f.read_pos == f.read_fill && !refill()) {
            hit_end = true;
            break;
        }
        const unsigned char* start = f.read_block + f.read_pos;
        size_t avail = f.read_fill - f.read_pos;
        const void* newline = std::memchr(start, '\n', avail);
        size_t take = newline ? static_cast<size_t>(static_cast<const unsigned char*>(newline) - start) : avail;
        // The buffer doubles whenever the stored bytes reach its size, so
        // there is always room for the line and its NUL.
        while (count + take >= f.line_size) {
            void* grown = reallocate(f.line_buffer, f.line_size * 2);
            if (grown == nullptr) {
                f.line_length = 0;
                return FileStatus::no_memory;
            }
            f.line_buffer = static_cast<char*>(grown);
            f.line_size *= 2;
        }
        std::memcpy(f.line_buffer + count, start, take);
        count += take;
        f.read_pos += take + (newline ? 1 : 0);
        if (newline) break;
    }
    FileStatus s = finish_line(f.line_buffer, count, hit_end, length);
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
        std::fwrite(text, 1, length, fp);
    }
    if (f.lterm[0] != '\0')
        std::fputs(f.lterm, fp);
    else
        std::putc('\n', fp);
    if (std::ferror(fp)) {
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

bool file_exists(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

size_t file_bytes_left() {
    const FileState& f = fs();
    long long left = f.bytes_left + static_cast<long long>(f.read_fill - f.read_pos);
    return left > 0 ? static_cast<size_t>(left) : 0;
}

int write_descriptor() { return fs().write_fp != nullptr ? ::fileno(fs().write_fp) : -1; }
