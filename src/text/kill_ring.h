// The kill ring: 16 slots of killed text, each stored as a chain of
// fixed-size chunks that can grow at either end.
#pragma once

constexpr int kKillSlots = 16;
constexpr int kKillChunkText = 250;  // text bytes in one 256-byte chunk

struct KillChunk {
    KillChunk* next;
    char text[kKillChunkText];
};

struct KillSlot {
    KillChunk* first = nullptr;
    KillChunk* last = nullptr;
    int used = kKillChunkText;  // bytes used in the last chunk; full when empty
    int front_gap = 0;          // free bytes at the front of the first chunk
};

struct KillRingState {
    KillSlot slots[kKillSlots];
    int current = 0;
    int yank_length = 0;  // characters the last yank inserted (its last copy)
    bool yankflag = false;  // $yankflag: leave the point before yanked text
};

void kill_new();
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

int yank(bool f, int n);
int yank_pop(bool f, int n);
int cycle_ring(bool f, int n);
int delete_kill_ring(bool f, int n);
