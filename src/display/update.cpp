#include "display/update.h"

#include "core/editor.h"

void move_cursor(int row, int col) {
    DisplayState& d = ed->display;
    if (d.terminal_row == row && d.message_column == col) return;
    d.terminal_row = row;
    d.message_column = col;
    term().move(row, col);
}

// The virtual screen and its incremental update come with the display
// work; until then an update only sends what has been written so far.
int update(bool) {
    term().flush();
    return TRUE;
}
