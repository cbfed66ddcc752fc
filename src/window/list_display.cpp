// The display of list buffers (buffer lists, key sequences, completions):
// a pop-up over the screen, or a window of its own.
#include "core/editor.h"
#include "display/update.h"
#include "input/key_input.h"
#include "text/line.h"
#include "window/window.h"

int show_list_buffer(Buffer* bp) {
    WindowState& ws = ed->windows;
    if (bp->window_count == 0) {
        if (ed->display.popflag) return popup_buffer(bp, read_raw_key);
        if (first_window()->next == nullptr && split_current_window(false, 1) != TRUE) return FALSE;
        Window* wp = first_window();
        while (wp == ws.current_window) wp = wp->next;
        window_release_buffer(wp);
        window_attach_buffer(wp, bp);
    }
    Line* first = bp->header_line->next;
    for (Window* wp = first_window(); wp != nullptr; wp = wp->next) {
        if (wp->buffer != bp) continue;
        wp->top_line = first;
        wp->pos.reset(first);
        wp->flags |= Hint::mode | Hint::hard;
    }
    bp->modes |= Mode::view;
    mark_mode_lines();
    return TRUE;
}
