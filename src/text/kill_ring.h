// The kill ring: 16 slots of killed text, each stored as a chain of
// fixed-size chunks that can grow at either end.
#pragma once
#include "text/text_state.h"

void kill_new();
// What every killing command does first: a new kill, unless the command
// before was a kill too, whose text this one then adds to.
void kill_start();
void kill_clear_slot();
int kill_insert(int direction, int c);  // 0 at the end, 1 at the front
void kill_free_all();

// Calls fn(c) for each character of a slot's kill text, in buffer order
// (13 for a line break).
template <typename Fn>
void kill_slot_for_each(const KillSlot& s, Fn fn) {
    for (KillChunk* c = s.first; c != nullptr; c = c->next) {
        int from = (c == s.first) ? s.front_gap : 0;
        int to = (c == s.last) ? s.used : kKillChunkText;
        for (int i = from; i < to; ++i) fn(static_cast<unsigned char>(c->text[i]));
    }
}
inline bool kill_slot_empty(const KillSlot& s) { return s.first == nullptr; }
