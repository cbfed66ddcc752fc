#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>

#include "core/bindings.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "edit/undo.h"
#include "file/cipher.h"
#include "file/file_commands.h"
#include "file/file_layer.h"
#include "file/file_names.h"
#include "input/reply.h"
#include "term/directory.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/line.h"
#include "text/line_block.h"
#include "window/screen.h"
#include "window/screen_select.h"
#include "window/window.h"

namespace {

constexpr int kBufferReplySize = kBufferNameMax + 1;
constexpr int kDirectoryReplySize = 127;

// Copies a file name whole; a name that does not fit is refused with a
// message (false), since its first characters name some other file.
bool copy_file_name(char* dest, const char* src) {
    size_t n = std::strlen(src);
    if (n >= static_cast<size_t>(kFileNameSize)) {
        write_message("%%File name too long");
        return false;
    }
    std::memcpy(dest, src, n + 1);
    return true;
}

// True only when the file is known not to be there: any other failure to
// reach it (no permission, a loop of links, ...) leaves an existing file
// possible.
bool file_missing(const char* path) {
    struct stat st;
    if (::stat(path, &st) == 0) return false;
    return errno == ENOENT || errno == ENOTDIR;
}

const char* plural(long n) { return n > 1 ? "s" : ""; }

// What a read left behind, for the summary.
struct ReadResult {
    FileStatus status = FileStatus::ok;
    long lines = 0;
    bool split = false;  // a line too long for one Line went into several
};

// Reads the open file's lines, linking each after `after` (which then moves
// onto it). A line longer than a Line can hold comes from the file layer
// in several pieces and becomes that many lines.
ReadResult read_lines(Line*& after) {
    ReadResult r;
    size_t length = 0;
    const char* text = nullptr;
    // Each line is copied once, from where the file layer holds it into
    // its Line.
    while ((r.status = read_line_view(&text, &length)) == FileStatus::ok) {
        if (line_continues()) r.split = true;
        // How much text is still to come only matters when a new block is
        // to be made.
        Line* lp = line_carve(static_cast<int>(length));
        if (lp == nullptr) lp = line_alloc_in_block(static_cast<int>(length), file_bytes_left() + length);
        if (lp == nullptr) {
            r.status = FileStatus::no_memory;
            break;
        }
        std::memcpy(lp->text(), text, length);
        lines_relinked();
        lp->prev = after;
        lp->next = after->next;
        after->next->prev = lp;
        after->next = lp;
        after = lp;
        ++r.lines;
    }
    line_block_finish();
    return r;
}

// The lines first..end (not included), just linked in, as one inserted
// string, so that undo takes them out again and the older entries, whose
// line numbers count them, still apply. A text too long for an entry
// leaves the older ones pointing at the wrong lines: they go.
void record_inserted_lines(Line* first, Line* end) {
    if (first == end) return;
    long count = 0;
    for (Line* lp = first; lp != end && count <= INT32_MAX; lp = lp->next) count += lp->used + 1L;
    if (count > INT32_MAX) {
        free_undos(curbp());
        return;
    }
    Window* wp = curwp();
    Positions saved = wp->pos;
    wp->pos.dot_line = first;
    wp->pos.dot_offset = 0;
    record_undo(UndoKind::ISTR, count, 0);
    wp->pos = saved;
}

// "[I/O ERROR, Read 3 lines]" and its kin; true when the text is not the
// whole file (the buffer is then marked truncated).
bool write_summary(const ReadResult& r, const char* verb) {
    const char* prefix = "";
    if (r.status == FileStatus::error) prefix = "I/O ERROR, ";
    if (r.status == FileStatus::no_memory) prefix = "OUT OF MEMORY, ";
    write_message("[%s%s%s %D line%s]", prefix, r.split ? "LONG LINES SPLIT, " : "", verb, r.lines, plural(r.lines));
    return r.split || r.status == FileStatus::error || r.status == FileStatus::no_memory;
}

bool refused_when_restricted() { return ed->core.restricted; }

// The reply of a file-name prompt, copied; false when aborted or empty.
bool ask_file_name(const char* prompt, char* dest) {
    const char* name = prompt_file_name(prompt);
    if (name == nullptr || name[0] == '\0') return false;
    return copy_file_name(dest, name);
}

}  // namespace

void file_key_close() {
    if (term().key_close != nullptr) term().key_close();
}

void file_key_open() {
    if (term().key_open != nullptr) term().key_open();
}

