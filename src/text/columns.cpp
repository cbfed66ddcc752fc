#include "text/columns.h"

#include "core/editor.h"
#include "text/line.h"
#include "window/window.h"

int advance_column(int col, int c) {
    int hardtab = ed->edit.hardtab;
    if (c == '\t' && hardtab > 0) return col + hardtab - col % hardtab;
    if (c >= 128 && (ed->display.disphigh || c <= 0x9F)) {
        col += 2;
        c -= 128;
    }
    if (c < 0x20 || c == 0x7F) return col + 2;
    return col + 1;
}

int offset_column(const Line* lp, int offset) {
    int col = 0;
    for (int i = 0; i < offset; ++i) col = advance_column(col, static_cast<unsigned char>(lp->at(i)));
    return col;
}

int current_column(bool leading_only) {
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int col = 0;
    for (int i = 0; i < wp->pos.dot_offset; ++i) {
        int c = static_cast<unsigned char>(lp->at(i));
        if (leading_only && c != ' ' && c != '\t') break;
        col = advance_column(col, c);
    }
    return col;
}

int move_to_column(int col) {
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int c = 0;
    int i = 0;
    while (c < col && i < lp->used) c = advance_column(c, static_cast<unsigned char>(lp->at(i++)));
    wp->pos.dot_offset = static_cast<int16_t>(i);
    return c >= col ? TRUE : FALSE;
}

void take_goal_column() {
    if ((ed->core.last_command_flags & CommandFlag::line_motion) == 0)
        ed->motion.goal_column = current_column(false);
    ed->core.this_command_flags |= CommandFlag::line_motion;
}

int goal_offset(const Line* lp) {
    int col = 0;
    for (int i = 0; i < lp->used; ++i) {
        int next = advance_column(col, static_cast<unsigned char>(lp->at(i)));
        if (next > ed->motion.goal_column) return i;
        col = next;
    }
    return lp->used;
}
