#include "edit/undo.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/editor.h"
#include "term/block_pool.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// The records are carved one after another from blocks, so that an entry
// costs its bytes and no allocation of its own; a block goes back to the
// allocator as soon as none of its records is left. A record too big for
// that (a long deleted text) has an allocation of its own.
constexpr size_t kFirstBlock = 4096;
constexpr size_t kLargestBlock = size_t{1} << 20;
constexpr size_t kLargestCarved = 512;
// How far ahead of the carving the filling block's pages are brought in.
constexpr size_t kReadyAhead = size_t{64} << 10;

size_t aligned(size_t n) { return (n + alignof(UndoRecord) - 1) & ~(alignof(UndoRecord) - 1); }

// The bytes a record of this kind and count takes.
size_t record_size(int kind, long count) {
    size_t size = offsetof(UndoRecord, data) + (kind == UndoKind::DSTR ? static_cast<size_t>(count) + 1 : 1);
    return std::max(size, sizeof(UndoRecord));
}

// Makes a block of at least need bytes the filling block: each new one
// twice the size of the one before, up to kLargestBlock. While memory is
// found, history may be given back, emptying blocks (the filling one too)
// and the table itself: nothing of the table is held across an allocation.
bool new_block(BlockPool& pool, size_t need) {
    size_t size = kFirstBlock << std::min(pool.count, 8);
    size = std::max(std::min(size, kLargestBlock), need);
    auto* mem = static_cast<char*>(allocate(size));
    if (mem == nullptr) return false;
    if (!pool_add(pool, mem, size)) {
        release(mem);
        return false;
    }
    return true;
}

bool room_for(const BlockPool& pool, size_t size) {
    return static_cast<size_t>(pool.fill_end - pool.fill) >= size;
}

// Memory for a record of size bytes, or nullptr. Each record meets the
// allocation hook once, as an allocation of its own would.
UndoRecord* new_record(Buffer* bp, size_t size) {
    if (size > kLargestCarved) return static_cast<UndoRecord*>(allocate(size));
    size = aligned(size);
    BlockPool& pool = bp->undo_pool;
    if (room_for(pool, size) && !pooled_allocation_allowed()) return nullptr;
    // Giving back history may have taken the filling block away.
    if (!room_for(pool, size) && !new_block(pool, size)) return nullptr;
    auto* u = reinterpret_cast<UndoRecord*>(pool.fill);
    pool.fill += size;
    if (pool.fill > pool.fill_ready) pool_make_ready(pool, kReadyAhead);
    pool.blocks[pool.fill_index].live++;
    return u;
}

// Gives a record back: the newest one carved gives its room back to the
// filling block, so taking entries back and making them again costs no
// memory; any other leaves its room until the whole block goes.
void free_record(Buffer* bp, UndoRecord* u) {
    BlockPool& pool = bp->undo_pool;
    int i = pool.count == 0 ? -1 : pool_find(pool, u);
    if (i < 0) {
        release(u);
        return;
    }
    if (i == pool.fill_index && reinterpret_cast<char*>(u) + aligned(record_size(u->kind, u->count)) == pool.fill)
        pool.fill = reinterpret_cast<char*>(u);
    if (--pool.blocks[i].live == 0) pool_remove(pool, i);
}

bool recording() { return ed->undo.undoflag && !ed->undo.suppress; }

void forget_insertion() {
    UndoState& u = ed->undo;
    u.insert_buffer = nullptr;
    u.insert_end_line = nullptr;
    u.insert_end_offset = 0;
}

// With $dispundo the mode line shows the count, so it is drawn again
// whenever the count changes.
void count_changed(Buffer* bp) {
    if (!ed->display.dispundo) return;
    for_each_window([&](Window* wp) {
        if (wp->buffer == bp) wp->flags |= Hint::mode;
    });
}

// The insertion a new one at the point continues, when its text ends at
// the point: the newest entry, or, for typed text continuing typed text,
// the one under the command boundary that changed nothing (every turn of
// the command loop starts with one). So a run of typed characters and line
// breaks is one entry.
UndoRecord* continued_insertion(const Buffer* bp, const Window* wp) {
    const UndoState& u = ed->undo;
    if (u.insert_buffer != bp || u.insert_end_line != wp->pos.dot_line || u.insert_end_offset != wp->pos.dot_offset)
        return nullptr;
    UndoRecord* head = bp->undo_list;
    if (head != nullptr && head->kind == UndoKind::CMND && u.typing && u.insert_typed) head = head->next;
    return head != nullptr && head->kind == UndoKind::INSC ? head : nullptr;
}

