// The file reader on arbitrary file contents: the file layer's read_line
// and read_line_view, and readin into the buffer of a fresh editor. What
// they give is checked against the lines worked out here from the bytes
// alone:
//   - a line ends at each "\n" and nowhere else; $lterm only steers
//     writing, so whatever it is set to the file splits the same way (a
//     CR LF file reads back through the CR rule);
//   - a line loses the whole run of CRs at its end and nothing else: CRs
//     inside it, NULs and every other byte stay as they are;
//   - what follows the last "\n" is one more line when anything is left of
//     it once its CRs are gone, and nothing at all otherwise;
//   - a line longer than a Line holds comes from the layer, and goes into
//     a buffer, as pieces of 32,767 bytes and the rest, cut from the line
//     as it is once its CRs are gone; every piece but the last is marked as
//     continued;
//   - after each piece, the bytes not yet read are exactly those after it
//     in the file, after a line's last piece those after its "\n"; after
//     the last line comes end of file, and it stays;
//   - in a buffer, the one with pieces is marked truncated and the summary
//     says so exactly then. Put end to end, the buffer's lines are the
//     file's lines: nothing lost, nothing made up;
//   - when an allocation fails part way, the buffer holds the first pieces
//     only, is marked truncated when any are missing, and nothing leaks;
//   - with the encipher switch on, a file enciphered from the key's state
//     reads back as the plain text.
//
// Input: bytes 0..3 steer the run, the rest is the seed of the file.
//   byte 0  bit 0     encipher, with a key made from byte 3
//           bits 1-2  the layer calls: read_line, read_line_view, or the two
//                     mixed line by line after the bits of byte 3
//           bit 3     fill the file with lines of filler and then the seed
//                     over and over until it ends near the first or second
//                     read-block edge (byte 1 bit 0), give or take byte 2
//                     read as -128..127; a run already past it gets the
//                     seed once
//           bit 4     start the file with a run of byte 3 ("\n" becomes CR)
//                     around a Line's limit, twice it, one or two read blocks
//                     long (byte 1 bits 1-2), give or take byte 2
//           bits 5-6  $lterm: empty, CR LF, CR, or the seed's first bytes
//           bit 7     readin's n-th allocation fails, n from byte 1 bits 3-7
// Lines that straddle a read-block edge, CR runs cut by one, and lines just
// over the Line limit all come from a small seed this way.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "core/startup.h"
#include "file/cipher.h"
#include "file/file_commands.h"
#include "file/file_layer.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "silent_terminal.h"

namespace {

// The file every input is written to: a memory file reached by name through
// /proc, so nothing is made on disk. Closed at exit.
int g_file = -1;
char g_path[64];

void close_memory_file() {
    if (g_file >= 0) ::close(g_file);
    g_file = -1;
}

[[noreturn]] void fail(const char* what, size_t line) {
    std::fprintf(stderr, "fuzz_file_reader: %s (line %zu)\n", what, line);
    std::abort();
}

void check(bool ok, const char* what, size_t line = 0) {
    if (!ok) fail(what, line);
}

void put_file(const std::string& bytes) {
    if (g_file < 0) {
        g_file = ::memfd_create("fuzz_file_reader", MFD_CLOEXEC);
        check(g_file >= 0, "memfd_create failed");
        std::snprintf(g_path, sizeof g_path, "/proc/self/fd/%d", g_file);
        std::atexit(close_memory_file);
    }
    check(::ftruncate(g_file, 0) == 0, "cannot empty the input file");
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::pwrite(g_file, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        check(n > 0, "cannot write the input file");
        done += static_cast<size_t>(n);
    }
}

// One line the reader must give: its text in the plain bytes, and how many
// bytes of the file have been read once it has been given.
struct Expected {
    size_t start;
    size_t length;
    size_t read_to;
};

std::vector<Expected> expected_lines(std::string_view bytes) {
    std::vector<Expected> lines;
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t newline = bytes.find('\n', start);
        bool terminated = newline != std::string_view::npos;
        size_t end = terminated ? newline : bytes.size();
        size_t length = end - start;
        while (length > 0 && bytes[start + length - 1] == '\r') --length;
        if (!terminated) {
            if (length > 0) lines.push_back({start, length, bytes.size()});
            break;
        }
        lines.push_back({start, length, newline + 1});
        start = newline + 1;
    }
    return lines;
}

