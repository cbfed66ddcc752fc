// Character and line editing commands.
#pragma once

// Replaces the character under the point by c in place, recording the old
// one for undo (REPC); no position moves, and a full line takes it too.
// FALSE at a line's end.
int replace_char(int c);

// Inserts n copies of one character given as its bytes (1 to 4; a typed
// sequence cut short is its stray bytes). Each byte goes in as linsert puts
// a typed character, so the copies join the open insertion for undo.
int insert_char(int n, const char* bytes, int length);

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
