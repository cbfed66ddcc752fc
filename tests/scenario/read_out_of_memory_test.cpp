// Reading or inserting a file when memory runs out part of the way through:
// the lines read so far stay, whole and in order; the summary says the read
// was cut short and the buffer is marked truncated, so that a later save
// asks before putting the part in place of the whole file; and nothing the
// read took (its line buffer, its descriptor, its line blocks) is left
// behind.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file/file_commands.h"
#include "heap_in_use.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "temp_dir.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_block.h"
#include "window/window.h"


namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Forty short lines, one too long for the reader's first line buffer (it
// must grow to take it), then ten short lines.
std::vector<std::string> long_line_file() {
    std::vector<std::string> lines;
    char text[32];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(text, sizeof text, "before %02d", i);
        lines.emplace_back(text);
    }
    lines.emplace_back(300, 'L');
    for (int i = 0; i < 10; ++i) {
        std::snprintf(text, sizeof text, "after %02d", i);
        lines.emplace_back(text);
    }
    return lines;
}

// About 1.8 MB of numbered lines: more than one block of lines holds, so
// the reader must make new blocks part of the way through.
std::vector<std::string> big_file() {
    std::vector<std::string> lines;
    char text[16];
    for (int i = 0; i < 30000; ++i) {
        std::snprintf(text, sizeof text, "%05d", i);
        lines.push_back(text + std::string(55, 'z'));
    }
    return lines;
}

enum class How { read, insert };

// The lines from lp on that equal want's from its first, one after
// another; lp is left on the first line that does not.
long matching_lines(Line*& lp, const Line* header, const std::vector<std::string>& want) {
    long n = 0;
    while (lp != header && n < static_cast<long>(want.size()) &&
           static_cast<size_t>(lp->used) == want[static_cast<size_t>(n)].size() &&
           std::memcmp(lp->text(), want[static_cast<size_t>(n)].data(), want[static_cast<size_t>(n)].size()) == 0) {
        ++n;
        lp = lp->next;
    }
    return n;
}

bool line_is(const Line* lp, const char* text) {
    return static_cast<size_t>(lp->used) == std::strlen(text) && std::memcmp(lp->text(), text, std::strlen(text)) == 0;
}

// What one read with the n-th allocation failing left behind.
struct Outcome {
    bool out_of_memory = false;  // the summary says so
    long lines = -1;             // lines of the file in the buffer; -1: the buffer is not the file's first lines
    bool summary_right = false;  // the summary is the one for `lines`
    bool point_right = false;    // read: on the first line; insert: on the line that held it
    bool truncated = false;
    bool changed = false;
    bool file_closed = false;    // the descriptor and the line buffer are given back
    int blocks_left = -1;        // line blocks still held once the buffer is cleared
    long heap_before = -1, heap_after = -1;
};

// Reads the file at path, whose lines are `file` (or inserts it between
// "top" and "bottom", the point on "bottom"), with the n-th allocation from
// the start of the read failing. Between the two heap counts only the
// editor allocates: what is looked at is noted in plain values.
Outcome read_failing(How how, const std::string& path, const std::vector<std::string>& file, long n, bool persist) {
    TestEditor t;
    // No undo history: the reclaimer would give it back and the failure
    // would never reach the reader.
    ed->undo.undoflag = false;
    Outcome o;
    o.heap_before = heap_in_use();
    if (how == How::insert) t.set_text("top\n|bottom\n");
    fail_allocation_after(n, persist);
    if (how == How::read)
        (void)readin(path.c_str());
    else
        (void)ifile(path.c_str());
    fail_allocation_after(0);

    Buffer* bp = curbp();
    const Line* header = bp->header_line;
    Line* lp = header->next;
    bool shape = true;
    if (how == How::insert) {
        shape = lp != header && line_is(lp, "top");
        if (shape) lp = lp->next;
    }
    long count = matching_lines(lp, header, file);
    Line* stop = lp;  // the header after a read; "bottom" after an insertion
    if (how == How::insert) shape = shape && stop != header && line_is(stop, "bottom") && stop->next == header;
    if (how == How::read) shape = shape && stop == header;
    o.lines = shape ? count : -1;
    o.point_right = how == How::read ? curwp()->pos.dot_line == header->next && curwp()->pos.dot_offset == 0
                                     : curwp()->pos.dot_line == stop && curwp()->pos.dot_offset == 0;
    o.truncated = (bp->flags & BufferFlag::truncated) != 0;
    o.changed = (bp->flags & BufferFlag::changed) != 0;
    o.file_closed = ed->files.read_fd < 0 && ed->files.line_buffer == nullptr;
    char message[kLastMessageSize];
    std::memcpy(message, ed->display.last_message, sizeof message);

    bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    (void)clear_buffer(bp);
    o.blocks_left = ed->line_blocks.count;
    line_block_free_all();
    o.heap_after = heap_in_use();

    const char* verb = how == How::read ? "Read" : "Inserted";
    o.out_of_memory = std::strncmp(message, "[OUT OF MEMORY, ", 16) == 0;
    std::string want = std::string("[") + (o.out_of_memory ? "OUT OF MEMORY, " : "") + verb + " " +
                       std::to_string(o.lines) + (o.lines > 1 ? " lines]" : " line]");
    o.summary_right = want == message;
    return o;
}

