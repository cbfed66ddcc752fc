// The allocator: its failure hook, and how a failure is met by giving back
// the undo history of the least recently used buffer, one record at a time.
#include "term/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/editor.h"
#include "edit/undo.h"
#include "term/block_pool.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_replace.h"
#include "window/window.h"

namespace {

// Gives the buffer undo records tagged 1..n, oldest first (so the list,
// newest first, reads n..1).
void add_undo_records(Buffer* bp, int n) {
    for (int i = 1; i <= n; ++i) {
        auto* u = static_cast<UndoRecord*>(allocate(sizeof(UndoRecord)));
        ASSERT_NE(u, nullptr);
        std::memset(u, 0, sizeof *u);
        u->kind = UndoKind::INSC;
        u->count = i;
        u->next = bp->undo_list;
        bp->undo_list = u;
        bp->undo_count++;
    }
}

// The tags of a buffer's records, newest first.
std::vector<int> undo_tags(const Buffer* bp) {
    std::vector<int> tags;
    for (const UndoRecord* u = bp->undo_list; u != nullptr; u = u->next) tags.push_back(u->count);
    return tags;
}

// Three buffers with history: "old" used longest ago, "recent" later, and
// "never" never made current (stamp 0, so never a candidate). The editor's
// own buffers have no history.
class UndoTrimming : public testing::Test {
protected:
    void SetUp() override {
        for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) bp->use_stamp = 0;
        old = find_buffer("old", true, 0);
        recent = find_buffer("recent", true, 0);
        never = find_buffer("never", true, 0);
        old->use_stamp = 2;
        recent->use_stamp = 5;
        curbp()->use_stamp = 1;  // least recent of all, but with nothing to give
        never->use_stamp = 0;
        add_undo_records(old, 2);
        add_undo_records(recent, 2);
        add_undo_records(never, 1);
    }
    // One allocation that the system refuses once.
    void* allocate_after_one_failure(size_t size) {
        fail_allocation_after(1);
        return allocate(size);
    }
    TestEditor t;
    Buffer* old = nullptr;
    Buffer* recent = nullptr;
    Buffer* never = nullptr;
};

TEST_F(UndoTrimming, OneRecordPerFailureOldestFirst) {
    const struct {
        std::vector<int> old, recent;
    } after[] = {
        {{2}, {2, 1}},
        {{}, {2, 1}},
        {{}, {2}},
        {{}, {}},
    };
    for (const auto& a : after) {
        void* p = allocate_after_one_failure(64);
        ASSERT_NE(p, nullptr);
        release(p);
        EXPECT_EQ(undo_tags(old), a.old);
        EXPECT_EQ(undo_tags(recent), a.recent);
        EXPECT_EQ(old->undo_count, static_cast<int>(a.old.size()));
        EXPECT_EQ(recent->undo_count, static_cast<int>(a.recent.size()));
    }
    EXPECT_EQ(undo_tags(never), std::vector<int>{1}) << "a buffer never used is not a candidate";
    EXPECT_EQ(curbp()->use_stamp, 0) << "a buffer with no history stops being a candidate";
    EXPECT_EQ(old->use_stamp, 0);

    // No history left anywhere: the failure reaches the caller.
    EXPECT_EQ(allocate_after_one_failure(64), nullptr);
    EXPECT_EQ(undo_tags(never), std::vector<int>{1});
}

TEST_F(UndoTrimming, PersistentFailureTakesEverythingThenFails) {
    fail_allocation_after(1, true);
    EXPECT_EQ(allocate(64), nullptr);
    fail_allocation_after(0);
    EXPECT_EQ(old->undo_count, 0);
    EXPECT_EQ(old->undo_list, nullptr);
    EXPECT_EQ(recent->undo_count, 0);
    EXPECT_EQ(recent->undo_list, nullptr);
    EXPECT_EQ(never->undo_count, 1);
}

TEST_F(UndoTrimming, ReallocateKeepsTheBlock) {
    auto* block = static_cast<char*>(allocate(8));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "pondwri", 8);
    fail_allocation_after(1);
    auto* grown = static_cast<char*>(reallocate(block, 4096));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "pondwri");
    EXPECT_EQ(undo_tags(old), std::vector<int>{2});

    fail_allocation_after(1, true);
    EXPECT_EQ(reallocate(grown, 8192), nullptr);
    fail_allocation_after(0);
    EXPECT_STREQ(grown, "pondwri") << "a failed reallocation leaves the block as it was";
    release(grown);
}

