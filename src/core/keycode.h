// Key codes in their text form ("M-^X", "FN<", "^XB") and back.
#pragma once
#include "core/status.h"

// Writes the key's text form into dest (at least 16 bytes) and returns dest.
char* key_name(KeyCode code, char* dest);
// The key code the text names; the text is changed in place as it is read.
KeyCode key_code_from_name(char* text);
