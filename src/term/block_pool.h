// The blocks of a BlockPool: finding a record's block, adding and giving
// back blocks, and bringing the filling block's pages in ahead of use.
#pragma once
#include <cstddef>

#include "term/pool_state.h"

// The index of the block holding p, or -1.
int pool_find(const BlockPool& pool, const void* p);
// Forgets the filling block (it stays in the table).
void pool_stop_filling(BlockPool& pool);
// Gives block i back to the allocator and takes it out of the table; the
// table itself goes with the last block.
void pool_remove(BlockPool& pool, int i);
// Adds a block of size bytes from allocate and makes it the filling one;
// false (the block not taken) when the table cannot grow. The table is not
// held across the allocation that grows it, so memory given back while it
// is found (blocks emptied by the reclaimer) is allowed for.
bool pool_add(BlockPool& pool, char* mem, size_t size);
// Brings the filling block's pages in from fill_ready up to ahead bytes
// past fill, many in one call rather than a page fault each; where the
// system cannot, they come in as they are first written.
void pool_make_ready(BlockPool& pool, size_t ahead);
// Gives back every block and the table, whatever records are left in them.
void pool_free_all(BlockPool& pool);
