// The file layer's state: the one open file, its read block and line
// buffer, the cipher, and the settings that steer reading and writing.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kLineTermSize = 128;      // $lterm: at most 127 characters and a NUL
constexpr size_t kReadBlockSize = 65536;  // bytes taken from the file per read

struct FileState {
    bool ssave = true;       // $ssave: write over a file through a temporary one
    bool newscreen = false;  // $newscreen: a new buffer gets a screen of its own
    char lterm[kLineTermSize] = {};  // $lterm: written after each line; empty: "\n"

    // The one file open through the layer: fd for reading, stream for writing.
    int read_fd = -1;
    std::FILE* write_fp = nullptr;
    bool sync_on_close = false;  // a temporary file goes to disk before it is renamed
    // The temporary file a safe save is writing, from its creation until it
    // is renamed or removed; empty at any other time. An emergency save on
    // the way out removes it.
    char open_temporary[PATH_MAX + 8] = {};
    // The shell commands' temporary files that are there now (filter input
    // and output, pipe output); empty entries are free. The way out after a
    // lost terminal removes them.
    char shell_temporaries[2][PATH_MAX + 8] = {};
    bool read_error = false;     // a read failed: the stream's error indicator
    bool eof_latch = false;      // the last line had no newline; end of file comes next
    bool at_end = false;         // the file has no more bytes
    // Not a regular file (a FIFO, a device): its bytes may be slow to come,
    // so each read first waits for them in short, interruptible ticks.
    bool wait_before_read = false;
    long long bytes_left = 0;    // bytes of the file not yet taken into the read block

    // Bytes taken from the file and not yet handed out: read_block[pos, fill).
    unsigned char read_block[kReadBlockSize] = {};
    size_t read_pos = 0;
    size_t read_fill = 0;

    // The line buffer read_line fills: from allocate, 128 bytes at first.
    char* line_buffer = nullptr;
    size_t line_size = 0;
    size_t line_length = 0;
    // A line longer than a Line holds is handed out in pieces of that size.
    // The CRs that come after a full piece are only counted here: a
    // newline or the end drops them, any other byte makes them the start
    // of the next piece.
    size_t held_crs = 0;
    bool line_continues = false;  // the piece last handed out has more of its line after it

    // The cipher: set by cipher_prime when the buffer is in CRYPT mode.
    bool encipher = false;
    // The encryption key is being typed: read_raw_key neither records its
    // keys in a keyboard macro nor takes them from one being replayed.
    bool reading_key = false;
    int32_t cipher_state = 0;
    int32_t cipher_position = 0;

    // The random-number seed the temporary names are drawn from ($seed).
    int32_t seed = 1;
};
