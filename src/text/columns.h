// Display columns: how wide each character is on the screen. The display,
// the motion and editing commands and the mode line all count columns
// through here, so the cursor always lands where the text is drawn.
#pragma once
#include "text/utf8.h"

struct Line;

// The display column after a byte drawn at column col: tabs to the next
// multiple of $hardtab, control characters two columns, and the bytes 128
// to 159 (with $disphigh, 128 to 255) two more for their "^!".
int advance_column(int col, int c);
// The columns a character of UTF-8 mode takes: a stray byte is shown in the
// "^!" form whatever $disphigh says (it would not be a character to a UTF-8
// terminal), a C1 control (U+0080 to U+009F) as the byte of the same value
// is, a printable character as wide as the terminal draws it (0 for a
// combining mark, 2 for a wide character), and a code point that cannot be
// printed as its bytes, each in the "^!" form. Outside UTF-8 mode, or for
// an ASCII character, this is advance_column.
int char_advance(int col, const TextChar& ch, const char* bytes);
// The terminal width of a printable code point from U+00A0 up (0, 1 or 2),
// or -1 when it cannot be printed as itself.
int code_width(int32_t code);
// The columns a text (a name, an entry of a list) takes when drawn from
// column 0 (tabs counted as $hardtab says); outside UTF-8 mode, as the
// lists have always been laid out, one a byte.
int text_columns(const char* text, int length);
// The display column after the character at *offset of lp, drawn at col,
// with *offset moved past it: a step of a walk along a line by characters
// that reads each character once.
int advance_char(const Line* lp, int* offset, int col);
// The display column of an offset in a line.
int offset_column(const Line* lp, int offset);
// The current window's point's column; with leading_only, the column of
// the blanks that begin its line up to the point.
int current_column(bool leading_only);
// Puts the point at the first character of its line whose column reaches
// col (or at the line's end); TRUE when the column was reached.
int move_to_column(int col);

// Vertical motion keeps a goal column: the point's column when a run of
// line motions starts, kept while the commands after it move by lines too
// (the command is marked a line motion).
void take_goal_column();
// The offset in lp that the goal column falls on: the first character that
// reaches past it, or the end of the line.
int goal_offset(const Line* lp);
