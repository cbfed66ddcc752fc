/*
 * Keeps the current screen's window list, divides the terminal rows among its windows and tracks
 * which windows show a buffer. A buffer's window_count decides where its positions live: the first
 * window to attach takes them from the buffer and the last to leave hands them back, so attaching
 * and releasing must pair. A window uses its text rows plus one for the mode line, and splitting
 * keeps that total. Changes here only set redraw flags, which the next update acts on.
 */
#include "window/window.h"

#include <new>

#include "core/editor.h"
#include "display/message_line.h"
#include "term/memory.h"
#include "text/line.h"

Window* first_window() {
    const Screen* sp = ed->windows.screen_list;
    return sp != nullptr ? sp->first_window : nullptr;
}

void select_window(Window* wp) {
    ed->windows.current_window = wp;
    ed->text.current_buffer = wp->buffer;
    mark_mode_lines();
}

int current_window_number() {
    int n = 1;
    for (Window* w = first_window(); w != nullptr && w != curwp(); w = w->next) ++n;
    return n;
}

int window_count_on_screen() {
    int n = 0;
    for (Window* w = first_window(); w != nullptr; w = w->next) ++n;
    return n;
}

int point_row_in_window() {
    const Window* wp = curwp();
    Line* header = wp->buffer->header_line;
    int n = 1;
    // A point above the top line is not met on the way down, so the header line, which closes the
    // ring of lines, ends the walk.
    for (Line* lp = wp->top_line; lp != wp->pos.dot_line && lp != header; lp = lp->next) ++n;
    return n;
}

void unlink_window(Window* wp) {
    WindowState& ws = ed->windows;
    Window** link = &ws.screen_list->first_window;
    while (*link != nullptr && *link != wp) link = &(*link)->next;
    if (*link == nullptr) return;
    *link = wp->next;
    wp->next = nullptr;
}

// The caller takes the window off its list or rebuilds the list afterwards. The buffer is released
// first, because that step still reads the window's positions.
void free_window(Window* wp) {
    if (ed->windows.saved_window == wp) ed->windows.saved_window = nullptr;
    window_release_buffer(wp);
    wp->~Window();
    release(wp);
}

void mark_mode_lines() {
    for (Window* wp = first_window(); wp != nullptr; wp = wp->next) wp->flags |= Hint::mode;
}

void mark_windows_redraw() {
    for (Window* wp = first_window(); wp != nullptr; wp = wp->next) wp->flags |= Hint::mode | Hint::hard;
}

void window_attach_buffer(Window* wp, Buffer* bp) {
    wp->buffer = bp;
    // A count of 1 means no other window shows the buffer, so its own copy is current. A window
    // that showed another buffer must release that one before this call, since the pointer to it
    // is overwritten.
    if (++bp->window_count == 1) {
        wp->pos = bp->pos;
        return;
    }
    // The buffer's own copy is stale while it is shown: take the positions
    // of a window that shows it, a later screen's over an earlier one's.
    for (Screen* sp = first_screen(); sp != nullptr; sp = sp->next) {
        for (Window* other = screen_windows(sp); other != nullptr; other = other->next) {
            if (other != wp && other->buffer == bp) {
                wp->pos = other->pos;
                break;
            }
        }
    }
}

void window_release_buffer(Window* wp) {
    Buffer* bp = wp->buffer;
    if (--bp->window_count == 0) bp->pos = wp->pos;
}

void move_top_lines(const Line* from, Line* to) {
    for_each_window([&](Window* wp) {
        if (wp->top_line == from) wp->top_line = to;
    });
}

int delete_other_windows(bool, int) {
    WindowState& ws = ed->windows;
    Window* keep = ws.current_window;
    for (Window* wp = first_window(); wp != nullptr;) {
        Window* next = wp->next;
        if (wp != keep) free_window(wp);
        wp = next;
    }
    keep->next = nullptr;
    ws.screen_list->first_window = keep;

    // Keep the text where it was on the terminal.
    Line* header = keep->buffer->header_line;
    // A window at row 12 whose top line is the 20th now starts at the 8th. If it started at the
    // 5th, it stops at the 1st and the text moves up 8 rows.
    for (int i = 0; i < keep->top_row && keep->top_line->prev != header; ++i) keep->top_line = keep->top_line->prev;
    keep->top_row = 0;
    keep->rows = static_cast<int16_t>(term().last_row - 1);
    keep->flags |= Hint::mode | Hint::hard;
    return TRUE;
}

int split_current_window(bool f, int n) {
    Window* wp = curwp();
    int minimum = ed->windows.modeflag ? 3 : 2;
    if (wp->rows < minimum) {
        write_message("Cannot split a %d line window", static_cast<int>(wp->rows));
        return FALSE;
    }
    void* mem = allocate(sizeof(Window));
    if (mem == nullptr) {
        force_message("%%Out of memory");
        return FALSE;
    }
    auto* np = new (mem) Window{};
    np->buffer = wp->buffer;
    wp->buffer->window_count++;
    np->pos = wp->pos;
    np->fg_color = static_cast<uint8_t>(ed->edit.fg_color);
    np->bg_color = static_cast<uint8_t>(ed->edit.bg_color);

    // One row goes to the upper window's new mode line: 10 rows split into 4 and 5.
    int upper = (wp->rows - 1) / 2;
    int lower = wp->rows - upper - 1;
    int d = 0;
    Line* header = wp->buffer->header_line;
    for (Line* lp = wp->top_line; lp != wp->pos.dot_line && lp != header; lp = lp->next) ++d;

    Line* top = wp->top_line;
    auto advance = [&](int count) {
        for (int i = 0; i < count && top != header; ++i) top = top->next;
    };
    // With an argument, 1 keeps the old window on top and any other number puts it below. Without
    // one, the old window takes the half its point is in.
    bool old_on_top = f ? n == 1 : d <= upper;
    WindowState& ws = ed->windows;
    if (old_on_top) {
        wp->rows = static_cast<int16_t>(upper);
        np->next = wp->next;
        wp->next = np;
        np->top_row = static_cast<int16_t>(wp->top_row + upper + 1);
        np->rows = static_cast<int16_t>(lower);
        // With upper 4, a point at distance 4 sits where the new mode line goes. Starting one line
        // later puts it on the last text row.
        if (d == upper) advance(1);
    } else {
        Window** link = &ws.screen_list->first_window;
        while (*link != wp) link = &(*link)->next;
        *link = np;
        np->next = wp;
        np->top_row = wp->top_row;
        np->rows = static_cast<int16_t>(upper);
        wp->top_row = static_cast<int16_t>(wp->top_row + upper + 1);
        wp->rows = static_cast<int16_t>(lower);
        // Skips the lines the upper half and its mode line now cover, so the text in the lower
        // half keeps its terminal rows.
        advance(upper + 1);
    }
    wp->top_line = np->top_line = top;
    wp->flags |= Hint::mode | Hint::hard;
    np->flags |= Hint::mode | Hint::hard;
    return TRUE;
}