// A primitive whose allocation fails while history remains goes through.
TEST_F(UndoTrimming, PrimitiveSucceedsOnGivenBackMemory) {
    t.set_text("ab|c\n");  // a line of exact size: the insertion must allocate
    fail_allocation_after(1);
    EXPECT_EQ(linsert(1, 'x'), TRUE);
    EXPECT_EQ(t.text_with_point(), "abx|c\n");
    EXPECT_EQ(undo_tags(old), std::vector<int>{2});
}

// A replacement that grows its line takes a new line block only when the
// memory is free: refused, the line takes a small allocation of its own, and
// no history is given back for a block that was never needed.
TEST_F(UndoTrimming, ALineGrownByAReplacementGivesBackNoHistoryForABlock) {
    t.set_text("one |fen two\n");
    fail_allocation_after(1);  // the new block
    EXPECT_TRUE(line_replace_chars(3, "marsh", 5));
    fail_allocation_after(0);
    EXPECT_EQ(t.text_with_point(), "one marsh| two\n");
    EXPECT_EQ(undo_tags(old), (std::vector<int>{2, 1}));
    EXPECT_EQ(undo_tags(recent), (std::vector<int>{2, 1}));
}

// Records made by edits are carved from blocks: the reclaimer still gives
// them back one at a time, oldest first, and a block goes back to the
// allocator with its last record.
class PooledRecords : public testing::Test {
protected:
    void SetUp() override {
        for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) bp->use_stamp = 0;
        t.set_text("|abcdefgh\n");
        // Each deletion is an entry of its own, the oldest for the "a".
        for (int i = 0; i < 8; ++i) ASSERT_EQ(line_delete(1, false), TRUE);
        ASSERT_EQ(curbp()->undo_count, 8);
        ASSERT_EQ(curbp()->undo_pool.count, 1);
    }
    // The deleted characters, newest first.
    std::string deleted() const {
        std::string out;
        for (const UndoRecord* u = curbp()->undo_list; u != nullptr; u = u->next) out += u->data[0];
        return out;
    }
    TestEditor t;
};

TEST_F(PooledRecords, TrimmedOldestFirstAndTheirBlockGivenBack) {
    curbp()->use_stamp = 1;
    fail_allocation_after(1);
    void* p = allocate(64);
    ASSERT_NE(p, nullptr);
    release(p);
    EXPECT_EQ(deleted(), "hgfedcb");
    EXPECT_EQ(curbp()->undo_pool.count, 1);

    fail_allocation_after(1, true);
    EXPECT_EQ(allocate(64), nullptr);
    fail_allocation_after(0);
    EXPECT_EQ(curbp()->undo_list, nullptr);
    EXPECT_EQ(curbp()->undo_pool.count, 0) << "the empty block is given back";
    EXPECT_EQ(curbp()->undo_pool.blocks, nullptr);
}

// A record carved from room already there is refused by the hook as an
// allocation would be: the change goes ahead without an entry.
TEST_F(PooledRecords, EachRecordMeetsTheAllocationHook) {
    ASSERT_EQ(line_insert_string("xy"), TRUE);
    curwp()->pos.dot_offset = 0;
    const int before = curbp()->undo_count;
    ASSERT_EQ(curbp()->undo_pool.count, 1);
    fail_allocation_after(1);
    ASSERT_EQ(line_delete(1, false), TRUE);
    EXPECT_EQ(t.text_with_point(), "|y\n");
    EXPECT_EQ(curbp()->undo_count, before);
    ASSERT_EQ(line_delete(1, false), TRUE);
    EXPECT_EQ(curbp()->undo_count, before + 1);
    EXPECT_EQ(curbp()->undo_list->data[0], 'y');
}

// Taking back the newest entry gives its room back, so making entries and
// taking them back again and again takes no more memory.
TEST_F(PooledRecords, NewestRecordTakenBackGivesItsRoomBack) {
    ASSERT_EQ(line_insert_string("xyz"), TRUE);
    curwp()->pos.dot_offset = 0;
    const char* fill = curbp()->undo_pool.fill;
    ASSERT_NE(fill, nullptr);
    for (int i = 0; i < 3; ++i) {
        curwp()->pos.dot_offset = static_cast<int16_t>(i);
        ASSERT_EQ(line_delete(1, false), TRUE);
        EXPECT_NE(curbp()->undo_pool.fill, fill);
        ASSERT_EQ(undo_one(), TRUE);
        EXPECT_EQ(curbp()->undo_pool.fill, fill);
    }
    EXPECT_EQ(t.text(), "xyz\n");
}