int readin(const char* file_name) {
    char fname[kFileNameSize];
    if (!copy_file_name(fname, file_name)) return FALSE;
    Buffer* bp = curbp();
    int s = clear_buffer(bp);
    if (s != TRUE) return s;
    // The buffer is about to hold this file alone: whatever it held before,
    // cut short or not, is gone.
    bp->flags &= static_cast<uint8_t>(~(BufferFlag::invisible | BufferFlag::changed | BufferFlag::truncated));
    copy_file_name(bp->file_name, fname);
    execute_hook(&ed->bindings.readhook, false, 1);
    s = cipher_prime();
    if (s != TRUE) return s;
    file_key_close();

    ReadResult r;
    if (open_for_read(fname) == FileStatus::not_found) {
        r.status = FileStatus::not_found;
        if (file_missing(fname)) {
            write_message("[New file]");
        } else {
            // The file is there but its text is not in the buffer: a save
            // must ask before putting the empty buffer in its place.
            write_message("%%Cannot read file");
            bp->flags |= BufferFlag::truncated;
        }
    } else {
        write_message("[Reading file]");
        Line* after = bp->header_line->prev;
        r = read_lines(after);
        close_file();
        if (r.status != FileStatus::error && ::access(fname, W_OK) != 0) bp->modes |= Mode::view;
        if (write_summary(r, "Read")) bp->flags |= BufferFlag::truncated;
    }
    file_key_open();

    Line* first = bp->header_line->next;
    for (Window* wp = first_window(); wp != nullptr; wp = wp->next) {
        if (wp->buffer != bp) continue;
        wp->top_line = first;
        wp->pos.reset(first);
        wp->flags |= Hint::mode | Hint::hard;
    }
    return (r.status == FileStatus::not_found || r.status == FileStatus::error) ? FALSE : TRUE;
}

int ifile(const char* file_name) {
    char fname[kFileNameSize];
    if (!copy_file_name(fname, file_name)) return FALSE;
    Buffer* bp = curbp();
    Window* wp = curwp();
    if (open_for_read(fname) == FileStatus::not_found) {
        if (file_missing(fname))
            write_message("[No such file]");
        else
            write_message("%%Cannot read file");
        return FALSE;
    }
    // Only once the file is there: a missing file changes nothing.
    bp->flags |= BufferFlag::changed;
    bp->flags &= static_cast<uint8_t>(~BufferFlag::invisible);
    write_message("[Inserting file]");
    int s = cipher_prime();
    if (s != TRUE) {
        close_file();
        return s;
    }

    Line* held = wp->pos.dot_line;  // the line that held point stays below the new lines
    Line* before = held->prev;
    Line* after = before;
    ReadResult r = read_lines(after);
    close_file();
    if (write_summary(r, "Inserted")) bp->flags |= BufferFlag::truncated;
    record_inserted_lines(before->next, held);

    wp->flags |= Hint::mode | Hint::hard;
    // The point and the marks on the line that held it go to its start.
    wp->pos.dot_line = held;
    wp->pos.for_each([&](Line*& line, int16_t& offset, bool) {
        if (line == held) offset = 0;
    });
    bp->pos = wp->pos;
    return r.status == FileStatus::error ? FALSE : TRUE;
}

int getfile(const char* file_name) {
    char fname[kFileNameSize];
    if (!copy_file_name(fname, file_name)) return FALSE;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) {
        if ((bp->flags & BufferFlag::invisible) || std::strcmp(bp->file_name, fname) != 0) continue;
        switch_buffer(bp);
        Window* wp = curwp();
        Line* lp = wp->pos.dot_line;
        for (int i = wp->rows / 2; i > 0 && lp->prev != bp->header_line; --i) lp = lp->prev;
        wp->top_line = lp;
        wp->flags |= Hint::mode | Hint::hard;
        write_message("[Old buffer]");
        return TRUE;
    }

    char bname[kBufferNameMax + 1];
    buffer_name_from_path(fname, bname);
    while (find_buffer(bname, false, 0) != nullptr) {
        make_name_unique(bname);
        if (ed->input.from_command_line) break;
        char prompt[kBufferNameMax + 20];
        std::snprintf(prompt, sizeof prompt, "Buffer name[%s]: ", bname);
        char answer[kBufferReplySize];
        int s = reply(prompt, answer, kBufferReplySize);
        if (s == ABORT) return ABORT;
        if (s == FALSE) {
            buffer_name_from_path(fname, bname);
            make_name_unique(bname);
            break;
        }
        std::snprintf(bname, sizeof bname, "%s", answer);
    }

    Buffer* bp = find_buffer(bname, true, 0);
    if (bp == nullptr) {
        write_message("Cannot create buffer");
        return FALSE;
    }
    if (ed->files.newscreen) {
        Screen* sp = find_screen_by_name(bname);
        if (sp == nullptr) sp = create_screen(bname, bp);
        if (sp != nullptr) select_screen(sp, false);
    }
    switch_buffer(bp);
    return readin(fname);
}

int read_file(bool, int) {
    if (refused_when_restricted()) return refuse_restricted();
    char fname[kFileNameSize];
    if (!ask_file_name("Read file", fname)) return FALSE;
    return readin(fname);
}

