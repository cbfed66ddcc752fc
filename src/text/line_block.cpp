#include "text/line_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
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

LineBlockState& state() { return ed->line_blocks; }

size_t aligned(size_t n) { return (n + kRecordAlign - 1) & ~(kRecordAlign - 1); }

// The index of the block holding p, or -1.
int find_block(const void* p) {
    LineBlockState& s = state();
    auto addr = reinterpret_cast<uintptr_t>(p);
    int lo = 0, hi = s.count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const LineBlock& b = s.blocks[mid];
        if (addr < reinterpret_cast<uintptr_t>(b.start))
            hi = mid - 1;
        else if (addr >= reinterpret_cast<uintptr_t>(b.end))
            lo = mid + 1;
        else
            return mid;
    }
    return -1;
}

// Forgets the filling block (it stays in the table).
void stop_filling() {
    LineBlockState& s = state();
    s.fill = s.fill_end = s.fill_start = s.fill_ready = nullptr;
    s.fill_index = -1;
}

// Brings the filling block's pages in ahead of the carving, many in one
// call rather than one page fault each, which is most of the cost of
// reading a big file; no further ahead than kReadyAhead, so that no more
// memory is taken than the lines will use. Where the system cannot do it,
// the pages come in as they are first written, as before.
void make_ready() {
    LineBlockState& s = state();
    char* to = s.fill_end - s.fill < static_cast<ptrdiff_t>(kReadyAhead) ? s.fill_end : s.fill + kReadyAhead;
#ifdef MADV_POPULATE_WRITE
    // Whole pages from the one the carving has reached: every one holds
    // bytes of the block, so it is mapped, and a page only partly the
    // block's at its end is left to come in if it is ever written.
    auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    auto from_addr = reinterpret_cast<uintptr_t>(s.fill_ready) & ~(page - 1);
    auto to_addr = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    if (to_addr > from_addr)
        (void)::madvise(reinterpret_cast<void*>(from_addr), to_addr - from_addr, MADV_POPULATE_WRITE);
#endif
    s.fill_ready = to;
}

void remove_block(int i) {
    LineBlockState& s = state();
    if (i == s.fill_index)
        stop_filling();
    else if (i < s.fill_index)
        --s.fill_index;
    release(s.blocks[i].start);
    std::memmove(&s.blocks[i], &s.blocks[i + 1], sizeof(LineBlock) * static_cast<size_t>(s.count - i - 1));
    --s.count;
}

// Makes a block of at least need bytes the filling block.
bool new_block(size_t need, size_t expected) {
    LineBlockState& s = state();
    if (s.count == s.capacity) {
        int grown = s.capacity == 0 ? 16 : s.capacity * 2;
        void* p = reallocate(s.blocks, sizeof(LineBlock) * static_cast<size_t>(grown));
        if (p == nullptr) return false;
        s.blocks = static_cast<LineBlock*>(p);
        s.capacity = grown;
    }
    // The text still to come plus a record for every 32 bytes of it: a
    // small file gets a small block, a big one blocks of the full size.
    size_t size = expected + expected / 2 + 256;
    if (size > kLineBlockSize) size = kLineBlockSize;
    if (size < kMinBlock) size = kMinBlock;
    if (size < need) size = need;
    auto* mem = static_cast<char*>(allocate(size));
    if (mem == nullptr) return false;

    // The filling block stays in the table even when empty; one left with
    // no live lines is given back now that nothing more goes into it.
    if (s.fill_start != nullptr) {
        int old = s.fill_index;
        stop_filling();
        if (s.blocks[old].live == 0) remove_block(old);
    }
    int at = 0;
    while (at < s.count && reinterpret_cast<uintptr_t>(s.blocks[at].start) < reinterpret_cast<uintptr_t>(mem)) ++at;
    std::memmove(&s.blocks[at + 1], &s.blocks[at], sizeof(LineBlock) * static_cast<size_t>(s.count - at));
    s.blocks[at] = LineBlock{mem, mem + size, 0};
    ++s.count;
    s.fill_start = s.fill = mem;
    s.fill_end = mem + size;
    s.fill_index = at;
    s.fill_ready = mem;
    return true;
}

}  // namespace

namespace {

// Carves a line of n bytes, need of them with its record, from the filling
// block, which has room for it; its size is all of the need.
Line* carve(int n, size_t need) {
    LineBlockState& s = state();
    auto* lp = reinterpret_cast<Line*>(s.fill);
    s.fill += need;
    if (s.fill > s.fill_ready) make_ready();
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
    LineBlockState& s = state();
    size_t need = aligned(sizeof(Line) + static_cast<size_t>(n));
    bool room = s.fill != nullptr && static_cast<size_t>(s.fill_end - s.fill) >= need;
    if ((room && !pooled_allocation_allowed()) || (!room && !new_block(need, expected))) {
        force_message("%%Out of memory");
        return nullptr;
    }
    return carve(n, need);
}

Line* line_carve(int n) {
    if (n < 0 || n > kMaxLineLength) return nullptr;
    const LineBlockState& s = state();
    size_t need = aligned(sizeof(Line) + static_cast<size_t>(n));
    // fill is nullptr exactly when fill_end is, so no block gives no room.
    if (static_cast<size_t>(s.fill_end - s.fill) < need) return nullptr;
    return carve(n, need);
}

void line_block_finish() {
    LineBlockState& s = state();
    if (s.fill_start == nullptr) return;
    int i = s.fill_index;
    stop_filling();
    if (s.blocks[i].live == 0) remove_block(i);
}

bool line_block_release(Line* lp) {
    LineBlockState& s = state();
    if (s.count == 0) return false;
    int i = find_block(lp);
    if (i < 0) return false;
    // The filling block stays while lines may still be carved from it.
    if (--s.blocks[i].live == 0 && i != s.fill_index) remove_block(i);
    return true;
}

void line_block_free_all() {
    LineBlockState& s = state();
    for (int i = 0; i < s.count; ++i) release(s.blocks[i].start);
    release(s.blocks);
    s = LineBlockState{};
}
