// Redisplay: the believed terminal cursor and the screen update.
#pragma once
#include "core/status.h"

struct Buffer;

void move_cursor(int row, int col);
// Brings the terminal up to date with the windows; forced redraws all.
int update(bool force);
// Shows a list buffer as a paged pop-up over the screen. The caller's
// reader gives the key that answers each page (while $popwait is set): a
// space shows the next page, any other key ends the pop-up and is pushed
// back to be the next command.
int popup_buffer(Buffer* bp, KeyCode (*read_page_key)());
// A pop-up is on the screen, waiting for its key.
bool popup_showing();
// Draws the pop-up's page again, for the terminal's new size.
void redraw_popup();
int update_screen(bool f, int n);
