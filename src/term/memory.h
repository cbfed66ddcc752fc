// Memory for lines, kill chunks, undo records and the editor's records.
// When the system allocator fails, the registered reclaimer (which gives
// back old undo records of the least recently used buffer) is asked for
// room, as long as it finds some.
#pragma once
#include <cstddef>

void* allocate(size_t size);
void* reallocate(void* block, size_t size);
void release(void* block);
// Memory that is worth having only when it is free to be had (a large block
// to carve from, where a small allocation would also do): the test hook
// applies, but no undo history is given back for it; nullptr when the
// system has none.
void* allocate_spare(size_t size);
// For memory a caller hands out from blocks of its own (made by allocate):
// meets the test hook, and the giving back of undo history when the hook
// refuses, as an allocation of its own would; false when it is to fail.
bool pooled_allocation_allowed();

// Test hook: the n-th allocation from now on fails (0 turns it off). With
// persist set, every allocation from the n-th on fails.
void fail_allocation_after(long n, bool persist = false);