constexpr size_t kFillerLine = 1024;  // bytes of each filler line, its "\n" included
constexpr size_t kSeedSpan = 2048;    // bytes of repeated seed before a block edge, at least

struct Run {
    bool encipher = false;
    int calls = 0;  // 0 read_line, 1 read_line_view, 2 and 3 mixed
    uint8_t pattern = 0;
    char key[9] = {};
    char lterm[kLineTermSize] = {};
    long fail_after = 0;  // readin's allocation that fails, 0 for none
};

// Builds the file's plain text from the seed as the steering bytes say.
std::string build_text(const uint8_t* data, size_t size, Run& run) {
    uint8_t flags = size > 0 ? data[0] : 0;
    uint8_t sizes = size > 1 ? data[1] : 0;
    int offset = size > 2 ? static_cast<int8_t>(data[2]) : 0;
    uint8_t extra = size > 3 ? data[3] : 0;
    std::string_view seed;
    if (size > 4) seed = std::string_view(reinterpret_cast<const char*>(data + 4), size - 4);

    run.encipher = flags & 1;
    run.calls = (flags >> 1) & 3;
    run.pattern = extra;
    size_t key_length = 1 + (extra & 7);
    for (size_t i = 0; i < key_length; ++i) run.key[i] = static_cast<char>(33 + (extra * (i + 7) + i * 13) % 94);
    switch ((flags >> 5) & 3) {
        case 1: std::strcpy(run.lterm, "\r\n"); break;
        case 2: std::strcpy(run.lterm, "\r"); break;
        case 3:
            for (size_t i = 0; i < 3 && i < seed.size() && seed[i] != '\0'; ++i) run.lterm[i] = seed[i];
            break;
        default: break;
    }
    if (flags & 0x80) run.fail_after = 1 + (sizes >> 3);

    std::string text;
    if (flags & 0x10) {
        constexpr long kRunBase[] = {kMaxLineLength, 2 * kMaxLineLength, kReadBlockSize, 2 * kReadBlockSize};
        char c = extra == '\n' ? '\r' : static_cast<char>(extra);
        text.assign(static_cast<size_t>(kRunBase[(sizes >> 1) & 3] + offset), c);
    }
    size_t target = static_cast<size_t>(static_cast<long>(kReadBlockSize * (1 + (sizes & 1))) + offset);
    if ((flags & 0x08) && !seed.empty() && text.size() < target) {
        // Lines of filler up to a little before the edge, then the seed
        // over and over until the file ends near it: many short lines meet
        // the edge, but not so many that a run takes long.
        std::string filler(kFillerLine - 1, 'x');
        filler += '\n';
        while (text.size() + kSeedSpan + kFillerLine <= target) text += filler;
        while (text.size() < target) text.append(seed);
        if (text.size() > target) text.resize(target);
    } else {
        text.append(seed);
    }
    return text;
}

// The cipher in the state a file of this key starts from.
void prime_cipher(const char* key) {
    std::string typed = key;
    cipher_reset();
    cipher_text(typed.data(), typed.size());
}

void check_layer(const std::string& plain, const std::vector<Expected>& lines, const Run& run) {
    FileState& f = ed->files;
    f.encipher = run.encipher;
    if (run.encipher) prime_cipher(run.key);
    check(open_for_read(g_path) == FileStatus::ok, "open_for_read failed");
    check(file_bytes_left() == plain.size(), "bytes left before reading is not the file's size");
    size_t call = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t done = 0;
        do {
            size_t piece = lines[i].length - done;
            if (piece > static_cast<size_t>(kMaxLineLength)) piece = kMaxLineLength;
            bool last = done + piece == lines[i].length;
            bool view = run.calls == 1 || (run.calls >= 2 && ((run.pattern >> (call++ % 8)) & 1));
            const char* text = nullptr;
            size_t length = 0;
            FileStatus s = view ? read_line_view(&text, &length) : read_line(&length);
            if (!view) text = line_text();
            check(s == FileStatus::ok, "a line was not read", i);
            check(length == piece, "line length differs", i);
            check(length == 0 || std::memcmp(text, plain.data() + lines[i].start + done, length) == 0,
                  "line text differs", i);
            if (!view) check(text[length] == '\0', "read_line's text is not NUL-terminated", i);
            check(line_continues() == !last, "a piece's continued mark is wrong", i);
            size_t read_to = last ? lines[i].read_to : lines[i].start + done + piece;
            check(file_bytes_left() == plain.size() - read_to, "bytes left after a line is wrong", i);
            done += piece;
        } while (done < lines[i].length);
    }
    size_t length = 0;
    check(read_line(&length) == FileStatus::end_of_file, "no end of file after the last line", lines.size());
    const char* text = nullptr;
    check(read_line_view(&text, &length) == FileStatus::end_of_file, "end of file did not stay", lines.size());
    check(file_bytes_left() == 0, "bytes left at end of file");
    check(close_file() == FileStatus::ok, "close_file failed");
    f.encipher = false;
}

