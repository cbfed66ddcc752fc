#include "edit/editing.h"

#include "core/command_loop.h"
#include "core/editor.h"
#include "edit/undo.h"
#include "text/buffer.h"
#include "text/kill_ring.h"
#include "text/line.h"
#include "window/window.h"

int advance_column(int col, int c) {
    int hardtab = ed->edit.hardtab;
    if (c == '\t' && hardtab > 0) return col + hardtab - col % hardtab;
    if (ed->display.disphigh && c >= 128) {
        col += 2;
        c -= 128;
    }
    if (c < 0x20 || c == 0x7F) return col + 2;
    return col + 1;
}

int offset_column(Line* lp, int offset) {
    int col = 0;
    for (int i = 0; i < offset; ++i) col = advance_column(col, static_cast<unsigned char>(lp->at(i)));
    return col;
}

int current_column(bool leading_only) {
    Window* wp = curwp();
    Line* lp = wp->dot_line;
    int col = 0;
    for (int i = 0; i < wp->dot_offset; ++i) {
        int c = static_cast<unsigned char>(lp->at(i));
        if (leading_only && c != ' ' && c != '\t') break;
        col = advance_column(col, c);
    }
    return col;
}

int kill_to_end_of_line(bool f, int n) {
    if (curbp()->modes & Mode::view) return refuse_view();

    // The count is found before a new kill is started, so a kill that
    // cannot be made leaves the ring as it was.
    Window* wp = curwp();
    Line* lp = wp->dot_line;
    Line* header = curbp()->header_line;
    long count;
    if (!f) {
        count = lp->used - wp->dot_offset;
        if (count == 0) count = 1;
    } else if (n == 0) {
        count = -wp->dot_offset;
    } else if (n > 0) {
        if (lp == header) return FALSE;
        count = lp->used - wp->dot_offset + 1;
        for (int i = 1; i < n; ++i) {
            lp = lp->next;
            if (lp == header) return FALSE;
            count += lp->used + 1;
        }
    } else {
        count = wp->dot_offset;
        for (long i = 0; i < -static_cast<long>(n); ++i) {
            lp = lp->prev;
            if (lp == header) return FALSE;
            count += lp->used + 1;
        }
        count = -count;
    }

    if ((ed->core.last_command_flags & CommandFlag::kill) == 0) kill_new();
    ed->core.this_command_flags |= CommandFlag::kill;
    record_undo(UndoKind::CPOS, 0, 0);
    return line_delete(count, true);
}
