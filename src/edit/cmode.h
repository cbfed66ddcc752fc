// C mode's electric insertions, and matching fences: ( ) [ ] { }.
#pragma once

// The C-mode line break: blanks before the point go, the new line takes
// the indentation of the nearest non-empty line above, one step more
// after a "{".
int cinsert();
// A closing fence typed on a line of blanks goes to the indentation of
// the line that holds its opening fence. FALSE for a character that is
// not "}", ")" or "]".
int insert_close_fence(int n, int c);
// A "#" typed on a line of blanks goes to column 0.
int insert_hash();
// Rests the cursor on the opening fence that matches the closing fence
// just typed, when that fence is in the window.
int show_match(int c);

int goto_matching_fence(bool f, int n);