int insert_file(bool, int) {
    if (refused_when_restricted()) return refuse_restricted();
    if (curbp()->modes & Mode::view) return refuse_view();
    char fname[kFileNameSize];
    if (!ask_file_name("Insert file", fname)) return FALSE;
    bool yankflag = ed->kill.yankflag;
    Line* held = curwp()->pos.dot_line;
    Line* before = held->prev;
    int s = ifile(fname);
    // Only an insertion moves the point: a file that could not be read
    // leaves it where it was.
    if (yankflag && (s == TRUE || before->next != held)) {
        curwp()->pos.dot_line = before->next;
        curwp()->pos.dot_offset = 0;
    }
    return s;
}

int find_file(bool, int) {
    if (refused_when_restricted()) return refuse_restricted();
    char fname[kFileNameSize];
    if (!ask_file_name("Find file", fname)) return FALSE;
    return getfile(fname);
}

int view_file(bool, int) {
    if (refused_when_restricted()) return refuse_restricted();
    char fname[kFileNameSize];
    if (!ask_file_name("View file", fname)) return FALSE;
    int s = getfile(fname);
    if (s == TRUE) {
        curwp()->buffer->modes |= Mode::view;
        mark_mode_lines();
    }
    return s;
}

int write_file(bool, int) {
    if (refused_when_restricted()) return refuse_restricted();
    char fname[kFileNameSize];
    if (!ask_file_name("Write file: ", fname)) return FALSE;
    int s = writeout(fname, "w");
    if (s == TRUE) {
        copy_file_name(curbp()->file_name, fname);
        curbp()->flags &= static_cast<uint8_t>(~BufferFlag::changed);
        mark_mode_lines();
    }
    return s;
}

int append_file(bool, int) {
    if (refused_when_restricted()) return refuse_restricted();
    char fname[kFileNameSize];
    if (!ask_file_name("Append file: ", fname)) return FALSE;
    int s = writeout(fname, "a");
    if (s == TRUE) {
        curbp()->flags &= static_cast<uint8_t>(~BufferFlag::changed);
        mark_mode_lines();
    }
    return s;
}

int save_file(bool, int) {
    Buffer* bp = curbp();
    if (bp->modes & Mode::view) return refuse_view();
    if ((bp->flags & BufferFlag::changed) == 0) return TRUE;
    if (bp->file_name[0] == '\0') {
        write_message("No file name");
        return FALSE;
    }
    if ((bp->flags & BufferFlag::truncated) && mlyesno("Truncated file..write it out") != TRUE) {
        write_message("[Aborted]");
        return FALSE;
    }
    if ((bp->flags & BufferFlag::narrowed) && mlyesno("Narrowed Buffer..write it out") != TRUE) {
        write_message("[Aborted]");
        return FALSE;
    }
    char fname[kFileNameSize];
    if (!copy_file_name(fname, bp->file_name)) return FALSE;
    int s = writeout(fname, "w");
    if (s == TRUE) {
        bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
        mark_mode_lines();
    }
    return s;
}

int filename(bool, int) {
    if (refused_when_restricted()) return refuse_restricted();
    char fname[kFileNameSize];
    int s = reply("Name: ", fname, kFileNameSize);
    if (s == ABORT) return ABORT;
    Buffer* bp = curbp();
    if (s == FALSE) fname[0] = '\0';
    if (!copy_file_name(bp->file_name, fname)) return FALSE;
    mark_mode_lines();
    bp->modes &= ~Mode::view;
    return TRUE;
}

int showfiles(bool, int) {
    char dir[kDirectoryReplySize];
    int s = reply("Directory to show: ", dir, kDirectoryReplySize);
    if (s == ABORT) return ABORT;
    if (s == FALSE) dir[0] = '\0';
    // The scan lists the directory part of what it is given: a directory
    // typed without its final "/" is still the directory meant. Anything
    // else is a prefix, "dir/on" the entries of dir that start with "on".
    size_t n = std::strlen(dir);
    struct stat st;
    if (n > 0 && dir[n - 1] != '/' && n + 1 < sizeof dir && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) {
        dir[n] = '/';
        dir[n + 1] = '\0';
        ++n;
    }
    Buffer* list = find_buffer("File List", true, BufferFlag::invisible);
    if (list == nullptr || clear_buffer(list) != TRUE) {
        write_message("Can not display file list");
        return FALSE;
    }
    write_message("[Building File List]");
    for (const char* entry = first_file(dir); entry != nullptr; entry = next_file()) {
        if (std::strncmp(entry, dir, n) != 0) continue;
        if (line_append(list, entry) != TRUE) return FALSE;
    }
    show_list_buffer(list);
    erase_message_line();
    return TRUE;
}
