#include "core/window_change.h"

#include <algorithm>

#include "core/command_loop.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "display/virtual_screen.h"
#include "file/emergency.h"
#include "term/key_queue.h"
#include "window/window.h"

void apply_window_change() {
    TerminalState& ts = ed->terminal;
    ts.window_size_changed = 0;
    Terminal& t = term();
    DisplayState& d = ed->display;
    int rows = t.last_row + 1;
    int cols = t.cols;
    if (ts.window_size != nullptr) ts.window_size(&rows, &cols);
    rows = std::clamp(rows, kMinRows, kMaxRows);
    cols = std::clamp(cols, kMinCols, kMaxCols);

    // A cursor on the message line is a prompt waiting for its reply: it
    // goes back there, after what was typed.
    bool prompting = d.terminal_row == t.last_row;
    int column = d.message_column;
    bool message = d.message_present;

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
    delete_other_windows(false, 1);

    // The terminal is cleared even while $gflags asks the update to leave
    // the screen unpainted: what it showed at the old size is gone.
    if (ed->core.gflags & GFlag::no_redraw) {
        t.move(0, 0);
        t.erase_page();
        d.terminal_row = d.message_column = 0;
    }
    update(true);  // the screen is new: everything is cleared and drawn
    if (popup_showing()) {
        redraw_popup();
        return;
    }
    if (message) redraw_message_line();
    if (prompting)
        move_cursor(t.last_row, column);
    else
        move_cursor(d.point_row, d.point_col - d.extended_shift);
    t.flush();
}
