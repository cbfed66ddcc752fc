// Words: moving over them, changing their case, deleting them into the kill
// ring, and wrapping the last typed word onto a new line.
#pragma once

int previous_word(bool f, int n);
int next_word(bool f, int n);
int end_of_word(bool f, int n);
int case_word_upper(bool f, int n);
int case_word_lower(bool f, int n);
int case_word_capitalize(bool f, int n);
int delete_next_word(bool f, int n);
int delete_previous_word(bool f, int n);
// The default $wraphook: called before a typed space that is past the fill
// column, with the point just after the last word.
int wrap_word(bool f, int n);

// A window scrolled sideways is brought back to its first column, for a
// command that has just put the point at the start of a line.
void reset_horizontal_scroll();

// Puts the character under the point (which is not at its line's end) in
// upper or lower case, as the case tables and, in UTF-8 mode, the code
// point's case say; each byte replaced is recorded for undo, the line keeps
// its length and the point stays. *changed says whether anything changed.
int case_at_point(bool upper, bool* changed);
