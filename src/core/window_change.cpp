#include "core/window_change.h"

#include <algorithm>

#include "core/command_loop.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "display/virtual_screen.h"
#include "file/emergency.h"
#include "term/key_queue.h"
#include "window/screen_select.h"
#include "window/window.h"

namespace {

// Where the cursor and the message line stood before the screen went: a
// cursor on the message line is a prompt waiting for its reply, which goes
// back there, after what was typed.
struct CursorPlace {
    bool prompting;
    int column;
    bool message;
};

CursorPlace cursor_place() {
    const DisplayState& d = ed->display;
    return {d.terminal_row == term().last_row, d.message_column, d.message_present};
}

// Draws everything on a terminal that shows none of the editor's screen:
// the windows, then the pop-up's page or the message line, and the cursor
// where it was.
void draw_everything(const CursorPlace& place) {
    Terminal& t = term();
    DisplayState& d = ed->display;
    // The terminal is cleared even while $gflags asks the update to leave
    // the screen unpainted: what it showed is gone.
    if (ed->core.gflags & GFlag::no_redraw) {
        t.move(0, 0);
        t.erase_page();
        d.terminal_row = d.message_column = 0;
    }
    d.screen_garbled = true;
    update(true);
    if (popup_showing()) {
        redraw_popup();
        return;
    }
    if (place.message) redraw_message_line();
    if (place.prompting)
        move_cursor(t.last_row, place.column);
    else
        move_cursor(d.point_row, d.point_col - d.extended_shift);
    t.flush();
}

}  // namespace

void apply_window_change() {
    TerminalState& ts = ed->terminal;
    ts.window_size_changed = 0;
    Terminal& t = term();
    int rows = t.last_row + 1;
    int cols = t.cols;
    if (ts.window_size != nullptr) ts.window_size(&rows, &cols);
    rows = std::clamp(rows, kMinRows, kMaxRows);
    cols = std::clamp(cols, kMinCols, kMaxCols);

    CursorPlace place = cursor_place();
    if (!vt_resize(rows, cols)) {
        // No screens for the new size: the editor cannot go on. The text is
        // saved first, and whatever is reading a key is answered with the
        // abort key, so that the command gives up and the loop ends.
        force_message("%%Out of memory");
        emergency_save();
        request_exit(1);
        queue_key(ed->input.abort_key);
        return;
    }
    // Nothing is left beside the rows and columns in use to move them into.
    t.row_origin = t.col_origin = 0;
    delete_other_windows(false, 1);
    fit_other_screens();
    draw_everything(place);
}

void redraw_after_stop() {
    if (ed->terminal.window_size_changed) {
        apply_window_change();
        return;
    }
    draw_everything(cursor_place());
}
