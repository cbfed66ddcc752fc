#include "edit/undo.h"

#include "core/editor.h"
#include "term/memory.h"
#include "text/buffer.h"

// The undo recorder: the primitives and the binding runner already call it
// at the right moments; recording entries comes with the undo commands.
void record_undo(int, long, int) {}
void record_undo_text(int, long, const char*) {}

void free_undos(Buffer* bp) {
    for (UndoRecord* u = bp->undo_list; u != nullptr;) {
        UndoRecord* next = u->next;
        release(u);
        u = next;
    }
    bp->undo_list = nullptr;
    bp->undo_count = 0;
}

bool drop_oldest_undo(Buffer* bp) {
    UndoRecord** link = &bp->undo_list;
    if (*link == nullptr) return false;
    while ((*link)->next != nullptr) link = &(*link)->next;
    release(*link);
    *link = nullptr;
    bp->undo_count--;
    return true;
}

bool reclaim_undo_record() {
    for (;;) {
        Buffer* bp = least_recent_buffer();
        if (bp == nullptr) return false;
        if (bp->undo_count == 0 || !drop_oldest_undo(bp)) {
            bp->use_stamp = 0;  // no longer a candidate
            continue;
        }
        return true;
    }
}
