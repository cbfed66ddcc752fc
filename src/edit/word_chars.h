// What a word character is: the $wchars table when one is set, else the
// letters of the case tables, the digits and "_". In UTF-8 mode a
// character of several bytes is a word character when it is a letter or
// digit (iswalnum) or a combining mark, or, with $wchars set, when $wchars
// holds it; a stray byte never is.
#pragma once


// A one-byte character. In UTF-8 mode a byte from 0x80 up is never a
// character of its own that could be in a word: false.
bool is_word_char(int c);
// The character that starts at text[offset] (offset < used).
bool is_word_char_at(const char* text, int used, int offset);
// The point is before the end of its line, on a word character.
bool in_word();
// Sets $wchars: a non-empty text makes exactly its characters word
// characters, an empty one goes back to the default set.
void set_word_chars(const char* text);
