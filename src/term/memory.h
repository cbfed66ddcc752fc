// Memory for lines, kill chunks, undo records and the editor's records.
// When the system allocator fails, the registered reclaimer (which gives
// back old undo records of the least recently used buffer) is asked for
// room, as long as it finds some.
#pragma once
#include <cstddef>

void* allocate(size_t size);
void* reallocate(void* block, size_t size);
void release(void* block);

// Test hook: the n-th allocation from now on fails (0 turns it off). With
// persist set, every allocation from the n-th on fails.
void fail_allocation_after(long n, bool persist = false);
