#include "window/window.h"

#include "core/editor.h"

void mark_mode_lines() {
    for (Window* wp = ed->windows.window_list; wp != nullptr; wp = wp->next) wp->flags |= Hint::mode;
}

void mark_windows_redraw() {
    for (Window* wp = ed->windows.window_list; wp != nullptr; wp = wp->next) wp->flags |= Hint::mode | Hint::hard;
}

void window_release_buffer(Window* wp) {
    Buffer* bp = wp->buffer;
    if (--bp->window_count != 0) return;
    bp->dot_line = wp->dot_line;
    bp->dot_offset = wp->dot_offset;
    for (int i = 0; i < kMarkCount; ++i) {
        bp->mark_line[i] = wp->mark_line[i];
        bp->mark_offset[i] = wp->mark_offset[i];
    }
    bp->first_col = wp->first_col;
}