// The number in "Read N line" of the summary, or -1.
long summary_count(const char* message) {
    const char* p = std::strstr(message, "Read ");
    if (p == nullptr) return -1;
    char* end = nullptr;
    long n = std::strtol(p + 5, &end, 10);
    return std::strncmp(end, " line", 5) == 0 ? n : -1;
}

void check_readin(const std::string& plain, const std::vector<Expected>& lines, const Run& run) {
    Buffer* bp = curbp();
    if (run.encipher) {
        bp->modes |= Mode::crypt;
        store_crypt_key(bp->crypt_key, run.key);
    }
    fail_allocation_after(run.fail_after);
    int s = readin(g_path);
    fail_allocation_after(0);
    check(s == TRUE, "readin failed");

    bool long_lines = false;
    bool complete = true;
    long pieces = 0;
    const Line* lp = bp->header_line->next;
    for (size_t i = 0; i < lines.size() && complete; ++i) {
        size_t done = 0;
        do {
            size_t piece = lines[i].length - done;
            if (piece > static_cast<size_t>(kMaxLineLength)) {
                piece = kMaxLineLength;
                long_lines = true;
            }
            if (lp == bp->header_line) {
                check(run.fail_after != 0, "the buffer lacks lines", i);
                complete = false;
                break;
            }
            check(static_cast<size_t>(lp->used) == piece, "buffer line length differs", i);
            check(std::memcmp(lp->text(), plain.data() + lines[i].start + done, piece) == 0,
                  "buffer line text differs", i);
            lp = lp->next;
            ++pieces;
            done += piece;
        } while (done < lines[i].length);
    }
    check(lp == bp->header_line, "the buffer has lines the file has not");

    const char* message = ed->display.last_message;
    bool truncated = bp->flags & BufferFlag::truncated;
    bool out_of_memory = std::strstr(message, "OUT OF MEMORY") != nullptr;
    bool split_reported = std::strstr(message, "LONG LINES SPLIT") != nullptr;
    check(summary_count(message) == pieces, "the summary's line count differs");
    check(out_of_memory || complete, "lines missing without running out of memory");
    check(out_of_memory || split_reported == long_lines, "the summary's long-line report is wrong");
    check(!split_reported || long_lines, "long lines reported where there are none");
    check(truncated == (split_reported || out_of_memory), "truncated mark differs from the summary");
    check(run.fail_after != 0 || !out_of_memory, "out of memory with no allocation failing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto editor = std::make_unique<Editor>();
    ed = editor.get();
    // No keys: a question would be answered with ^G.
    silent_terminal::attach(editor->terminal.term, nullptr, nullptr);
    check(init_editor("main") == TRUE, "init_editor failed");

    Run run;
    std::string plain = build_text(data, size, run);
    std::vector<Expected> lines = expected_lines(plain);
    std::memcpy(ed->files.lterm, run.lterm, sizeof run.lterm);
    if (run.encipher) {
        std::string stored = plain;
        prime_cipher(run.key);
        cipher_text(stored.data(), stored.size());
        put_file(stored);
    } else {
        put_file(plain);
    }

    check_layer(plain, lines, run);
    check_readin(plain, lines, run);

    free_editor_records();
    ed = nullptr;
    return 0;
}
