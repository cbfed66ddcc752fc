#include "text/line_block.h"

#include <cstdint>
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "term/block_pool.h"
#include "term/memory.h"
#include "text/line.h"

namespace {

constexpr size_t kMinBlock = 4096;
// How far ahead of the carving the filling block's pages are brought in.
constexpr size_t kReadyAhead = size_t{64} << 10;
// Records start 8 bytes apart at least, so that their links are aligned;
// the bytes that rounding leaves after a line's text are its room to grow,
// which a line lengthened by a few bytes (a replacement) then uses in place.
constexpr size_t kRecordAlign = 8;

BlockPool& state() { return ed->line_blocks; }

size_t aligned(size_t n) { return (n + kRecordAlign - 1) & ~(kRecordAlign - 1); }

// Makes a block of at least need bytes the filling block; with spare, only
// from memory that is free (no undo history is given back for it).
bool new_block(size_t need, size_t expected, bool spare = false) {
    BlockPool& s = state();
    // The text still to come plus a record for every 32 bytes of it: a
    // small file gets a small block, a big one blocks of the full size.
    size_t size = expected + expected / 2 + 256;
    if (size > kLineBlockSize) size = kLineBlockSize;
    if (size < kMinBlock) size = kMinBlock;
    if (size < need) size = need;
    auto* mem = static_cast<char*>(spare ? allocate_spare(size) : allocate(size));
    if (mem == nullptr) return false;

    int old = s.fill_index;
    if (!pool_add(s, mem, size)) {
        release(mem);
        return false;
    }
    // The filling block stays in the table even when empty; one left with
    // no live lines is given back now that nothing more goes into it.
    if (old >= 0) {
        if (s.fill_index <= old) ++old;  // the new block went in before it
        if (s.blocks[old].live == 0) pool_remove(s, old);
    }
    return true;
}

// Carves a line of n bytes, need of them with its record, from the filling
// block, which has room for it; its size is all of the need.
Line* carve(int n, size_t need) {
    BlockPool& s = state();
    auto* lp = reinterpret_cast<Line*>(s.fill);
    s.fill += need;
    if (s.fill > s.fill_ready) pool_make_ready(s, kReadyAhead);
    s.blocks[s.fill_index].live++;
    lp->next = lp->prev = nullptr;
    lp->used = static_cast<int16_t>(n);
    size_t room = need - sizeof(Line);
    lp->size = static_cast<int16_t>(room > static_cast<size_t>(kMaxLineLength) ? kMaxLineLength : room);
    return lp;
}

}  // namespace

Line* line_alloc_in_block(int n, size_t expected) {
    if (n < 0 || n > kMaxLineLength) {
        write_message("%%Line too long");
        return nullptr;
    }
    BlockPool& s = state();
    size_t need = aligned(sizeof(Line) + static_cast<size_t>(n));
    bool room = s.fill != nullptr && static_cast<size_t>(s.fill_end - s.fill) >= need;
    if ((room && !pooled_allocation_allowed()) || (!room && !new_block(need, expected))) {
        force_message("%%Out of memory");
        return nullptr;
    }
    return carve(n, need);
}

Line* line_alloc_to_grow(int n) {
    if (n < 0 || n > kMaxLineLength) return nullptr;
    const BlockPool& s = state();
    size_t need = aligned(sizeof(Line) + static_cast<size_t>(n));
    bool room = static_cast<size_t>(s.fill_end - s.fill) >= need;
    if (room ? !pooled_allocation_allowed() : !new_block(need, kLineBlockSize, true)) return nullptr;
    return carve(n, need);
}

Line* line_carve(int n) {
    if (n < 0 || n > kMaxLineLength) return nullptr;
    const BlockPool& s = state();
    size_t need = aligned(sizeof(Line) + static_cast<size_t>(n));
    // fill is nullptr exactly when fill_end is, so no block gives no room.
    if (static_cast<size_t>(s.fill_end - s.fill) < need) return nullptr;
    return carve(n, need);
}

void line_block_finish() {
    BlockPool& s = state();
    if (s.fill_index < 0) return;
    int i = s.fill_index;
    pool_stop_filling(s);
    if (s.blocks[i].live == 0) pool_remove(s, i);
}

bool line_block_release(Line* lp) {
    BlockPool& s = state();
    if (s.count == 0) return false;
    int i = pool_find(s, lp);
    if (i < 0) return false;
    // The filling block stays while lines may still be carved from it.
    if (--s.blocks[i].live == 0 && i != s.fill_index) pool_remove(s, i);
    return true;
}

void line_block_free_all() { pool_free_all(state()); }
