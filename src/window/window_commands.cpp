#include "window/window_commands.h"

#include <algorithm>
#include <climits>

#include "core/editor.h"
#include "display/message_line.h"
#include "edit/motion.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// A count negated, without the overflow of the most negative int.
int negated(int n) { return n == INT_MIN ? INT_MAX : -n; }

// Text rows the window that gives rows up must keep.
int fewest_rows() { return ed->windows.modeflag ? 1 : 0; }

Window* window_above(const Window* wp) {
    Window* above = nullptr;
    for (Window* w = first_window(); w != wp; w = w->next) above = w;
    return above;
}

Window* bottom_window() {
    Window* w = first_window();
    while (w->next != nullptr) w = w->next;
    return w;
}

// Moves a top line n lines towards the end (n < 0: the start) of its
// buffer, stopping on the header line going forward and on the first line
// going back.
Line* moved_line(Line* lp, const Buffer* bp, long n) {
    Line* header = bp->header_line;
    for (; n > 0 && lp != header; --n) lp = lp->next;
    for (; n < 0 && lp->prev != header; ++n) lp = lp->prev;
    return lp;
}

// The border between the current window and its neighbour moves so that
// the current window gains delta rows (loses them for a negative delta).
int move_border(long delta, bool growing) {
    Window* cur = curwp();
    if (cur == first_window() && cur->next == nullptr) {
        write_message("Only one window");
        return FALSE;
    }
    Window* neighbour = cur->next != nullptr ? cur->next : window_above(cur);
    const Window* giver = growing ? neighbour : cur;
    long magnitude = delta < 0 ? -delta : delta;
    if (giver->rows - magnitude < fewest_rows()) {
        write_message("Impossible change");
        return FALSE;
    }
    if (neighbour == cur->next) {
        // The neighbour's top edge moves; its text stays where it is.
        neighbour->top_row = static_cast<int16_t>(neighbour->top_row + delta);
        neighbour->top_line = moved_line(neighbour->top_line, neighbour->buffer, delta);
    } else {
        cur->top_row = static_cast<int16_t>(cur->top_row - delta);
        cur->top_line = moved_line(cur->top_line, cur->buffer, -delta);
    }
    cur->rows = static_cast<int16_t>(cur->rows + delta);
    neighbour->rows = static_cast<int16_t>(neighbour->rows - delta);
    cur->flags |= Hint::mode | Hint::hard;
    neighbour->flags |= Hint::mode | Hint::hard;
    return TRUE;
}

// A new origin, if the terminal leaves room for it.
bool set_origin(bool f, int n, int room, int16_t& origin) {
    if (!f) n = 0;
    if (n < 0 || n > room) return false;
    origin = static_cast<int16_t>(n);
    ed->display.screen_garbled = true;
    return true;
}

}  // namespace

int next_window(bool f, int n) {
    Window* cur = curwp();
    if (!f) {
        select_window(cur->next != nullptr ? cur->next : first_window());
        return TRUE;
    }
    int count = window_count_on_screen();
    if (n < 0) n = count + n + 1;
    if (n <= 0 || n > count) {
        write_message("Window number out of range");
        return FALSE;
    }
    Window* wp = first_window();
    while (--n > 0) wp = wp->next;
    select_window(wp);
    return TRUE;
}

int previous_window(bool f, int n) {
    if (f) {
        // The most negative count has no window to count from the top.
        if (n == INT_MIN) {
            write_message("Window number out of range");
            return FALSE;
        }
        return next_window(true, -n);
    }
    Window* above = window_above(curwp());
    select_window(above != nullptr ? above : bottom_window());
    return TRUE;
}

int move_window_down(bool f, int n) { return move_window_up(f, negated(n)); }

int move_window_up(bool, int n) {
    Window* wp = curwp();
    Line* header = wp->buffer->header_line;
    wp->top_line = moved_line(wp->top_line, wp->buffer, -static_cast<long>(n));
    wp->flags |= Hint::hard;

    Line* lp = wp->top_line;
    for (int i = 0; i < wp->rows; ++i) {
        if (lp == wp->pos.dot_line) return TRUE;
        if (lp == header) break;
        lp = lp->next;
    }
    lp = wp->top_line;
    for (int i = 0; i < wp->rows / 2 && lp != header; ++i) lp = lp->next;
    wp->pos.dot_line = lp;
    wp->pos.dot_offset = 0;
    return TRUE;
}

int scroll_next_down(bool f, int n) {
    next_window(false, 1);
    next_page(f, n);
    previous_window(false, 1);
    return TRUE;
}

int scroll_next_up(bool f, int n) {
    next_window(false, 1);
    previous_page(f, n);
    previous_window(false, 1);
    return TRUE;
}

