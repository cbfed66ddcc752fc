#include "edit/editing.h"

#include <cstdlib>
#include <cstring>

#include "core/bindings.h"
#include "core/editor.h"
#include "core/keycode.h"
#include "display/message_line.h"
#include "edit/cmode.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/kill_ring.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

namespace {

bool in_view_mode() { return (curbp()->modes & Mode::view) != 0; }

// A kill-to-end-of-line whose count runs past the buffer kills nothing,
// but a kill after it still adds to the kill before it.
int too_few_lines() {
    ed->core.this_command_flags |= ed->core.last_command_flags & CommandFlag::kill;
    return FALSE;
}

}  // namespace

int replace_char(int c) {
    if (in_view_mode()) return refuse_view();
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    if (wp->pos.dot_offset >= lp->used) return FALSE;
    // In place: the line keeps its length and its address, so a full line
    // takes a replacement too and no position anywhere moves. The entry is
    // made first, at the point, which is the character's position.
    record_undo(UndoKind::REPC, 1, static_cast<unsigned char>(lp->at(wp->pos.dot_offset)));
    lp->at(wp->pos.dot_offset) = static_cast<char>(c);
    line_changed(Hint::edit);
    return TRUE;
}

int insert_char(int n, const char* bytes, int length) {
    if (length == 1 || n <= 0) return linsert(n, static_cast<unsigned char>(bytes[0]));
    for (int i = 0; i < n; ++i) {
        for (int b = 0; b < length; ++b) {
            int s = linsert(1, static_cast<unsigned char>(bytes[b]));
            if (s != TRUE) return s;
        }
    }
    return TRUE;
}

int insert_space(bool f, int n) {
    int s = linsert(n, ' ');
    if (s == TRUE) s = backward_character(f, n);
    return s;
}

int quote(bool, int n) {
    if (in_view_mode()) return refuse_view();
    KeyCode key = read_key();
    if (key & (Key::function | Key::mouse)) {
        if (n < 0) return FALSE;
        char name[16];
        key_name(key, name);
        for (int i = 0; i < n; ++i) {
            int s = line_insert_string(name);
            if (s != TRUE) return s;
        }
        return TRUE;
    }
    // The rest of a multi-byte character is read whatever the count, so
    // that none of its bytes is taken for a command.
    char bytes[4];
    int length = read_char_bytes(key, bytes);
    if (n < 0) return FALSE;
    if (n == 0) return TRUE;
    return insert_char(n, bytes, length);
}

namespace {

// insert-string and overwrite-string: the text, then the count of copies.
int put_string(bool f, int n, const char* prompt, int (*put)(const char*)) {
    if (in_view_mode()) return refuse_view();
    char text[129];
    int s = reply_until(prompt, text, sizeof text, ed->search.sterm);
    if (s != TRUE) return s;
    long count = f ? std::labs(static_cast<long>(n)) : 1;
    while (count-- > 0) {
        s = put(text);
        if (s != TRUE) return s;
    }
    return TRUE;
}

}  // namespace

int istring(bool f, int n) { return put_string(f, n, "String to insert: ", line_insert_string); }

int ovstring(bool f, int n) { return put_string(f, n, "String to overwrite: ", line_overwrite_string); }

int open_line(bool f, int n) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return FALSE;
    if (n == 0) return TRUE;
    for (int i = 0; i < n; ++i) {
        int s = line_split();
        if (s != TRUE) return s;
    }
    return backward_character(f, n);
}

int newline(bool, int n) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return FALSE;
    Buffer* bp = curbp();
    if (n == 1 && (bp->modes & Mode::cmode) && curwp()->pos.dot_line != bp->header_line) {
        TypedInsertion typed;
        return cinsert();
    }
    if ((bp->modes & Mode::wrap) && ed->edit.fillcol > 0 && current_column(false) > ed->edit.fillcol &&
        (bp->modes & Mode::view) == 0)
        execute_hook(&ed->bindings.wraphook, false, 1);
    TypedInsertion typed;
    for (int i = 0; i < n; ++i) {
        int s = line_split();
        if (s != TRUE) return s;
    }
    return TRUE;
}

