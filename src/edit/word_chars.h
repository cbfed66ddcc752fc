// What a word character is: the $wchars table when one is set, else the
// letters of the case tables, the digits and "_".
#pragma once


bool is_word_char(int c);
// The point is before the end of its line, on a word character.
bool in_word();
// Sets $wchars: a non-empty text makes exactly its characters word
// characters, an empty one goes back to the default set.
void set_word_chars(const char* text);
