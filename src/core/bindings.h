// The binding table that maps key codes to commands or stored procedures,
// and the binding records that also serve as the seven hook variables.
#pragma once
#include <cstdint>

#include "core/status.h"

struct Buffer;

namespace BindKind {
constexpr int16_t none = 0;       // end of table, or an unset hook
constexpr int16_t command = 1;
constexpr int16_t procedure = 2;  // a stored procedure's buffer
}  // namespace BindKind

struct KeyBinding {
    KeyCode code = 0;
    int16_t kind = BindKind::none;
    CommandFn command = nullptr;
    Buffer* procedure = nullptr;
};

constexpr int kBindingSlots = 300;  // so at most 299 bindings

struct BindingState {
    KeyBinding table[kBindingSlots];
    KeyBinding cmdhook, readhook, writehook, bufhook, exbhook, exithook, wraphook;
};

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


// The command bound to ^XD and M-S; it has no name.
int suspend_editor(bool f, int n);