// Makes an entry at the point and links it in; number is the point's line
// number when the caller knows it, else -1.
void add_entry(Buffer* bp, const Window* wp, int kind, long count, int character, const char* text,
               long number = -1);

void record(int kind, long count, int character, const char* text) {
    if (!recording()) return;
    Window* wp = curwp();
    if (wp == nullptr) return;
    Buffer* bp = wp->buffer;
    UndoRecord* head = bp->undo_list;
    // A command that finds the point away from the end of the open
    // insertion follows a move: typing after it starts a run of its own.
    if (kind == UndoKind::CMND && (ed->undo.insert_buffer != bp || ed->undo.insert_end_line != wp->pos.dot_line ||
                                   ed->undo.insert_end_offset != wp->pos.dot_offset))
        forget_insertion();
    if (kind == UndoKind::CMND && head != nullptr && head->kind == UndoKind::CMND) return;
    if (count < 0 || count > INT32_MAX) return;

    if (kind == UndoKind::INSC) {
        UndoRecord* run = continued_insertion(bp, wp);
        if (run != nullptr && count <= INT32_MAX - run->count) {
            if (run != head) {
                bp->undo_list = run;
                bp->undo_count--;
                free_record(bp, head);
            }
            run->count += static_cast<int32_t>(count);
            ed->undo.insert_typed = ed->undo.insert_typed && ed->undo.typing;
            ed->undo.insert_end_line = nullptr;  // until the insertion is done
            count_changed(bp);
            return;
        }
    }
    // A command boundary leaves a run of insertions open.
    if (kind != UndoKind::CMND) forget_insertion();
    add_entry(bp, wp, kind, count, character, text);
}

void add_entry(Buffer* bp, const Window* wp, int kind, long count, int character, const char* text, long number) {
    UndoRecord* u = new_record(bp, record_size(kind, count));
    if (u == nullptr) return;  // the change goes ahead without an entry
    if (number < 0) number = line_number(bp, wp->pos.dot_line);
    u->kind = static_cast<int8_t>(kind);
    u->line_number = static_cast<int32_t>(std::min<long>(number, INT32_MAX));
    u->offset = wp->pos.dot_offset;
    u->count = static_cast<int32_t>(count);
    if (kind == UndoKind::DSTR) {
        if (count > 0) std::memcpy(u->data, text, static_cast<size_t>(count));
        u->data[count] = '\0';
    } else {
        u->data[0] = static_cast<char>(character);
    }
    // The reclaimer may have trimmed this very list while the entry was
    // being allocated: link it to the list as it is now.
    u->next = bp->undo_list;
    bp->undo_list = u;
    bp->undo_count++;
    if (kind == UndoKind::INSC) {
        ed->undo.insert_buffer = bp;
        ed->undo.insert_typed = ed->undo.typing;
    }
    count_changed(bp);
}

// The point to an entry's position: its line counted from the first, the
// end of the buffer when there are fewer lines, and no further along the
// line than its end. The walk starts at the point, whose number the buffer
// remembers: the entries of one command lie near each other, so taking
// back a command of many entries is not a walk from the top for each.
void move_point_to(const UndoRecord* u) {
    Window* wp = curwp();
    Buffer* bp = curbp();
    Line* header = bp->header_line;
    Line* lp = wp->pos.dot_line;
    long at = line_number(bp, lp);
    long target = std::max<long>(u->line_number, 1);
    for (; at < target && lp != header; ++at) lp = lp->next;
    for (; at > target; --at) lp = lp->prev;
    wp->pos.dot_line = lp;
    int used = lp == header ? 0 : lp->used;
    wp->pos.dot_offset = static_cast<int16_t>(std::clamp(static_cast<int>(u->offset), 0, used));
    wp->flags |= Hint::move;
}

// A deleted text goes back byte for byte: it comes from within one line
// (line breaks are entries of their own), so a byte 13 or NUL in it is
// text, not a line break or its end.
int insert_bytes(const char* text, long count) {
    for (long i = 0; i < count; ++i) {
        int s = linsert(1, static_cast<unsigned char>(text[i]));
        if (s != TRUE) return s;
    }
    return TRUE;
}

