// Line blocks: the lines of a file being read are carved one after another
// out of large blocks instead of taking one allocation each, so a big file
// costs its text and its line records and little else. A block goes back to
// the allocator when the last of its lines has been released.
#pragma once
#include <cstddef>

struct Line;



// A line of n bytes (0..32767, with up to 7 bytes more room when rounding
// gives them) from the filling block, a new block being
// made when it is full; expected is how many more bytes of text are still
// to come, which sizes that new block. nullptr (after "%%Out of memory")
// when no block can be made. The line behaves as one from line_alloc; one
// carved from room already there meets the allocation test hook as an
// allocation of its own would.
Line* line_alloc_in_block(int n, size_t expected);
// A line of n bytes to take the place of a line that grows (a replacement
// over a big file grows many): carved from the filling block, or from a new
// block when the memory for one is free; nullptr (no message) otherwise, and
// a line of its own from line_alloc is then the way on, so that a shortage
// never gives back history for a block a small allocation can do without.
Line* line_alloc_to_grow(int n);
// The same line carved from the room left in the filling block, or nullptr
// (and nothing done, no message) when that room is too small or n is out of
// range: line_alloc_in_block is then the way on. The reader's fast path,
// which need not work out how much text is still to come.
Line* line_carve(int n);
// Ends the filling: the next line comes from a fresh block. A block that
// has no live line left (all its lines were released) is given back.
void line_block_finish();
// Releases a line carved from a block and true, or false when the line is
// not from a block (and nothing was done).
bool line_block_release(Line* lp);
// Gives back every block, whatever lines are left in them (at shutdown,
// after every buffer is gone).
void line_block_free_all();
