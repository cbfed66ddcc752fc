/*
 * Keeps a table of memory blocks sorted by start address, so that the block holding a pointer is
 * found by binary search. At most one block is the filling one, tracked by its index and by the
 * fill, fill_ready and fill_end pointers. Adding or removing a block shifts table entries, so both
 * operations also bring that index up to date.
 */
#include "term/block_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "term/memory.h"

int pool_find(const BlockPool& pool, const void* p) {
    auto addr = reinterpret_cast<uintptr_t>(p);
    int lo = 0, hi = pool.count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const PoolBlock& b = pool.blocks[mid];
        // Blocks are half-open: an address equal to end lies outside, so it can belong to a block
        // that starts there.
        if (addr < reinterpret_cast<uintptr_t>(b.start))
            hi = mid - 1;
        else if (addr >= reinterpret_cast<uintptr_t>(b.end))
            lo = mid + 1;
        else
            return mid;
    }
    return -1;
}

void pool_stop_filling(BlockPool& pool) {
    pool.fill_index = -1;
    pool.fill = pool.fill_end = pool.fill_ready = nullptr;
}

void pool_remove(BlockPool& pool, int i) {
    // Settled before the entries shift down: with fill_index 3, removing block 1 leaves the
    // filling block at index 2.
    if (i == pool.fill_index)
        pool_stop_filling(pool);
    else if (i < pool.fill_index)
        --pool.fill_index;
    release(pool.blocks[i].start);
    std::memmove(&pool.blocks[i], &pool.blocks[i + 1], sizeof(PoolBlock) * static_cast<size_t>(pool.count - i - 1));
    if (--pool.count == 0) {
        release(pool.blocks);
        pool.blocks = nullptr;
        pool.capacity = 0;
    }
}

bool pool_add(BlockPool& pool, char* mem, size_t size) {
    if (pool.count == pool.capacity) {
        int grown = pool.capacity == 0 ? 16 : pool.capacity * 2;
        auto* table = static_cast<PoolBlock*>(allocate(sizeof(PoolBlock) * static_cast<size_t>(grown)));
        if (table == nullptr) return false;
        // The table as the allocation left it, which may be smaller or gone.
        if (pool.count > 0) std::memcpy(table, pool.blocks, sizeof(PoolBlock) * static_cast<size_t>(pool.count));
        release(pool.blocks);
        pool.blocks = table;
        pool.capacity = grown;
    }
    int at = 0;
    while (at < pool.count && reinterpret_cast<uintptr_t>(pool.blocks[at].start) < reinterpret_cast<uintptr_t>(mem))
        ++at;
    // Opens a gap at the sorted place; the growth above ensures the spare entry this moves into.
    std::memmove(&pool.blocks[at + 1], &pool.blocks[at], sizeof(PoolBlock) * static_cast<size_t>(pool.count - at));
    pool.blocks[at] = PoolBlock{mem, mem + size, 0};
    ++pool.count;
    pool.fill_index = at;
    pool.fill = pool.fill_ready = mem;
    pool.fill_end = mem + size;
    return true;
}

void pool_make_ready(BlockPool& pool, size_t ahead) {
    // Compares the room left instead of forming fill + ahead first, which could point past the
    // block.
    char* to = pool.fill_end - pool.fill < static_cast<ptrdiff_t>(ahead) ? pool.fill_end : pool.fill + ahead;
#ifdef MADV_POPULATE_WRITE
    // Whole pages from the one the carving has reached: every one holds
    // bytes of the block, so it is mapped, and a page only partly the
    // block's at its end is left to come in if it is ever written.
    auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, fill_ready at 0x1100 and to at 0x3800 give the range 0x1000 to 0x3000,
    // two pages.
    auto from_addr = reinterpret_cast<uintptr_t>(pool.fill_ready) & ~(page - 1);
    auto to_addr = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    if (to_addr > from_addr)
        (void)::madvise(reinterpret_cast<void*>(from_addr), to_addr - from_addr, MADV_POPULATE_WRITE);
#endif
    pool.fill_ready = to;
}

void pool_free_all(BlockPool& pool) {
    for (int i = 0; i < pool.count; ++i) release(pool.blocks[i].start);
    release(pool.blocks);
    pool = BlockPool{};
}
