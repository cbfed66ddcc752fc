#include "edit/motion.h"

#include "core/editor.h"
#include "edit/editing.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

int forward_character(bool f, int n) {
    if (n < 0) return backward_character(f, -n);
    Window* wp = curwp();
    while (n-- > 0) {
        if (wp->dot_offset == wp->dot_line->used) {
            if (wp->dot_line == curbp()->header_line) return FALSE;
            wp->dot_line = wp->dot_line->next;
            wp->dot_offset = 0;
            wp->flags |= Hint::move;
        } else {
            wp->dot_offset++;
        }
    }
    return TRUE;
}

int backward_character(bool f, int n) {
    if (n < 0) return forward_character(f, -n);
    Window* wp = curwp();
    while (n-- > 0) {
        if (wp->dot_offset == 0) {
            Line* prev = wp->dot_line->prev;
            if (prev == curbp()->header_line) return FALSE;
            wp->dot_line = prev;
            wp->dot_offset = prev->used;
            wp->flags |= Hint::move;
        } else {
            wp->dot_offset--;
        }
    }
    return TRUE;
}

namespace {

// The goal column survives a run of vertical motions.
void take_goal_column() {
    if ((ed->core.last_command_flags & CommandFlag::line_motion) == 0)
        ed->motion.goal_column = current_column(false);
    ed->core.this_command_flags |= CommandFlag::line_motion;
}

}  // namespace

int next_line(bool f, int n) {
    if (n < 0) return previous_line(f, -n);
    Window* wp = curwp();
    Line* header = curbp()->header_line;
    if (wp->dot_line == header) return FALSE;
    take_goal_column();
    Line* lp = wp->dot_line;
    while (n-- > 0 && lp != header) lp = lp->next;
    wp->dot_line = lp;
    wp->dot_offset = static_cast<int16_t>(goal_offset(lp));
    wp->flags |= Hint::move;
    return TRUE;
}

int previous_line(bool f, int n) {
    if (n < 0) return next_line(f, -n);
    Window* wp = curwp();
    Line* header = curbp()->header_line;
    if (wp->dot_line->prev == header) return FALSE;
    take_goal_column();
    Line* lp = wp->dot_line;
    while (n-- > 0 && lp->prev != header) lp = lp->prev;
    wp->dot_line = lp;
    wp->dot_offset = static_cast<int16_t>(goal_offset(lp));
    wp->flags |= Hint::move;
    return TRUE;
}

int goal_offset(Line* lp) {
    int col = 0;
    for (int i = 0; i < lp->used; ++i) {
        int next = advance_column(col, static_cast<unsigned char>(lp->at(i)));
        if (next > ed->motion.goal_column) return i;
        col = next;
    }
    return lp->used;
}

int goto_line_number(int n) {
    if (n <= 0) return FALSE;
    Window* wp = curwp();
    wp->dot_line = curbp()->header_line->next;
    wp->dot_offset = 0;
    return next_line(true, n - 1);
}
