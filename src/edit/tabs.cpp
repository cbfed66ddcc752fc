#include "edit/tabs.h"

#include "core/editor.h"
#include "display/message_line.h"
#include "edit/editing.h"
#include "edit/motion.h"
#include "edit/region.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

int counted_columns(const char* text, int used, int offset, int* length) {
    if (!utf8_mode() || static_cast<unsigned char>(text[offset]) < 0x80) {
        *length = 1;
        return 1;
    }
    TextChar ch = char_at(text, used, offset);
    *length = ch.length;
    return char_advance(0, ch, text + offset);
}

int handle_tab(bool, int n) {
    if (n < 0) return FALSE;
    if (n != 1) {
        ed->edit.softtab = n;
        return TRUE;
    }
    int softtab = ed->edit.softtab;
    if (softtab == 0) return linsert(1, '\t');
    return linsert(softtab - current_column(false) % softtab, ' ');
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The tab at the point becomes spaces up to the next tab stop after column
// col; the point stays on the first of them. All the spaces but one go in
// in front of the tab, which then becomes the last space in place: a line
// with no room (or no memory) for them is left as it was, and a position
// after the tab stays in front of its character.
int expand_tab_at_point(int col) {
    Window* wp = curwp();
    int16_t at = wp->pos.dot_offset;
    int hardtab = ed->edit.hardtab;
    int s = linsert(hardtab - col % hardtab - 1, ' ');
    if (s != TRUE) return s;
    // The point is on the tab again, after the spaces just inserted.
    s = replace_char(' ');
    wp->pos.dot_offset = at;
    return s;
}

// Tab stops by counted columns: every tab before has become spaces already.
int detab_line() {
    Window* wp = curwp();
    int col = 0;
    int length = 1;
    for (wp->pos.dot_offset = 0; wp->pos.dot_offset < wp->pos.dot_line->used;
         wp->pos.dot_offset = static_cast<int16_t>(wp->pos.dot_offset + length)) {
        Line* lp = wp->pos.dot_line;
        length = 1;
        if (lp->at(wp->pos.dot_offset) != '\t') {
            col += counted_columns(lp->text(), lp->used, wp->pos.dot_offset, &length);
            continue;
        }
        int s = expand_tab_at_point(col);
        if (s != TRUE) return s;
        ++col;  // the first of the spaces
    }
    return TRUE;
}

int entab_line() {
    Window* wp = curwp();
    int hardtab = ed->edit.hardtab;
    int c = 0;
    int start = -1;  // column where the open run of blanks began
    int length = 1;
    // A run that reaches a tab stop only at the end of the line is left
    // as it is: the line end is checked first. A run holds spaces only, one
    // byte and one column each, so it passes every column up to the stop.
    for (wp->pos.dot_offset = 0; wp->pos.dot_offset < wp->pos.dot_line->used;
         wp->pos.dot_offset = static_cast<int16_t>(wp->pos.dot_offset + length)) {
        if (start >= 0 && c == (start / hardtab + 1) * hardtab) {
            if (c - start > 1) {
                // The line gets shorter, so the tab cannot fail to go in.
                wp->pos.dot_offset = static_cast<int16_t>(wp->pos.dot_offset - (c - start));
                int s = line_delete(c - start, false);
                if (s == TRUE) s = linsert(1, '\t');
                if (s != TRUE) return s;
            }
            start = -1;
        }
        Line* lp = wp->pos.dot_line;
        char ch = lp->at(wp->pos.dot_offset);
        length = 1;
        if (ch == '\t') {
            // By column: after a run became one tab the offsets are behind.
            int s = expand_tab_at_point(c);
            if (s != TRUE) return s;
            if (start < 0) start = c;
            ++c;
        } else if (ch == ' ') {
            if (start < 0) start = c;
            ++c;
        } else {
            start = -1;
            c += counted_columns(lp->text(), lp->used, wp->pos.dot_offset, &length);
        }
    }
    return TRUE;
}

// The blanks go through line_delete like any deletion, so that undo, which
// replays positions, still finds the text the older entries describe.
int trim_line() {
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int end = lp->used;
    while (end > wp->pos.dot_offset && is_blank(lp->at(end - 1))) --end;
    if (end == lp->used) return TRUE;
    int16_t dot = wp->pos.dot_offset;
    wp->pos.dot_offset = static_cast<int16_t>(end);
    int s = line_delete(lp->used - end, false);
    wp->pos.dot_offset = dot;
    return s;
}

// Runs fn on the lines of the region, or with an argument on n lines from
// the point (upward for a negative n).
int for_region_lines(bool f, int n, int (*fn)()) {
    if (curbp()->modes & Mode::view) return refuse_view();
    int count = f ? n : region_lines();
    int step = count < 0 ? -1 : 1;
    if (count < 0) count = -count;
    int s = TRUE;
    while (count-- > 0) {
        s = fn();
        if (s != TRUE) break;
        int moved = step > 0 ? next_line(false, 1) : previous_line(false, 1);
        if (moved != TRUE) break;
    }
    curwp()->pos.dot_offset = 0;
    ed->core.this_command_flags &= ~CommandFlag::line_motion;
    line_changed(Hint::edit);
    return s;
}

}  // namespace

int detab_region(bool f, int n) {
    if (ed->edit.hardtab == 0) return FALSE;
    return for_region_lines(f, n, detab_line);
}

int entab_region(bool f, int n) {
    if (ed->edit.hardtab == 0) return FALSE;
    return for_region_lines(f, n, entab_line);
}

int trim_region(bool f, int n) { return for_region_lines(f, n, trim_line); }