struct ReadCase {
    const char* name;
    How how;
    std::vector<std::string> (*file)();
    bool persist;
    long cut_at;  // lines kept when one failure cuts the read; -1: some part, neither none nor all
};

// Every allocation of the read is made to fail in turn, until one late
// enough lets the whole file in.
TEST(ReadOutOfMemory, KeepsTheLinesReadAndMarksTheBufferTruncated) {
    const ReadCase cases[] = {
        {"read_line_buffer_cannot_grow", How::read, long_line_file, false, 40},
        {"read_line_buffer_cannot_grow_persisting", How::read, long_line_file, true, 40},
        {"read_no_second_block", How::read, big_file, false, -1},
        {"read_no_second_block_persisting", How::read, big_file, true, -1},
        {"insert_line_buffer_cannot_grow", How::insert, long_line_file, false, 40},
        {"insert_line_buffer_cannot_grow_persisting", How::insert, long_line_file, true, 40},
        {"insert_no_second_block", How::insert, big_file, false, -1},
        {"insert_no_second_block_persisting", How::insert, big_file, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::vector<std::string> file = c.file();
        const long total = static_cast<long>(file.size());
        const std::string path = dir.file("data.txt");
        write_bytes(path, joined(file));

        bool cut_seen = false;
        bool whole = false;
        for (long n = 1; n <= 64 && !whole; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
            Outcome o = read_failing(c.how, path, file, n, c.persist);
            whole = !o.out_of_memory;
            EXPECT_TRUE(o.summary_right);
            EXPECT_TRUE(o.point_right);
            EXPECT_TRUE(o.file_closed);
            EXPECT_EQ(o.blocks_left, 0) << "a block is held for lines that are gone";
            if (o.heap_before >= 0) {
                EXPECT_EQ(o.heap_after, o.heap_before) << "heap bytes left behind";
            }
            EXPECT_EQ(o.changed, c.how == How::insert);
            if (whole) {
                EXPECT_EQ(o.lines, total);
                EXPECT_FALSE(o.truncated);
                break;
            }
            ASSERT_GE(o.lines, 0) << "the buffer is not the file's first lines";
            EXPECT_LT(o.lines, total);
            EXPECT_TRUE(o.truncated);
            if (c.cut_at >= 0 ? o.lines == c.cut_at : (o.lines > 0 && o.lines < total)) cut_seen = true;
        }
        EXPECT_TRUE(whole) << "no allocation late enough to read the whole file";
        EXPECT_TRUE(cut_seen) << "no failure cut the read part of the way";
    }
}

// The first failure that cuts the read part of the way (not before its
// first line), for the save question below.
long first_partial_cut(How how, const std::string& path, const std::vector<std::string>& file) {
    for (long n = 1; n <= 64; ++n) {
        Outcome o = read_failing(how, path, file, n, false);
        if (!o.out_of_memory) break;
        if (o.lines > 0) return n;
    }
    return 0;
}

// A file read short must not silently replace the whole one on disk.
TEST(ReadOutOfMemory, SavingTheTruncatedBufferAsksFirst) {
    const struct {
        const char* name;
        How how;
        std::vector<std::string> (*file)();
        bool persist;
    } cases[] = {
        {"read_line_buffer_cannot_grow", How::read, long_line_file, false},
        {"read_no_second_block_persisting", How::read, big_file, true},
        {"insert_line_buffer_cannot_grow", How::insert, long_line_file, false},
        {"insert_no_second_block_persisting", How::insert, big_file, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::vector<std::string> file = c.file();
        const std::string path = dir.file("data.txt");
        write_bytes(path, joined(file));
        long n = first_partial_cut(c.how, path, file);
        ASSERT_GT(n, 0);

        // The file a save would replace: the one read, or the one the
        // buffer that took the insertion belongs to.
        std::string target = path;
        TestEditor t;
        ed->undo.undoflag = false;
        if (c.how == How::insert) {
            target = dir.file("doc.txt");
            write_bytes(target, "top\nbottom\n");
            t.set_text("top\n|bottom\n");
            std::snprintf(curbp()->file_name, kFileNameSize, "%s", target.c_str());
        }
        const std::string on_disk = read_bytes(target);
        fail_allocation_after(n, c.persist);
        if (c.how == How::read)
            (void)readin(path.c_str());
        else
            (void)ifile(path.c_str());
        fail_allocation_after(0);
        ASSERT_NE(curbp()->flags & BufferFlag::truncated, 0);

        KeyReadRecorder recorder(t);
        t.type("x ^X^S n");
        std::vector<std::string> rows = recorder.message_rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().rfind("Truncated file..write it out", 0), 0u) << rows.back();
        EXPECT_EQ(t.last_message(), "[Aborted]");
        EXPECT_EQ(read_bytes(target), on_disk);
        EXPECT_NE(curbp()->flags & BufferFlag::changed, 0);
        EXPECT_EQ(dir.entries(), (c.how == How::read ? std::vector<std::string>{"data.txt"}
                                                     : std::vector<std::string>{"data.txt", "doc.txt"}));
    }
}

}  // namespace