int apply_inverse(const UndoRecord* u) {
    int c = static_cast<unsigned char>(u->data[0]);
    switch (u->kind) {
    case UndoKind::CMND:
    case UndoKind::CPOS:
        return TRUE;
    case UndoKind::DELC:
        if (c != 13) return linsert(u->count, c);
        if (u->count <= 0) return FALSE;
        for (int i = 0; i < u->count; ++i) {
            int s = line_split();
            if (s != TRUE) return s;
        }
        return TRUE;
    case UndoKind::INSC:
    case UndoKind::ISTR:
        return line_delete(u->count, false);
    case UndoKind::DSTR:
        return insert_bytes(u->data, u->count);
    case UndoKind::REPC: {
        int s = line_delete(1, false);
        return s == TRUE ? linsert(u->count, c) : s;
    }
    default:
        return FALSE;
    }
}

}  // namespace

void record_undo(int kind, long count, int character) { record(kind, count, character, nullptr); }

void record_undo_text(int kind, long count, const char* text) { record(kind, count, 0, text); }

void record_undo_replacement(long count, const char* text, long length) {
    if (!recording()) return;
    Window* wp = curwp();
    if (wp == nullptr) return;
    Buffer* bp = wp->buffer;
    forget_insertion();
    long number = line_number(bp, wp->pos.dot_line);
    if (count >= 0 && count <= INT32_MAX) add_entry(bp, wp, UndoKind::DSTR, count, 0, text, number);
    if (length >= 0 && length <= INT32_MAX) add_entry(bp, wp, UndoKind::ISTR, length, 0, nullptr, number);
}

void undo_insertion_done() {
    if (!recording()) return;
    UndoState& u = ed->undo;
    Buffer* bp = curbp();
    if (u.insert_buffer != bp || bp->undo_list == nullptr || bp->undo_list->kind != UndoKind::INSC) return;
    u.insert_end_line = curwp()->pos.dot_line;
    u.insert_end_offset = curwp()->pos.dot_offset;
}

TypedInsertion::TypedInsertion() : saved_(ed->undo.typing) { ed->undo.typing = true; }

TypedInsertion::~TypedInsertion() { ed->undo.typing = saved_; }

int undo_one() {
    UndoState& us = ed->undo;
    if (!us.undoflag) return FALSE;
    Buffer* bp = curbp();
    UndoRecord* u = bp->undo_list;
    if (u == nullptr) return TRUE;
    // Out of the list before anything is applied: the text it puts back
    // may need memory, and the reclaimer frees the oldest entries.
    bp->undo_list = u->next;
    bp->undo_count--;
    forget_insertion();
    count_changed(bp);

    bool saved = us.suppress;
    us.suppress = true;
    move_point_to(u);
    int s = apply_inverse(u);
    us.suppress = saved;
    free_record(bp, u);
    return s;
}

void free_undos(Buffer* bp) {
    for (UndoRecord* u = bp->undo_list; u != nullptr;) {
        UndoRecord* next = u->next;
        free_record(bp, u);
        u = next;
    }
    if (bp->undo_count != 0) count_changed(bp);
    bp->undo_list = nullptr;
    bp->undo_count = 0;
    if (ed->undo.insert_buffer == bp) forget_insertion();
}

bool drop_oldest_undo(Buffer* bp) {
    UndoRecord** link = &bp->undo_list;
    if (*link == nullptr) return false;
    while ((*link)->next != nullptr) link = &(*link)->next;
    if (*link == bp->undo_list && ed->undo.insert_buffer == bp) forget_insertion();
    free_record(bp, *link);
    *link = nullptr;
    bp->undo_count--;
    count_changed(bp);
    return true;
}

bool reclaim_undo_record() {
    for (;;) {
        Buffer* bp = least_recent_buffer();
        if (bp == nullptr) return false;
        if (bp->undo_count == 0 || !drop_oldest_undo(bp)) {
            bp->use_stamp = 0;  // no longer a candidate
            continue;
        }
        return true;
    }
}

void set_undoflag(bool on) {
    if (ed->undo.undoflag == on) return;
    ed->undo.undoflag = on;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) free_undos(bp);
}
