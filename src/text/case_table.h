// Letter case for ASCII and the Latin-1 letters, through two tables that a
// macro can extend at run time. In UTF-8 mode the tables speak for ASCII
// only: a byte from 0x80 up is part of a character (or a stray) there and
// is never a letter by the tables; the letters beyond ASCII change case by
// code point (upper_code, lower_code).
#pragma once
#include <cstdint>

void init_case_tables();
bool is_lower(int c);
bool is_upper(int c);
bool is_letter(int c);
int to_upper(int c);
int to_lower(int c);
int flip_case(int c);
void upper_in_place(char* c);
void lower_in_place(char* c);
void set_upper_of(const char* a, const char* b);
void set_lower_of(const char* a, const char* b);
void reverse_string(char* s);

// The other case of a character given by its code (the byte's value
// outside UTF-8 mode; not for a stray byte of UTF-8 mode, which has no case). Below 0x80, and outside UTF-8 mode,
// this is the tables' to_upper/to_lower. In UTF-8 mode a code point from
// 0x80 up takes towupper/towlower, but only when the result is encoded in
// as many bytes: the text keeps its length, so no position in it moves.
int32_t upper_code(int32_t code);
int32_t lower_code(int32_t code);
// How case-insensitive matching compares characters: two characters match
// when their folds are equal (the upper-case form, as for single bytes).
inline int32_t case_fold_code(int32_t code) { return upper_code(code); }

// The character at text[offset] (of used bytes) in the wanted case: its
// bytes go to out (room for 4), rewritten when it is a letter of the other
// case whose counterpart has as many bytes, else as they are (a stray
// included). Returns the character's length.
int case_char_bytes(const char* text, int used, int offset, bool upper, char* out);
// The same, written back over the character; returns its length.
int case_char_in_place(char* text, int used, int offset, bool upper);
