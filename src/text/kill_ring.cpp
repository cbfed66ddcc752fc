/*
 * Collects killed text in the current slot, a chain of chunks open at both ends. kill_start
 * settles which slot that is before kill_insert adds characters one at a time; a new chunk is
 * taken only when the end in use is full.
 */
#include "text/kill_ring.h"

#include "core/editor.h"
#include "display/message_line.h"
#include "term/memory.h"

namespace {

KillSlot& current_slot() { return ed->kill.slots[ed->kill.current]; }

void free_slot(KillSlot& s) {
    for (KillChunk* c = s.first; c != nullptr;) {
        KillChunk* next = c->next;
        release(c);
        c = next;
    }
    s = KillSlot{};
}

KillChunk* new_chunk() {
    auto* c = static_cast<KillChunk*>(allocate(sizeof(KillChunk)));
    if (c == nullptr) {
        write_message("%%Out of memory");
        return nullptr;
    }
    c->next = nullptr;
    return c;
}

}  // namespace

void kill_new() {
    // The ring wraps, so a new kill drops whatever the slot it reaches still held.
    ed->kill.current = (ed->kill.current + 1) % kKillSlots;
    kill_clear_slot();
}

void kill_start() {
    if ((ed->core.last_command_flags & CommandFlag::kill) == 0) kill_new();
    ed->core.this_command_flags |= CommandFlag::kill;
}

void kill_clear_slot() { free_slot(current_slot()); }

void kill_free_all() {
    for (KillSlot& s : ed->kill.slots) free_slot(s);
    ed->kill.current = 0;
}

int kill_insert(int direction, int c) {
    KillSlot& s = current_slot();
    if (direction == 0) {
        if (s.used >= kKillChunkText) {
            KillChunk* chunk = new_chunk();
            // The slot is still unchanged here, so the text killed so far stays readable.
            if (chunk == nullptr) return FALSE;
            if (s.first == nullptr)
                s.first = chunk;
            else
                s.last->next = chunk;
            s.last = chunk;
            s.used = 0;
        }
        s.last->text[s.used++] = static_cast<char>(c);
        return TRUE;
    }
    if (s.front_gap == 0) {
        KillChunk* chunk = new_chunk();
        if (chunk == nullptr) return FALSE;
        if (s.first == nullptr) {
            s.first = s.last = chunk;
            // The first chunk is filled from its end downward, so its tail counts as used and a
            // later append takes a new chunk.
            s.used = kKillChunkText;
        } else {
            chunk->next = s.first;
            s.first = chunk;
        }
        s.front_gap = kKillChunkText;
    }
    s.first->text[--s.front_gap] = static_cast<char>(c);
    return TRUE;
}
