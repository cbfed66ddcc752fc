#include "window/mouse.h"

#include "core/editor.h"
#include "text/columns.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/screen.h"
#include "window/screen_select.h"
#include "window/window.h"

void locate_screen() {
    const Terminal& t = term();
    int row = ed->input.ypos;
    int col = ed->input.xpos;
    if (t.row_origin <= row && row <= t.row_origin + t.last_row && t.col_origin <= col &&
        col < t.col_origin + t.cols)
        return;
    // Another screen's right edge counts as inside: it is the column where
    // its frame is drawn.
    for (Screen* sp = first_screen()->next; sp != nullptr; sp = sp->next) {
        if (sp->row_origin <= row && row <= sp->row_origin + sp->last_row && sp->col_origin <= col &&
            col <= sp->col_origin + sp->cols) {
            select_screen(sp, false);
            ed->mouse.last_press_row = -1;
            ed->mouse.last_press_col = -1;
            return;
        }
    }
}

Window* window_at_row(int row) {
    if (row < 0) return nullptr;
    int top = 0;
    for (Window* wp = first_window(); wp != nullptr; wp = wp->next) {
        top += wp->rows + 1;
        if (row < top) return wp;
    }
    return nullptr;
}

Line* line_at_row(const Window* wp, int row) {
    int n = row - wp->top_row;
    if (n < 0) return nullptr;
    if (n >= wp->rows + (ed->windows.modeflag ? 0 : 1)) return nullptr;
    Line* header = wp->buffer->header_line;
    Line* lp = wp->top_line;
    for (; n > 0; --n) {
        // Past the header line there is nothing to point at.
        if (lp == header) return nullptr;
        lp = lp->next;
    }
    return lp;
}

int offset_at_column(const Window* wp, const Line* lp, int col) {
    long target = static_cast<long>(col) + wp->pos.first_col;
    // The widths the display draws the characters in (bytes 128 to 159 in
    // their "^!" form with or without $disphigh; in UTF-8 mode either half
    // of a wide character names it, and a combining mark, of no width, is
    // never the one under a column).
    long end = 0;
    for (int i = 0; i < lp->used;) {
        int start = i;
        end = advance_char(lp, &i, static_cast<int>(end));
        if (end > target) return start;
    }
    return lp->used;
}

bool is_mode_line(const Window* wp, int row) {
    return wp != nullptr && row == wp->top_row + wp->rows && ed->windows.modeflag;
}
