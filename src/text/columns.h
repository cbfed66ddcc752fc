// Display columns: how wide each character is on the screen. The display,
// the motion and editing commands and the mode line all count columns
// through here, so the cursor always lands where the text is drawn.
#pragma once

struct Line;

// The display column after a character drawn at column col: tabs to the
// next multiple of $hardtab, control characters two columns, and the bytes
// 128 to 159 (with $disphigh, 128 to 255) two more for their "^!".
int advance_column(int col, int c);
// The display column of an offset in a line.
int offset_column(const Line* lp, int offset);
// The current window's point's column; with leading_only, the column of
// the blanks that begin its line up to the point.
int current_column(bool leading_only);
// Puts the point at the first offset of its line whose column reaches col
// (or at the line's end); TRUE when the column was reached.
int move_to_column(int col);

// Vertical motion keeps a goal column: the point's column when a run of
// line motions starts, kept while the commands after it move by lines too
// (the command is marked a line motion).
void take_goal_column();
// The offset in lp that the goal column falls on: the first character that
// reaches past it, or the end of the line.
int goal_offset(const Line* lp);
