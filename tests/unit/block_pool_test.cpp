// The block table both carving pools share: blocks kept in address order,
// a record's block found from any of its bytes, the filling block followed
// as blocks come and go, and the table given back with the last block.
#include <gtest/gtest.h>

#include <vector>

#include "term/block_pool.h"
#include "term/memory.h"
#include "test_editor.h"

namespace {

TEST(BlockPool, KeepsBlocksInAddressOrderAndFindsTheirBytes) {
    TestEditor t;
    BlockPool pool;
    std::vector<char*> made;
    for (int i = 0; i < 40; ++i) {  // more than the table's first room
        auto* mem = static_cast<char*>(allocate(64));
        ASSERT_TRUE(pool_add(pool, mem, 64));
        made.push_back(mem);
        EXPECT_EQ(pool.blocks[pool.fill_index].start, mem) << "the new block fills";
        EXPECT_EQ(pool.fill, mem);
        EXPECT_EQ(pool.fill_end, mem + 64);
    }
    ASSERT_EQ(pool.count, 40);
    for (int i = 1; i < pool.count; ++i) EXPECT_LT(pool.blocks[i - 1].start, pool.blocks[i].start);
    for (char* mem : made) {
        int i = pool_find(pool, mem + 63);
        ASSERT_GE(i, 0);
        EXPECT_EQ(pool.blocks[i].start, mem);
    }
    int outside = 0;
    EXPECT_EQ(pool_find(pool, &outside), -1);

    // Taking out blocks before, at and after the filling one keeps it right.
    char* filling = pool.blocks[pool.fill_index].start;
    while (pool.count > 1) {
        // Now the first block, now the last, never the filling one.
        int i = pool.count % 3 == 0 ? pool.count - 1 : 0;
        if (pool.blocks[i].start == filling) i = i == 0 ? 1 : i - 1;
        pool_remove(pool, i);
        ASSERT_GE(pool.fill_index, 0);
        EXPECT_EQ(pool.blocks[pool.fill_index].start, filling);
    }
    pool_remove(pool, 0);
    EXPECT_EQ(pool.fill_index, -1) << "the filling block itself went";
    EXPECT_EQ(pool.blocks, nullptr) << "the table goes with the last block";
    EXPECT_EQ(pool.capacity, 0);
}

TEST(BlockPool, ATableThatCannotGrowTakesNothing) {
    TestEditor t;
    BlockPool pool;
    auto* mem = static_cast<char*>(allocate(64));
    fail_allocation_after(1);
    EXPECT_FALSE(pool_add(pool, mem, 64));
    fail_allocation_after(0);
    EXPECT_EQ(pool.count, 0);
    EXPECT_EQ(pool.fill_index, -1);
    release(mem);
    pool_free_all(pool);
}

}  // namespace
