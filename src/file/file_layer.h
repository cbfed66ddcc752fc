// The file layer: one file open at a time, read line by line into a
// growing line buffer or written line by line with $lterm after each line,
// every line through the cipher while the encipher switch is on. Failures
// are reported on the message line here; the callers add their summaries.
#pragma once
#include <csignal>
#include <cstddef>

enum class FileStatus { ok = 0, not_found = 1, end_of_file = 2, error = 3, no_memory = 4 };

// Opens without waiting; a FIFO or a device is then read in short waits
// between which a lost terminal is noticed (the read ends as cut short).
FileStatus open_for_read(const char* path);
// mode "w" or "a"; "b" is added while $lterm is set. A device or FIFO that
// is there is written in place and never truncated; a FIFO that nobody
// reads is an error at once ("%No one is reading the FIFO").
FileStatus open_for_write(const char* path, const char* mode);
// Creates path for writing, failing if anything (a symbolic link included)
// is already there; readable and writable by the owner only. Closing it
// flushes it to disk. not_found (and no message) when the name is taken,
// error after "Cannot open file for writing" for any other failure.
FileStatus open_new_for_write(const char* path);
FileStatus close_file();
// Closes whatever is open without a message (on the way out, or after a
// failure already reported).
void close_file_quietly();
// Closes a file open for writing without writing out what is still
// buffered (for one that is about to be removed); a file open for reading
// is closed as it is.
void discard_file();
// The next line, its bytes in line_text() until the next call. A line
// longer than a Line holds (kMaxLineLength) comes in pieces of that size,
// in order, each but the last with line_continues() true; its trailing CRs
// go only from the end of the whole line.
FileStatus read_line(size_t* length);
// read_line without the copy: the line's bytes (not NUL-terminated) are at
// *text until the next call, in the read block when the line lies whole in
// it, else in the line buffer. Same statuses, allocations and rules.
FileStatus read_line_view(const char** text, size_t* length);
const char* line_text();
// The piece last read is followed by more of the same line.
bool line_continues();
FileStatus write_line(const char* text, size_t length);
// Sends what the stream of the file open for writing still buffers on to
// the file; error after "Write I/O error" when that fails.
FileStatus flush_file();
// Starts the file open for writing on its way to the disk as far as it has
// been written, without waiting, when it is to be synced on close: the
// disk then works while the rest is written, and the close waits less.
// A failure shows in the stream's error state, as a failed write does.
void start_writeback();
bool file_exists(const char* path);
// Bytes of the open file not yet handed out as lines (sizes the blocks
// lines are made in); 0 where a FIFO or a device cannot say.
size_t file_bytes_left();
// The descriptor of the file open for writing (for its permission bits).
int write_descriptor();

// A file-size limit would kill the editor in the middle of a write; while
// one of these lives, exceeding the limit is a failed write like any other.
struct IgnoreFileSizeSignal {
    struct sigaction saved {};
    IgnoreFileSizeSignal() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &saved);
    }
    ~IgnoreFileSizeSignal() { sigaction(SIGXFSZ, &saved, nullptr); }
    IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
    IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;
};
