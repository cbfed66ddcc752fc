// The input sequence map: terminal key sequences (arrow keys, function
// keys) recognised in the input and replaced by their key codes.
#pragma once
#include "core/status.h"

// Maps a byte sequence to a key code. TRUE when added, and also when every
// byte is already in the map (the sequence is mapped, its old code kept, or
// it is a prefix of a longer mapped one: nothing changes). FALSE, with
// nothing changed, for fewer than 2 bytes (silently), for a sequence that
// continues past a complete one ("%Key sequence conflicts with an existing
// one"), or when the node pool cannot hold the new bytes ("No more room for
// key entries.").
int add_key_sequence(const char* bytes, int length, KeyCode code);

// Reads one byte through ed->terminal.read_byte, and while the bytes spell
// the start of a mapped sequence, more through read_byte_timed (255: nothing
// came within half a second). Queues what was read as ordinary keys (a NUL
// as 0, 1, 32, control-space), or, for a complete sequence, its code alone.
// A change of the terminal's size that ends a wait goes to
// ed->terminal.on_resize, and the read goes on. Called by get_key when the
// key queue is empty.
void read_key_sequence();

// Adds the terminal's own key strings, in the fixed table order. lookup
// returns the capability's string, or nullptr when the terminal lacks it.
// Refusals are silent; loading the same strings again changes nothing.
void load_terminal_keys(const char* (*lookup)(const char* capability));
