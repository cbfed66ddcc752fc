// The command loop, the key dispatcher and the commands of the loop itself:
// prefixes, arguments, keyboard macros, abort and exit.
#pragma once
#include <cstdint>

#include "core/status.h"

int command_loop();
// One turn of the loop: FALSE once an exit has been requested.
bool command_loop_turn();
int dispatch_key(KeyCode c, bool f, int n);
int request_exit(int status);

int nop(bool f, int n);
int begin_macro(bool f, int n);
int end_macro(bool f, int n);
int execute_macro(bool f, int n);
int quick_exit(bool f, int n);
int exit_vodix(bool f, int n);
