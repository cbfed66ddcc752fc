// The file layer: read_line's rules, writing with $lterm, the cipher, and
// lines carved from blocks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file/cipher.h"
#include "file/file_layer.h"
#include "heap_in_use.h"
#include "temp_dir.h"
#include "term/memory.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_block.h"
#include "window/window.h"

namespace {

// Every line read_line gives for the file's bytes, then the status that
// ended the reading.
struct ReadOut {
    std::vector<std::string> lines;
    FileStatus last;
};

// Opens the file, gathers lines until read_line returns something other than ok, and closes it.
// That final status goes back in last, so the caller can tell a clean end of file from an error.
// line_continues is not consulted, so a line over the limit would show up as several entries.
ReadOut read_all(const std::string& path) {
    ReadOut out{{}, FileStatus::ok};
    EXPECT_EQ(open_for_read(path.c_str()), FileStatus::ok);
    size_t n = 0;
    while ((out.last = read_line(&n)) == FileStatus::ok) out.lines.emplace_back(line_text(), n);
    EXPECT_EQ(close_file(), FileStatus::ok);
    return out;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(ReadLine, EdgeCases) {
    // Two rows look alike but differ: an empty line ended by a newline is kept as "", while a
    // final run of CRs with no newline after it gives no line at all. The NUL row passes explicit
    // lengths because a std::string built from a plain literal would stop at the first NUL.
    const ReadCase cases[] = {
        {"empty_file", "", {}},
        {"no_final_newline", "one\ntwo", {"one", "two"}},
        {"final_newline", "one\ntwo\n", {"one", "two"}},
        {"empty_lines_kept", "\n\nx\n", {"", "", "x"}},
        {"cr_run_stripped_at_end", "abc\r\r\n", {"abc"}},
        {"cr_inside_kept", "a\rb\n", {"a\rb"}},
        {"last_line_only_crs_dropped", "x\n\r\r", {"x"}},
        {"nul_bytes_kept", std::string("a\0b\n\0\n", 6), {std::string("a\0b", 3), std::string("\0", 1)}},
        {"tabs_and_high_bytes_as_read", "\t\xff\x80\n", {"\t\xff\x80"}},
        {"crlf_file", "a\r\nb\r\n", {"a", "b"}},
    };
    for (const auto& c : cases) {
        // A new editor and directory for each row, so no line buffer or open file carries over
        // from the row before.
        TestEditor t;
        TempDir dir;
        write_bytes(dir.file("f"), c.bytes);
        ReadOut out = read_all(dir.file("f"));
        EXPECT_EQ(out.lines, c.lines) << c.name;
        EXPECT_EQ(out.last, FileStatus::end_of_file) << c.name;
    }
}

TEST(ReadLine, LinesAcrossReadBlocksAndBufferGrowth) {
    TestEditor t;
    TempDir dir;
    // A short line after a long one starts in a fresh buffer; a line
    // straddles the first read block's edge; a line longer than a read
    // block comes in pieces of a Line's limit.
    std::string thousand(1000, 'k');
    std::string text = thousand + "\nz\n";
    std::vector<std::string> pads;
    // Fills the block up to exactly 500 bytes before its edge. Each pad is at most 20000 bytes,
    // and the last is sized so that with its newline the text is kReadBlockSize - 500 long, which
    // ends the loop. The 1000 bytes of straddle then lie half in the first block and half in the
    // second.
    while (text.size() + 500 < kReadBlockSize) {
        pads.emplace_back(std::min<size_t>(20000, kReadBlockSize - 501 - text.size()), 'p');
        text += pads.back() + "\n";
    }
    std::string straddle(1000, 's');
    std::string big(kReadBlockSize + 1000, 'x');
    write_bytes(dir.file("f"), text + straddle + "\n" + big + "\nend");
    ASSERT_EQ(open_for_read(dir.file("f").c_str()), FileStatus::ok);
    size_t n = 0;
    ASSERT_EQ(read_line(&n), FileStatus::ok);
    EXPECT_EQ(std::string(line_text(), n), thousand);
    EXPECT_EQ(ed->files.line_size, 1024u);  // 128, 256, 512, 1024
    ASSERT_EQ(read_line(&n), FileStatus::ok);
    EXPECT_EQ(std::string(line_text(), n), "z");
    // The 1024 bytes grown for the first line are not kept: the one-byte line is back at the
    // starting size.
    EXPECT_EQ(ed->files.line_size, 128u);
    for (const std::string& pad : pads) {
        ASSERT_EQ(read_line(&n), FileStatus::ok);
        // Compared inside EXPECT_TRUE so that a failure does not print thousands of filler bytes.
        EXPECT_TRUE(std::string(line_text(), n) == pad);
    }
    ASSERT_EQ(read_line(&n), FileStatus::ok);
    EXPECT_TRUE(std::string(line_text(), n) == straddle);
    std::string got;
    // The sizes assume big needs exactly three pieces: two of kMaxLineLength and a remainder. Only
    // the last piece ends the line, so line_continues is true for the first two and false for the
    // third.
    for (size_t piece = 0; piece < 3; ++piece) {
        ASSERT_EQ(read_line(&n), FileStatus::ok);
        EXPECT_EQ(n, piece < 2 ? static_cast<size_t>(kMaxLineLength) : big.size() - 2 * kMaxLineLength);
        EXPECT_EQ(line_continues(), piece < 2);
        got.append(line_text(), n);
    }
    EXPECT_TRUE(got == big);
    ASSERT_EQ(read_line(&n), FileStatus::ok);
    EXPECT_EQ(std::string(line_text(), n), "end");
    EXPECT_FALSE(line_continues());
    EXPECT_EQ(read_line(&n), FileStatus::end_of_file);
    // Reading again after the end gives end_of_file again.
    EXPECT_EQ(read_line(&n), FileStatus::end_of_file);
    EXPECT_EQ(close_file(), FileStatus::ok);
}

// Lines around a Line's limit: cut into pieces of the limit exactly where
// the whole line, its trailing CRs gone, would be cut, whatever CRs come
// at the cut.
TEST(ReadLine, LongLinesComeInPiecesOfTheLimit) {
    const std::string full(kMaxLineLength, 'a');
    const std::string short_by_one(kMaxLineLength - 1, 'a');
    // Three more CRs than one piece holds. After a full piece of letters, the CRs fill a second
    // piece and the three left over start the third, before the "y". The CR after the "y" is
    // trailing and is dropped.
    const std::string crs(kMaxLineLength + 3, '\r');
    struct Piece {
        std::string text;
        bool continues;
    };
    // A full piece followed by CRs can't be judged by its length alone. If only a line end or the
    // end of the file follows the CRs, they are stripped and the line is complete; if another
    // character follows, they are content and open the next piece.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Piece> pieces;
    } cases[] = {
        {"limit_then_crs_and_newline_is_one_piece", full + "\r\r\nz\n", {{full, false}, {"z", false}}},
        {"limit_then_crs_at_the_end_is_one_piece", full + "\r\r\r", {{full, false}}},
        {"crs_after_a_full_piece_start_the_next", full + "\r\rx\n", {{full, true}, {"\r\rx", false}}},
        {"a_cr_run_across_the_cut", short_by_one + "\r\rx\n", {{short_by_one + "\r", true}, {"\rx", false}}},
        {"twice_the_limit", full + full + "\n", {{full, true}, {full, false}}},
        {"more_crs_than_a_piece_holds", full + crs + "y\r\n",
         {{full, true}, {std::string(kMaxLineLength, '\r'), true}, {"\r\r\ry", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        TempDir dir;
        write_bytes(dir.file("f"), c.bytes);
        ASSERT_EQ(open_for_read(dir.file("f").c_str()), FileStatus::ok);
        size_t n = 0;
        for (const Piece& want : c.pieces) {
            ASSERT_EQ(read_line(&n), FileStatus::ok);
            EXPECT_TRUE(std::string(line_text(), n) == want.text) << n << " bytes, " << want.text.size() << " expected";
            EXPECT_EQ(line_continues(), want.continues);
        }
        // Nothing may follow the listed pieces, so stripped CRs must not turn up as an extra empty
        // line.
        EXPECT_EQ(read_line(&n), FileStatus::end_of_file);
        EXPECT_EQ(close_file(), FileStatus::ok);
    }
}

// A source with no line end (a huge file of NULs, a device that never
// stops) is held a piece at a time: the line buffer never grows past one
// Line's limit, and the heap does not grow with the bytes read.
TEST(ReadLine, ASourceWithoutLineEndsIsHeldOnePieceAtATime) {
    constexpr off_t kSize = 100 << 20;
    const struct {
        const char* name;
        bool device;  // the zero device (1:5), else a sparse file of kSize
    } cases[] = {
        {"sparse_file", false},
        {"zero_device", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        TempDir dir;
        std::string path = dir.file("zeros");
        if (c.device) {
            // The last case: skipping it skips nothing else.
            if (::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) != 0) GTEST_SKIP() << "mknod not permitted";
        } else {
            write_bytes(path, "");
            // Extending an empty file leaves a hole that reads as NULs, so the 100 MiB take almost
            // no disk space.
            ASSERT_EQ(::truncate(path.c_str(), kSize), 0);
        }
        ASSERT_EQ(open_for_read(path.c_str()), FileStatus::ok);
        // The baseline is taken after the open, so what opening the file allocates does not count.
        // A negative value turns the heap check in the loop off.
        long heap_before = heap_in_use();
        off_t total = 0;
        size_t n = 0;
        const char* text = nullptr;
        // The device never ends: it is read for as long as the file is.
        while (total < kSize && read_line_view(&text, &n) == FileStatus::ok) {
            // Added before the checks below because line_continues is compared with the new total:
            // the file's last piece brings it to kSize and ends the line, while the device's line
            // goes on.
            total += static_cast<off_t>(n);
            ASSERT_LE(n, static_cast<size_t>(kMaxLineLength));
            // The buffer may be one byte larger than the longest piece.
            ASSERT_LE(ed->files.line_size, static_cast<size_t>(kMaxLineLength) + 1);
            ASSERT_EQ(line_continues(), total < kSize || c.device);
            if (heap_before >= 0) {
                ASSERT_LT(heap_in_use() - heap_before, 1L << 20);
            }
        }
        // Also catches a loop that stopped early on an error. The device may run past kSize by
        // part of a piece, since the total is tested only before each read; the file must match
        // exactly.
        EXPECT_GE(total, kSize);
        if (!c.device) {
            EXPECT_EQ(total, kSize);
        }
        EXPECT_EQ(close_file(), FileStatus::ok);
    }
}

TEST(ReadLine, NoMemoryForTheLineBuffer) {
    TestEditor t;
    TempDir dir;
    // 300 bytes do not fit the 128-byte starting buffer, so reading this line has to allocate a
    // second time.
    write_bytes(dir.file("f"), std::string(300, 'a') + "\n");
    ASSERT_EQ(open_for_read(dir.file("f").c_str()), FileStatus::ok);
    size_t n = 0;
    fail_allocation_after(2);  // the first growth, 128 to 256
    EXPECT_EQ(read_line(&n), FileStatus::no_memory);
    // Ends the forced failure before anything else runs.
    fail_allocation_after(0);
    EXPECT_EQ(close_file(), FileStatus::ok);
}

// Opening a directory for reading succeeds, and the failure appears only at the first read. A
// missing file is different: the open itself returns not_found.
TEST(ReadLine, ADirectoryIsAReadError) {
    TestEditor t;
    TempDir dir;
    ASSERT_EQ(open_for_read(dir.path().c_str()), FileStatus::ok);
    size_t n = 0;
    EXPECT_EQ(read_line(&n), FileStatus::error);
    EXPECT_EQ(t.last_message(), "File read error");
    close_file();
    EXPECT_EQ(open_for_read(dir.file("absent").c_str()), FileStatus::not_found);
}

TEST(WriteLine, TerminatorAndRoundTrip) {
    const struct {
        const char* name;
        const char* lterm;
        std::string expect;
    } cases[] = {
        {"newline_by_default", "", std::string("a\0b\n\nc\n", 7)},
        {"crlf_from_lterm", "\r\n", std::string("a\0b\r\n\r\nc\r\n", 10)},
    };
    for (const auto& c : cases) {
        TestEditor t;
        TempDir dir;
        // The terminator is set in the editor's own state, so it lasts only as long as this row's
        // TestEditor.
        std::snprintf(ed->files.lterm, kLineTermSize, "%s", c.lterm);
        ASSERT_EQ(open_for_write(dir.file("f").c_str(), "w"), FileStatus::ok);
        // The empty string must write a bare terminator, and the NUL must not end its line early.
        // That makes 7 bytes with "\n" and 10 with "\r\n".
        for (const std::string& s : {std::string("a\0b", 3), std::string(), std::string("c")})
            EXPECT_EQ(write_line(s.data(), s.size()), FileStatus::ok);
        EXPECT_EQ(close_file(), FileStatus::ok);
        EXPECT_EQ(read_bytes(dir.file("f")), c.expect) << c.name;
        // Both files read back as the same three lines, because read_line strips the CR that the
        // second terminator adds.
        EXPECT_EQ(read_all(dir.file("f")).lines, (std::vector<std::string>{std::string("a\0b", 3), "", "c"})) << c.name;
    }
}

TEST(WriteLine, OpenFailureIsReported) {
    TestEditor t;
    TempDir dir;
    EXPECT_EQ(open_for_write(dir.file("no/such/dir").c_str(), "w"), FileStatus::error);
    EXPECT_EQ(t.last_message(), "Cannot open file for writing");
}

TEST(WriteLine, NewFileNeverOpensWhatIsThere) {
    TestEditor t;
    TempDir dir;
    write_bytes(dir.file("target"), "keep\n");
    ASSERT_EQ(symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    // Here not_found means that the name is already taken. A symbolic link counts as taken and is
    // not followed, so the target's bytes stay as they were.
    EXPECT_EQ(open_new_for_write(dir.file("link").c_str()), FileStatus::not_found);
    EXPECT_EQ(open_new_for_write(dir.file("target").c_str()), FileStatus::not_found);
    EXPECT_EQ(read_bytes(dir.file("target")), "keep\n");
    ASSERT_EQ(open_new_for_write(dir.file("fresh").c_str()), FileStatus::ok);
    struct stat st;
    ASSERT_EQ(stat(dir.file("fresh").c_str(), &st), 0);
    // A new file is readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(close_file(), FileStatus::ok);
}

// Enciphers text under key and returns the result. The cipher carries state from one cipher_text
// call to the next, so the order matters: reset, run the key through, then the text. cipher_text
// works in place, so the key is run through as a copy whose result is dropped.
std::string ciphered(const std::string& key, const std::string& text) {
    char stored[kCryptKeySize];
    store_crypt_key(stored, key.c_str());
    std::string out = text;
    // The state a file starts from is the one the typed key leaves.
    cipher_reset();
    std::string typed = key;
    cipher_text(typed.data(), typed.size());
    cipher_text(out.data(), out.size());
    return out;
}

TEST(Cipher, KnownCiphertextPinsTheConstants) {
    TestEditor t;
    // Fixed once: a change here means files enciphered by earlier versions
    // no longer read back.
    EXPECT_EQ(ciphered("secret", "Hello, world!"), "#)4Pd`I4dv  N");
    char stored[kCryptKeySize];
    store_crypt_key(stored, "secret");
    EXPECT_EQ(std::string(stored), "k\"{&+ ");
}

TEST(Cipher, RoundTripAndWhatItLeavesAlone) {
    TestEditor t;
    std::string text = std::string("tab\there \x01\x7f\x80\xff ") + std::string(1, '\0') + "~ end";
    std::string once = ciphered("key", text);
    ASSERT_EQ(once.size(), text.size());
    // Only bytes 32 to 126 are enciphered, and they stay within that range. Control characters,
    // NUL, DEL and high bytes pass through unchanged.
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126)
            EXPECT_EQ(once[i], text[i]) << i;
        else
            EXPECT_TRUE(once[i] >= 32 && once[i] <= 126) << i;
    }
    EXPECT_NE(once, text);
    // The cipher is its own inverse: a second pass with the same key restores the text.
    EXPECT_EQ(ciphered("key", once), text);
    // A key differing in one letter does not restore the text, yet the bytes outside the printable
    // range still come through untouched.
    std::string other = ciphered("kez", once);
    EXPECT_NE(other, text);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126) {
            EXPECT_EQ(other[i], text[i]) << i;
        }
    }
}

TEST(Cipher, StoredKeyIsNeverTheTypedOne) {
    TestEditor t;
    char stored[kCryptKeySize];
    store_crypt_key(stored, "password");
    EXPECT_STRNE(stored, "password");
    EXPECT_EQ(std::strlen(stored), 8u);
    std::string back = stored;
    // The stored form is undone by running it through the cipher from the reset state, with no key
    // first.
    cipher_reset();
    cipher_text(back.data(), back.size());
    EXPECT_EQ(back, "password");
}

TEST(LineBlocks, BlockLinesAreFreedLikeAnyOther) {
    TestEditor t;
    t.set_text("|\n");
    Buffer* bp = curbp();
    Line* header = bp->header_line;
    // Lengths run from 0 to 299 over and over, about 737,500 bytes of text in all, which takes
    // more than one block. Each line is filled with one letter, chosen by its index.
    for (int i = 0; i < 5000; ++i) {
        Line* lp = line_alloc_in_block(i % 300, 200000);
        ASSERT_NE(lp, nullptr);
        std::memset(lp->text(), 'a' + i % 26, static_cast<size_t>(lp->used));
        lp->prev = header->prev;
        lp->next = header;
        // Links the line in at the end of the circular list. The old last line is reached through
        // header->prev, so this must come before header->prev is overwritten.
        header->prev->next = lp;
        header->prev = lp;
    }
    line_block_finish();
    EXPECT_GT(ed->line_blocks.count, 1);
    // Growing a block line moves it into an allocation of its own.
    Line* second = header->next->next->next;  // after set_text's empty line
    // This is the line made with i = 1: one byte long, holding "b". Three z's inserted at offset 0
    // make it "zzzb".
    ASSERT_EQ(second->used, 1);
    curwp()->pos.dot_line = second;
    curwp()->pos.dot_offset = 0;
    ASSERT_EQ(linsert(3, 'z'), TRUE);
    // Read through the window's dot, since the insertion moved the line and second may no longer
    // point to it.
    EXPECT_EQ(std::string(curwp()->pos.dot_line->text(), 4), "zzzb");
    // Clears the mark the insertion left, so clear_buffer is given an unmodified buffer.
    bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    ASSERT_EQ(clear_buffer(bp), TRUE);
    // Every block is released once its lines are gone, including the one whose line moved out.
    EXPECT_EQ(ed->line_blocks.count, 0);
}

TEST(LineBlocks, OutOfMemoryMakingABlock) {
    TestEditor t;
    // The very next allocation fails, which is the one for the block itself.
    fail_allocation_after(1);
    EXPECT_EQ(line_alloc_in_block(10, 100), nullptr);
    fail_allocation_after(0);
    EXPECT_EQ(t.last_message(), "%%Out of memory");  // as line_alloc writes it
}

}  // namespace