int delete_window(bool, int) {
    Window* cur = curwp();
    if (cur == first_window() && cur->next == nullptr) {
        write_message("Can not delete this window");
        return FALSE;
    }
    Window* heir = nullptr;
    for (Window* w = first_window(); w != nullptr; w = w->next) {
        if (cur->top_row == 0 ? w->top_row == cur->rows + 1 : w->top_row + w->rows == cur->top_row - 1) heir = w;
    }
    if (heir == nullptr) return FALSE;
    if (cur->top_row == 0) heir->top_row = 0;
    heir->rows = static_cast<int16_t>(heir->rows + cur->rows + 1);
    unlink_window(cur);
    free_window(cur);
    select_window(heir);
    heir->flags |= Hint::hard;
    return TRUE;
}

int grow_window(bool f, int n) {
    if (n < 0) return shrink_window(f, negated(n));
    return move_border(n, true);
}

int shrink_window(bool f, int n) {
    if (n < 0) return grow_window(f, negated(n));
    return move_border(-static_cast<long>(n), false);
}

int resize_window(bool f, int n) {
    if (!f) return TRUE;
    Window* wp = curwp();
    if (n == wp->rows) return TRUE;
    long change = static_cast<long>(n) - wp->rows;
    if (change > INT_MAX || change < -static_cast<long>(INT_MAX)) {
        write_message("Impossible change");
        return FALSE;
    }
    return grow_window(true, static_cast<int>(change));
}

int save_window(bool, int) {
    ed->windows.saved_window = curwp();
    return TRUE;
}

int restore_window(bool, int) {
    // A window that is freed is forgotten here too, so the pointer never
    // names a window that is gone.
    for (Window* w = first_window(); w != nullptr; w = w->next) {
        if (w == ed->windows.saved_window) {
            select_window(w);
            return TRUE;
        }
    }
    write_message("[No such window exists]");
    return FALSE;
}

int change_screen_size(bool f, int n) {
    Terminal& t = term();
    if (!f) n = t.max_last_row + 1;
    if (n <= 2 || n > t.max_last_row + 1) {
        write_message("%%Screen size out of range");
        return FALSE;
    }
    if (n - 1 == t.last_row) return TRUE;
    if (n - 1 > t.last_row) {
        Window* bottom = bottom_window();
        bottom->rows = static_cast<int16_t>(n - bottom->top_row - 2);
        bottom->flags |= Hint::mode | Hint::hard;
    } else {
        // A window that could no longer show a row of text goes, with its
        // mode line; the others end above the new message line.
        int last_top = n - 2 - fewest_rows();
        for (Window* w = first_window(); w != nullptr;) {
            Window* next = w->next;
            if (w->top_row > last_top) {
                if (w == curwp()) select_window(first_window());
                unlink_window(w);
                free_window(w);
            } else if (w->top_row + w->rows >= n - 1) {
                w->rows = static_cast<int16_t>(n - w->top_row - 2);
                w->flags |= Hint::mode | Hint::hard;
            }
            w = next;
        }
        // The row of a window that went for want of a text row goes to the
        // window above it, now the bottom one.
        Window* bottom = bottom_window();
        if (bottom->top_row + bottom->rows != n - 2) {
            bottom->rows = static_cast<int16_t>(n - bottom->top_row - 2);
            bottom->flags |= Hint::mode | Hint::hard;
        }
    }
    t.last_row = static_cast<int16_t>(n - 1);
    ed->display.screen_garbled = true;
    return TRUE;
}

int change_screen_width(bool f, int n) {
    Terminal& t = term();
    if (!f) n = t.max_cols;
    if (n <= 9 || n > t.max_cols) {
        write_message("%%Screen width out of range");
        return FALSE;
    }
    t.cols = static_cast<int16_t>(n);
    t.scroll_margin = static_cast<int16_t>(n / 10);
    t.scroll_size = static_cast<int16_t>(n - 2 * (n / 10));
    for (Window* w = first_window(); w != nullptr; w = w->next) w->flags |= Hint::move | Hint::hard | Hint::mode;
    ed->display.screen_garbled = true;
    return TRUE;
}

int change_screen_row(bool f, int n) {
    Terminal& t = term();
    if (set_origin(f, n, t.max_last_row - t.last_row, t.row_origin)) return TRUE;
    write_message("%%Row origin out of range");
    return FALSE;
}

int change_screen_column(bool f, int n) {
    Terminal& t = term();
    if (set_origin(f, n, t.max_cols - t.cols, t.col_origin)) return TRUE;
    write_message("%%Column origin out of range");
    return FALSE;
}

int redraw_display(bool f, int n) {
    Window* wp = curwp();
    // The update keeps the row inside the window; the count only has to
    // fit the field.
    wp->force_row = static_cast<int16_t>(f ? std::clamp(n, -INT16_MAX, static_cast<int>(INT16_MAX)) : 0);
    wp->flags |= Hint::force;
    return TRUE;
}

int clear_and_redraw(bool f, int) {
    if (f) {
        curwp()->force_row = 0;
        curwp()->flags |= Hint::force;
    } else {
        ed->display.screen_garbled = true;
    }
    return TRUE;
}
