#include "edit/editing.h"

#include <cstdlib>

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

int insert_space(bool f, int n) {
    int s = linsert(n, ' ');
    if (s == TRUE) s = backward_character(f, n);
    return s;
}

int quote(bool, int n) {
    if (in_view_mode()) return refuse_view();
    KeyCode key = read_key();
    if (n < 0) return FALSE;
    if (n == 0) return TRUE;
    if (key & (Key::function | Key::mouse)) {
        char name[16];
        key_name(key, name);
        for (int i = 0; i < n; ++i) {
            int s = line_insert_string(name);
            if (s != TRUE) return s;
        }
        return TRUE;
    }
    return linsert(n, key_to_char(key));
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

int delete_next_character(bool f, int n) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return delete_previous_character(f, -n);
    if (f) kill_start();
    return line_delete(n, f);
}

int delete_previous_character(bool f, int n) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return delete_next_character(f, -n);
    if (f) kill_start();
    record_undo(UndoKind::CPOS, 0, 0);
    int s = backward_character(f, n);
    if (s != TRUE) return s;
    return line_delete(n, f);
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
    // At the end of a line the two characters before the point change
    // places, elsewhere the one before it and the one under it.
    int first = dot == lp->used ? dot - 2 : dot - 1;
    if (dot == 0 || first < 0) return FALSE;
    int a = static_cast<unsigned char>(lp->at(first));
    int b = static_cast<unsigned char>(lp->at(first + 1));
    // Each replacement is recorded at its own character, and marks the
    // line changed.
    wp->pos.dot_offset = static_cast<int16_t>(first);
    int s = replace_char(b);
    wp->pos.dot_offset = static_cast<int16_t>(first + 1);
    if (s == TRUE) s = replace_char(a);
    wp->pos.dot_offset = dot;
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
    int here = wp->pos.dot_offset < lp->used ? static_cast<unsigned char>(lp->at(wp->pos.dot_offset)) : 13;
    int percent = chars > 0 ? static_cast<int>(dot_char * 100 / chars) : 0;
    write_message("Line %D/%D Col %d/%d Char %D/%D (%d%%) char = 0x%x", dot_line, lines + 1, current_column(false),
                  offset_column(lp, lp->used), dot_char, chars, percent, here);
    return TRUE;
}
