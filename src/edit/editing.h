// Character and line editing commands, and the display-column helpers that
// the display, vertical motion and several macro variables share.
#pragma once

#include "edit/word_chars.h"

struct Buffer;
struct Line;

struct EditState {
    int hardtab = 8;   // $hardtab: tab width on the screen
    int softtab = 0;   // $softtab: when not 0, handle-tab inserts spaces
    int fillcol = 72;  // $fillcol
    int fg_color = 7;  // global foreground colour, given to new windows
    int bg_color = 0;  // global background colour
    WordChars word_chars;  // $wchars
};

// The display column after a character drawn at column col.
int advance_column(int col, int c);
int current_column(bool leading_only);
int offset_column(Line* lp, int offset);
// Puts the point at the first offset of its line whose column reaches col
// (or at the line's end); TRUE when the column was reached.
int move_to_column(int col);
// 1 for the first line; the header line counts as the line after the last.
long line_number(Buffer* bp, Line* lp);

// Replaces the character under the point by c in place, recording the old
// one for undo (REPC); no position moves, and a full line takes it too.
// FALSE at a line's end.
int replace_char(int c);

int insert_space(bool f, int n);
int quote(bool f, int n);
int istring(bool f, int n);
int ovstring(bool f, int n);
int open_line(bool f, int n);
int newline(bool f, int n);
int newline_and_indent(bool f, int n);
int delete_blank_lines(bool f, int n);
int delete_next_character(bool f, int n);
int delete_previous_character(bool f, int n);
int kill_to_end_of_line(bool f, int n);
int transpose_characters(bool f, int n);
int buffer_position(bool f, int n);
