// A pool of large blocks that small records (lines read from a file, undo
// entries) are carved from one after another, so that a record costs its
// bytes and no allocation of its own. Each block counts its live records
// and goes back to the allocator when the last of them goes.
#pragma once
#include <cstddef>

struct PoolBlock {
    char* start;
    char* end;  // one past the block's last byte
    long live;  // records carved and not yet given back
};

// Every block in address order (a record's block is found by a binary
// search), and the filling block: blocks[fill_index], its free room
// [fill, fill_end); no filling block when fill_index is -1.
struct BlockPool {
    PoolBlock* blocks = nullptr;  // from allocate; count used, capacity made
    int count = 0;
    int capacity = 0;
    int fill_index = -1;
    char* fill = nullptr;
    char* fill_end = nullptr;
    char* fill_ready = nullptr;  // the filling block's pages are in memory up to here
};
