// Redisplay: the believed terminal cursor and the screen update.
#pragma once

struct Buffer;

void move_cursor(int row, int col);
// Brings the terminal up to date with the windows; forced redraws all.
int update(bool force);
// Shows a list buffer as a paged pop-up over the screen.
int popup_buffer(Buffer* bp);
int update_screen(bool f, int n);
