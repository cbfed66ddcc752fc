// Where a pointer position falls: which screen, window, line and offset it
// names. Rows and columns are relative to the current screen's origin.
#pragma once

struct Line;
struct Window;

// When the pointer ($xpos, $ypos, still absolute) lies outside the current
// screen, selects the first other screen that holds it, quietly, and
// forgets the last press position.
void locate_screen();
// The window whose text or mode line covers the row; none for a negative
// row or one below the last window.
Window* window_at_row(int row);
// The line shown on the row of wp: the header line (the end of the buffer)
// for the row just after the last line, none further down or on the mode
// line.
Line* line_at_row(const Window* wp, int row);
// The offset in lp of the character drawn at the column of wp, or the
// line's length when the column lies past its end.
int offset_at_column(const Window* wp, const Line* lp, int col);
// TRUE when the row is wp's mode line and mode lines are shown.
bool is_mode_line(const Window* wp, int row);
