// Redisplay: the believed terminal cursor and the screen update.
#pragma once

void move_cursor(int row, int col);
// Brings the terminal up to date with the windows; forced redraws all.
int update(bool force);
int update_screen(bool f, int n);
