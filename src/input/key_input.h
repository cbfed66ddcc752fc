// Reading keys: keyboard-macro replay and recording, the pushed-back key,
// decoding of the extended form and of prefix keys.
#pragma once
#include "core/status.h"

KeyCode read_raw_key();
KeyCode read_key();
KeyCode read_command_key();
int key_to_char(KeyCode k);
KeyCode char_to_key(int c);

// abort-command, and what every reader does with the abort key: a beep, the
// end of any keyboard macro being recorded or replayed, "[Aborted]", ABORT.
int abort_command(bool f, int n);
