#include "term/memory.h"

#include <cstdlib>

#include "core/editor.h"
#include "edit/undo.h"
#include "text/buffer.h"

namespace {

// The fault-injection hook: true when this allocation is to fail.
bool injected_failure() {
    MemoryState& m = ed->memory;
    if (m.fail_countdown <= 0) return false;
    if (--m.fail_countdown > 0) return false;
    if (m.fail_persist) m.fail_countdown = 1;  // keep failing
    return true;
}

// Gives back the oldest undo record of the least recently used buffer that
// still has one; false when no undo history is left anywhere.
bool trim_undo_history() {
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

}  // namespace

void* allocate(size_t size) {
    if (size == 0) size = 1;
    for (;;) {
        void* p = injected_failure() ? nullptr : std::malloc(size);
        if (p != nullptr) return p;
        if (!trim_undo_history()) return nullptr;
    }
}

void* reallocate(void* block, size_t size) {
    if (block == nullptr) return allocate(size);
    if (size == 0) size = 1;
    for (;;) {
        void* p = injected_failure() ? nullptr : std::realloc(block, size);
        if (p != nullptr) return p;
        if (!trim_undo_history()) return nullptr;
    }
}

void release(void* block) { std::free(block); }

void fail_allocation_after(long n, bool persist) {
    ed->memory.fail_countdown = n;
    ed->memory.fail_persist = persist;
}