int newline_and_indent(bool, int n) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return FALSE;
    int hardtab = ed->edit.hardtab;
    while (n-- > 0) {
        Line* lp = curwp()->pos.dot_line;
        int indent = 0;
        for (int i = 0; i < lp->used; ++i) {
            char c = lp->at(i);
            if (c == ' ')
                ++indent;
            else if (c == '\t' && hardtab > 0)
                indent += hardtab - indent % hardtab;
            else
                break;
        }
        if (line_split() != TRUE) return FALSE;
        int tabs = hardtab > 0 ? indent / hardtab : 0;
        int spaces = hardtab > 0 ? indent % hardtab : indent;
        if (linsert(tabs, '\t') != TRUE || linsert(spaces, ' ') != TRUE) return FALSE;
    }
    return TRUE;
}

int delete_blank_lines(bool, int) {
    if (in_view_mode()) return refuse_view();
    Window* wp = curwp();
    Line* header = curbp()->header_line;
    // At the end of the buffer the run, if any, is the one that ends the text.
    Line* lp = wp->pos.dot_line == header ? header->prev : wp->pos.dot_line;
    if (lp == header) return TRUE;
    if (lp->used == 0)
        while (lp->prev != header && lp->prev->used == 0) lp = lp->prev;
    long count = 0;
    for (Line* next = lp->next; next != header && next->used == 0; next = next->next) ++count;
    if (count == 0) return TRUE;
    wp->pos.dot_line = lp->next;
    wp->pos.dot_offset = 0;
    return line_delete(count, false);
}

namespace {

// The bytes the n characters after the point take, a line break counting
// one; past the end of the buffer each missing character counts one, so
// that line_delete meets the end just as it does outside UTF-8 mode.
long bytes_of_next_chars(long n) {
    const Window* wp = curwp();
    const Line* header = curbp()->header_line;
    const Line* lp = wp->pos.dot_line;
    int offset = wp->pos.dot_offset;
    long bytes = 0;
    for (; n > 0; --n) {
        if (lp == header) return bytes + n;
        if (offset == lp->used) {
            lp = lp->next;
            offset = 0;
            ++bytes;
        } else {
            int next = next_char_offset(lp->text(), lp->used, offset);
            bytes += next - offset;
            offset = next;
        }
    }
    return bytes;
}

// The bytes from (lp, offset) forward to (end, end_offset), a line break
// counting one.
long bytes_between(const Line* lp, int offset, const Line* end, int end_offset) {
    long bytes = 0;
    for (; lp != end; lp = lp->next) {
        bytes += lp->used - offset + 1;
        offset = 0;
    }
    return bytes + end_offset - offset;
}

}  // namespace

int delete_next_character(bool f, int n) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return delete_previous_character(f, -n);
    if (f) kill_start();
    return line_delete(utf8_mode() ? bytes_of_next_chars(n) : n, f);
}

int delete_previous_character(bool f, int n) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return delete_next_character(f, -n);
    if (f) kill_start();
    record_undo(UndoKind::CPOS, 0, 0);
    const Window* wp = curwp();
    const Line* from = wp->pos.dot_line;
    int from_offset = wp->pos.dot_offset;
    int s = backward_character(f, n);
    if (s != TRUE) return s;
    // The characters stepped over, whatever their length in bytes.
    return line_delete(utf8_mode() ? bytes_between(wp->pos.dot_line, wp->pos.dot_offset, from, from_offset) : n, f);
}