// Each buffer's records come from blocks of its own, so that trimming the
// least recently used buffer's history gives memory back, one block at a
// time from its oldest, without another buffer's entries going with it.
TEST(PooledRecordBlocks, EachBufferCarvesFromBlocksOfItsOwn) {
    TestEditor t;
    Buffer* mine = curbp();
    Buffer* other = find_buffer("other", true, 0);
    Window* wp = curwp();
    auto record_in = [&](Buffer* bp, char c) {
        wp->buffer = bp;
        ed->text.current_buffer = bp;
        wp->pos.dot_line = bp->header_line;
        wp->pos.dot_offset = 0;
        record_undo(UndoKind::DELC, 1, c);
    };
    for (int i = 0; i < 400; ++i) {  // turn about, past a first block's room
        record_in(other, 'o');
        record_in(mine, 'm');
    }
    ASSERT_EQ(other->undo_count, 400);
    ASSERT_EQ(mine->undo_count, 400);
    ASSERT_GT(other->undo_pool.count, 1);
    for (const UndoRecord* u = other->undo_list; u != nullptr; u = u->next) {
        EXPECT_GE(pool_find(other->undo_pool, u), 0);
        EXPECT_EQ(pool_find(mine->undo_pool, u), -1);
    }
    // Its oldest entries given back one by one: its first block goes back
    // before its newest entries do, and the other buffer keeps all it had.
    int blocks = other->undo_pool.count;
    int dropped = 0;
    while (other->undo_pool.count == blocks) {
        ASSERT_TRUE(drop_oldest_undo(other));
        ++dropped;
    }
    EXPECT_LT(dropped, 400);
    EXPECT_EQ(mine->undo_count, 400);
    free_undos(other);
    EXPECT_EQ(other->undo_pool.count, 0);
    EXPECT_EQ(other->undo_pool.blocks, nullptr);
    record_in(mine, 'x');  // leave the window on a buffer of its own
}

// The memory for a new block is found by giving back the last record of
// the only block, which so goes with the table of blocks: the new block
// starts a table of its own.
TEST(PooledRecordBlocks, NewBlockFoundByGivingBackTheLastOne) {
    TestEditor t;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) bp->use_stamp = 0;
    Buffer* bp = curbp();
    // Records until one more fits, that one, then all but it given back.
    int fillers = 0;
    for (; curbp()->undo_pool.count == 0 || curbp()->undo_pool.fill_end - curbp()->undo_pool.fill >= 48; ++fillers)
        record_undo_text(UndoKind::DSTR, 1, "f");
    record_undo_text(UndoKind::DSTR, 1, "o");
    ASSERT_EQ(curbp()->undo_pool.count, 1);
    ASSERT_LT(curbp()->undo_pool.fill_end - curbp()->undo_pool.fill, 24) << "the block is full";
    for (int i = 0; i < fillers; ++i) ASSERT_TRUE(drop_oldest_undo(bp));
    ASSERT_EQ(bp->undo_count, 1);

    bp->use_stamp = 1;
    fail_allocation_after(1);
    record_undo_text(UndoKind::DSTR, 1, "h");
    fail_allocation_after(0);
    ASSERT_EQ(bp->undo_count, 1);
    EXPECT_EQ(bp->undo_list->data[0], 'h');
    EXPECT_EQ(curbp()->undo_pool.count, 1);
    free_undos(bp);
    EXPECT_EQ(curbp()->undo_pool.blocks, nullptr);
}

TEST(AllocationHook, CountsAllocationsFromNow) {
    TestEditor t;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) bp->use_stamp = 0;
    const struct {
        long n;
        bool persist;
        std::vector<bool> fails;  // for the next allocations in turn
    } cases[] = {
        {1, false, {true, false, false}},
        {3, false, {false, false, true, false}},
        {2, true, {false, true, true, true}},
        {0, false, {false, false}},
    };
    for (const auto& c : cases) {
        fail_allocation_after(c.n, c.persist);
        for (size_t i = 0; i < c.fails.size(); ++i) {
            void* p = allocate(16);
            EXPECT_EQ(p == nullptr, c.fails[i]) << "n " << c.n << ", allocation " << i + 1;
            release(p);
        }
        fail_allocation_after(0);
    }
}

}  // namespace
