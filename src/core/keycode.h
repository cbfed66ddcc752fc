// Key codes in their text form ("M-^X", "FN<", "^XB") and back.
#pragma once
#include "core/status.h"

// Writes the key's text form into dest (at least 16 bytes) and returns dest.
char* key_name(KeyCode code, char* dest);
// The key code the text names; the text is changed in place as it is read.
KeyCode key_code_from_name(char* text);
// The text form of a key read with the rest of its character (n bytes, as
// read_char_bytes gives them): several bytes, a multi-byte character or
// what was read of one, are the name as they stand; one byte is key_name's.
char* char_key_name(KeyCode first, const char* bytes, int n, char* dest);