int kill_to_end_of_line(bool f, int n) {
    if (in_view_mode()) return refuse_view();

    // The count is found before a new kill is started, so a kill that
    // cannot be made leaves the ring as it was.
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    Line* header = curbp()->header_line;
    long count;
    if (!f) {
        count = lp->used - wp->pos.dot_offset;
        if (count == 0) count = 1;
    } else if (n == 0) {
        count = -wp->pos.dot_offset;
    } else if (n > 0) {
        if (lp == header) return too_few_lines();
        count = lp->used - wp->pos.dot_offset + 1;
        for (int i = 1; i < n; ++i) {
            lp = lp->next;
            if (lp == header) return too_few_lines();
            count += lp->used + 1;
        }
    } else {
        count = wp->pos.dot_offset;
        for (long i = 0; i < -static_cast<long>(n); ++i) {
            lp = lp->prev;
            if (lp == header) return too_few_lines();
            count += lp->used + 1;
        }
        count = -count;
    }

    kill_start();
    record_undo(UndoKind::CPOS, 0, 0);
    return line_delete(count, true);
}

int transpose_characters(bool, int) {
    if (in_view_mode()) return refuse_view();
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int16_t dot = wp->pos.dot_offset;
    if (dot == 0) return FALSE;
    // At the end of a line the two characters before the point change
    // places, elsewhere the one before it and the one under it.
    const char* text = lp->text();
    int second = dot == lp->used ? prev_char_offset(text, lp->used, dot) : dot;
    if (second == 0) return FALSE;
    int first = prev_char_offset(text, lp->used, second);
    int end = next_char_offset(text, lp->used, second);
    // The two characters take the same bytes between them either way, so
    // the swap is made in place, byte by byte, each byte replaced recorded
    // at its own position (a character of one byte is one entry): the
    // line keeps its length, and one undo takes the whole swap back.
    char swapped[8];
    int second_length = end - second;
    std::memcpy(swapped, text + second, static_cast<size_t>(second_length));
    std::memcpy(swapped + second_length, text + first, static_cast<size_t>(second - first));
    int s = TRUE;
    for (int i = first; i < end && s == TRUE; ++i) {
        wp->pos.dot_offset = static_cast<int16_t>(i);
        s = replace_char(static_cast<unsigned char>(swapped[i - first]));
    }
    // The point stays where it was, between the two characters or after
    // both. With characters of different lengths the boundary between them
    // moves, and every position on it moves with it rather than be left
    // inside a character.
    wp->pos.dot_offset = dot;
    int boundary = first + second_length;
    if (boundary != second) {
        for_each_current_position([&](Line*& line, int16_t& offset, PositionKind) {
            if (line == lp && offset == second) offset = static_cast<int16_t>(boundary);
        });
    }
    return s;
}

int buffer_position(bool, int) {
    Window* wp = curwp();
    Buffer* bp = curbp();
    Line* header = bp->header_line;
    long lines = 0, dot_line = 0, chars = 0, dot_char = 0;
    for (Line* lp = header->next; lp != header; lp = lp->next) {
        if (lp == wp->pos.dot_line) {
            dot_line = lines + 1;
            dot_char = chars + wp->pos.dot_offset;
        }
        ++lines;
        chars += lp->used + 1;
    }
    if (wp->pos.dot_line == header) {
        dot_line = lines + 1;
        dot_char = chars;
    }
    Line* lp = wp->pos.dot_line;
    // In UTF-8 mode the character under the point is reported by its code
    // point (a stray byte by its value); the Char counts stay bytes.
    int here = 13;
    if (wp->pos.dot_offset < lp->used)
        here = utf8_mode() ? char_at(lp->text(), lp->used, wp->pos.dot_offset).code
                           : static_cast<unsigned char>(lp->at(wp->pos.dot_offset));
    int percent = chars > 0 ? static_cast<int>(dot_char * 100 / chars) : 0;
    write_message("Line %D/%D Col %d/%d Char %D/%D (%d%%) char = 0x%x", dot_line, lines + 1, current_column(false),
                  offset_column(lp, lp->used), dot_char, chars, percent, here);
    return TRUE;
}
