// The binding table that maps key codes to commands or stored procedures,
// and the binding records that also serve as the seven hook variables.
#pragma once
#include <cstdint>

#include "core/core_state.h"
#include "core/status.h"

struct Buffer;

void load_default_bindings();
int default_binding_count();
KeyBinding* find_binding(KeyCode code);
const char* binding_name(const KeyBinding* kb);
const char* bound_command_name(const char* key_text);
int unbind_code(KeyCode code);
void unbind_buffer_keys(Buffer* bp);
int execute_hook(const KeyBinding* kb, bool f, int n);
int set_key(KeyBinding* hook, const char* name);
// Binds a key to a command (or, with bp, a procedure): in place when the key
// is bound, else in the next free slot. FALSE with "Binding table FULL!".
int bind_key(KeyCode code, CommandFn fn, Buffer* bp);
KeyCode getckey(bool raw);


// The prefix and argument commands. What they start is finished by the
// command loop and the key readers, which recognise them by their binding:
// a prefix gives the next key its flag, and ^U collects a count.
int meta_prefix(bool f, int n);
int ctlx_prefix(bool f, int n);
int universal_argument(bool f, int n);

// The command bound to ^XD and M-S; it has no name.
int suspend_editor(bool f, int n);
