// Cursor motion by characters, lines, paragraphs and pages, and the marks.
#pragma once

struct Line;


int beginning_of_line(bool f, int n);
int end_of_line(bool f, int n);
int forward_character(bool f, int n);
int backward_character(bool f, int n);
int beginning_of_file(bool f, int n);
int end_of_file(bool f, int n);
int next_line(bool f, int n);
int previous_line(bool f, int n);
int goto_line(bool f, int n);
// Puts the point at the start of line n (1 is the first line); the
// argument path of goto-line.
int goto_line_number(int n);
int next_paragraph(bool f, int n);
int previous_paragraph(bool f, int n);
int next_page(bool f, int n);
int previous_page(bool f, int n);

// In UTF-8 mode, a point left inside a character (an undo that gives a
// character back a byte at a time, two stray bytes joined into one
// character) goes on to the end of that character, where typing would have
// left it. The command loop calls this after every command.
void keep_point_on_a_character();

// The mark a count selects: the count modulo 16, taken upward for a
// negative count, so -1 is mark 15.
int mark_number(bool f, int n);
int set_mark(bool f, int n);
int remove_mark(bool f, int n);
int exchange_point_and_mark(bool f, int n);
int goto_mark(bool f, int n);
