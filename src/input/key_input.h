// Reading keys: keyboard-macro replay and recording, the pushed-back key,
// decoding of the extended form and of prefix keys.
#pragma once
#include "core/status.h"

KeyCode read_raw_key();
KeyCode read_key();
KeyCode read_command_key();
int key_to_char(KeyCode k);
// In UTF-8 mode the bytes of a typed multi-byte character come as keys of
// their own: after a key that leads one, this reads the rest, writes the
// character's bytes to out (room for 4) and returns their number. A key
// that does not continue the character is pushed back, and the bytes read
// before it are returned as they are (stray bytes, not a character). Any
// other key (and every key outside UTF-8 mode) gives its one byte.
int read_char_bytes(KeyCode first, char* out);
// After a prefix key, a multi-byte character is one key: its lead byte with
// the prefix. This reads the rest of it (in UTF-8 mode, when key is a lead
// byte), so that none of it goes into the text after the prefixed key.
void finish_prefixed_char(KeyCode key);
KeyCode char_to_key(int c);

// abort-command, and what every reader does with the abort key: a beep, the
// end of any keyboard macro being recorded or replayed, "[Aborted]", ABORT.
int abort_command(bool f, int n);
