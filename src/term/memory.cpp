#include "term/memory.h"

#include <cstdlib>

#include "core/editor.h"

namespace {

// The fault-injection hook: true when this allocation is to fail.
bool injected_failure() {
    MemoryState& m = ed->memory;
    if (m.fail_countdown <= 0) return false;
    if (--m.fail_countdown > 0) return false;
    if (m.fail_persist) m.fail_countdown = 1;  // keep failing
    return true;
}

// Memory runs short: whatever the editor can give up goes back (old undo
// history, through the reclaimer registered at start-up); false when
// nothing is left to give.
bool reclaim() {
    bool (*fn)() = ed->memory.reclaim;
    return fn != nullptr && fn();
}

}  // namespace

void* allocate(size_t size) {
    if (size == 0) size = 1;
    for (;;) {
        void* p = injected_failure() ? nullptr : std::malloc(size);
        if (p != nullptr) return p;
        if (!reclaim()) return nullptr;
    }
}

void* reallocate(void* block, size_t size) {
    if (block == nullptr) return allocate(size);
    if (size == 0) size = 1;
    for (;;) {
        void* p = injected_failure() ? nullptr : std::realloc(block, size);
        if (p != nullptr) return p;
        if (!reclaim()) return nullptr;
    }
}

void release(void* block) { std::free(block); }

void* allocate_spare(size_t size) { return injected_failure() ? nullptr : std::malloc(size == 0 ? 1 : size); }

bool pooled_allocation_allowed() {
    for (;;) {
        if (!injected_failure()) return true;
        if (!reclaim()) return false;
    }
}

void fail_allocation_after(long n, bool persist) {
    ed->memory.fail_countdown = n;
    ed->memory.fail_persist = persist;
}
