#include "text/line.h"

#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "edit/undo.h"
#include "term/lost.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/kill_ring.h"
#include "text/line_block.h"
#include "text/line_replace.h"
#include "window/window.h"

namespace {

// Insertions grow a line in 16-byte steps so typing does not reallocate on
// every key; the size field never passes the line limit.
int grown_size(int n) {
    long rounded = (static_cast<long>(n) + 15) & ~15L;
    return rounded > kMaxLineLength ? kMaxLineLength : static_cast<int>(rounded);
}

bool in_view_mode() { return (curbp()->modes & Mode::view) != 0; }

// Refuses a change that would make a line longer than a Line can hold.
bool too_long(long length) {
    if (length <= kMaxLineLength) return false;
    write_message("%%Line too long");
    return true;
}

// Puts lp in old's place in the ring.
void relink(Line* old, Line* lp) {
    line_replacing(old, lp);
    lp->prev = old->prev;
    lp->next = old->next;
    old->prev->next = lp;
    old->next->prev = lp;
}

void link_before(Line* at, Line* lp) {
    line_linking_before(at);
    lp->next = at;
    lp->prev = at->prev;
    at->prev->next = lp;
    at->prev = lp;
}

void unlink(Line* lp) {
    line_unlinking(lp);
    lp->prev->next = lp->next;
    lp->next->prev = lp->prev;
}

// Every position after the removal of [s, s + k) from lp.
void fix_after_removal(Line* lp, int s, int k) {
    for_each_current_position([&](Line*& line, int16_t& offset, PositionKind) {
        if (line != lp || offset < s) return;
        offset = static_cast<int16_t>(offset < s + k ? s : offset - k);
    });
}

// Every position on from moves to to, its offset grown by shift.
void move_positions(const Line* from, Line* to, int shift) {
    for_each_current_position([&](Line*& line, int16_t& offset, PositionKind) {
        if (line != from) return;
        line = to;
        offset = static_cast<int16_t>(offset + shift);
    });
}

int delete_forward(long n, bool kill) {
    Window* wp = curwp();
    while (n > 0) {
        Line* lp = wp->pos.dot_line;
        if (lp == curbp()->header_line) return FALSE;  // end of buffer
        int offset = wp->pos.dot_offset;
        int chunk = static_cast<int>(n < lp->used - offset ? n : lp->used - offset);
        if (chunk == 0) {
            // The break after a non-empty last line is the end of the file,
            // not text: nothing more can go, whatever is left of the count,
            // and the kill must not gain a line break that is still there.
            if (lp->next == curbp()->header_line && lp->used != 0) return TRUE;
            // Join first, so that a join that fails leaves the buffer
            // unchanged, the changed flag included.
            if (line_join() != TRUE) return FALSE;
            line_changed(Hint::hard);
            if (kill && kill_insert(0, 13) != TRUE) return FALSE;
            --n;
            continue;
        }
        line_changed(Hint::edit);
        // Kill first: if the kill runs out of memory the text is still here
        // and no undo entry describes a deletion that did not happen.
        if (kill) {
            for (int i = 0; i < chunk; ++i)
                if (kill_insert(0, static_cast<unsigned char>(lp->at(offset + i))) != TRUE) return FALSE;
        }
        if (ed->undo.undoflag) record_undo_text(UndoKind::DSTR, chunk, lp->text() + offset);
        std::memmove(lp->text() + offset, lp->text() + offset + chunk, lp->used - offset - chunk);
        lp->used = static_cast<int16_t>(lp->used - chunk);
        n -= chunk;
        fix_after_removal(lp, offset, chunk);
    }
    return TRUE;
}

int delete_backward(long n, bool kill) {
    Window* wp = curwp();
    while (n < 0) {
        Line* lp = wp->pos.dot_line;
        int offset = wp->pos.dot_offset;
        if (offset == 0 && lp->prev == curbp()->header_line) return FALSE;  // start of buffer
        int chunk = static_cast<int>(-n < offset ? -n : offset);
        if (chunk == 0) {
            // Back over the line break, onto the end of the line before.
            Line* prev = lp->prev;
            wp->pos.dot_line = prev;
            wp->pos.dot_offset = prev->used;
            wp->flags |= Hint::move;
            if (prev->next == curbp()->header_line && prev->used != 0) {
                // Backing over the end of the file: the break after the last
                // line stays, and the kill gets no line break for it.
                ++n;
                continue;
            }
            if (line_join() != TRUE) {
                // Nothing was removed: the point goes back where it was.
                wp->pos.dot_line = lp;
                wp->pos.dot_offset = 0;
                return FALSE;
            }
            line_changed(Hint::hard);
            if (kill && kill_insert(1, 13) != TRUE) return FALSE;
            ++n;
            continue;
        }
        line_changed(Hint::edit);
        int start = offset - chunk;
        if (kill) {
            for (int i = offset - 1; i >= start; --i)
                if (kill_insert(1, static_cast<unsigned char>(lp->at(i))) != TRUE) return FALSE;
        }
        if (ed->undo.undoflag) {
            // The entry's position is where the deleted text began.
            wp->pos.dot_offset = static_cast<int16_t>(start);
            record_undo_text(UndoKind::DSTR, chunk, lp->text() + start);
            wp->pos.dot_offset = static_cast<int16_t>(offset);
        }
        std::memmove(lp->text() + start, lp->text() + offset, lp->used - offset);
        lp->used = static_cast<int16_t>(lp->used - chunk);
        wp->pos.dot_offset = static_cast<int16_t>(start);
        n += chunk;
        fix_after_removal(lp, start, chunk);
    }
    return TRUE;
}

}  // namespace

Line* line_alloc(int n) {
    if (n < 0 || n > kMaxLineLength) {
        write_message("%%Line too long");
        return nullptr;
    }
    auto* lp = static_cast<Line*>(allocate(sizeof(Line) + static_cast<size_t>(n)));
    if (lp == nullptr) {
        force_message("%%Out of memory");
        return nullptr;
    }
    lp->next = lp->prev = nullptr;
    lp->size = lp->used = static_cast<int16_t>(n);
    return lp;
}

void line_release(Line* lp) {
    if (!line_block_release(lp)) release(lp);
}

void line_free(Line* lp) {
    Line* next = lp->next;
    move_top_lines(lp, next);
    for_each_position([&](Line*& line, int16_t& offset, PositionKind) {
        if (line != lp) return;
        line = next;
        offset = 0;
    });
    unlink(lp);
    line_release(lp);
}

void line_changed(int hint) {
    Buffer* bp = curbp();
    if (bp->window_count != 1) hint = Hint::hard;
    if ((bp->flags & BufferFlag::changed) == 0) {
        bp->flags |= BufferFlag::changed;
        hint |= Hint::mode;
    }
    for_each_window([&](Window* wp) {
        if (wp->buffer == bp) wp->flags |= static_cast<uint8_t>(hint);
    });
}

namespace {

// Puts n characters in at the point: n copies of c, or the n bytes of text
// when it is given (c is then its first byte, for the undo entry).
int insert_run(int n, int c, const char* text) {
    if (in_view_mode()) return refuse_view();
    if (n == 0) return TRUE;
    if (n < 0) return FALSE;
    if (terminal_gone()) return ABORT;

    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int d = wp->pos.dot_offset;

    if (lp == curbp()->header_line) {
        if (d != 0) {
            write_message("bug: linsert");
            return FALSE;
        }
        if (too_long(n)) return FALSE;
        Line* np = line_alloc(grown_size(n));
        if (np == nullptr) return FALSE;
        // The text starts a line of its own: its line break is inserted too.
        record_undo(UndoKind::INSC, static_cast<long>(n) + 1, c);
        line_changed(Hint::edit);
        np->used = static_cast<int16_t>(n);
        if (text != nullptr)
            std::memcpy(np->text(), text, static_cast<size_t>(n));
        else
            std::memset(np->text(), c, static_cast<size_t>(n));
        bool was_empty = lp->next == lp;
        link_before(lp, np);
        wp->pos.dot_line = np;
        wp->pos.dot_offset = static_cast<int16_t>(n);
        if (was_empty) {
            // The first line of the buffer: other windows on it showed only
            // the end of the buffer, and would go on showing nothing.
            for_each_window([&](Window* w) {
                if (w != wp && w->buffer == curbp() && w->top_line == lp) w->top_line = np;
            });
        }
        undo_insertion_done();
        return TRUE;
    }

    if (too_long(static_cast<long>(lp->used) + n)) return FALSE;
    int old_used = lp->used;
    Line* np = lp;
    if (old_used + n > lp->size) {
        // Allocate before anything is recorded, so that a failure leaves
        // neither the text nor the undo list changed.
        np = line_alloc(grown_size(old_used + n));
        if (np == nullptr) return FALSE;
    }
    record_undo(UndoKind::INSC, n, c);
    line_changed(Hint::edit);
    if (np != lp) {
        std::memcpy(np->text(), lp->text(), static_cast<size_t>(d));
        std::memcpy(np->text() + d + n, lp->text() + d, static_cast<size_t>(old_used - d));
        np->used = static_cast<int16_t>(old_used + n);
        relink(lp, np);
        line_release(lp);
    } else {
        std::memmove(lp->text() + d + n, lp->text() + d, static_cast<size_t>(old_used - d));
        lp->used = static_cast<int16_t>(old_used + n);
    }
    if (text != nullptr)
        std::memcpy(np->text() + d, text, static_cast<size_t>(n));
    else
        std::memset(np->text() + d, c, static_cast<size_t>(n));

    move_top_lines(lp, np);
    for_each_current_position([&](Line*& line, int16_t& offset, PositionKind kind) {
        if (line != lp) return;
        line = np;
        // Every position but the current point that is exactly at d stays
        // in front of the new text.
        if (kind == PositionKind::current_point || offset > d) offset = static_cast<int16_t>(offset + n);
    });
    undo_insertion_done();
    return TRUE;
}

}  // namespace

int linsert(int n, int c) { return insert_run(n, c, nullptr); }

int line_insert_string(const char* text) {
    if (text == nullptr || *text == '\0') return TRUE;
    if (terminal_gone()) return ABORT;
    // Refused before anything is recorded: no undo entry for text that
    // never went in.
    if (in_view_mode()) return refuse_view();
    long length = static_cast<long>(std::strlen(text));
    // At the end of the buffer the first character that is not a line
    // break starts a line, whose line break comes with it.
    bool adds_break = curwp()->pos.dot_line == curbp()->header_line && std::strspn(text, "\r") < static_cast<size_t>(length);
    record_undo(UndoKind::ISTR, adds_break ? length + 1 : length, 0);
    bool saved = ed->undo.suppress;
    ed->undo.suppress = true;
    // Each run between line breaks goes in at once.
    for (const char* p = text; *p != '\0';) {
        int run = static_cast<int>(std::strcspn(p, "\r"));
        int s = run == 0 ? line_split() : insert_run(run, static_cast<unsigned char>(*p), p);
        p += run == 0 ? 1 : run;
        if (s != TRUE) {
            write_message("%%Can not insert string");
            ed->undo.suppress = saved;
            return s;
        }
    }
    ed->undo.suppress = saved;
    return TRUE;
}

int line_overwrite_char(int c) {
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    if (wp->pos.dot_offset < lp->used) {
        int hardtab = ed->edit.hardtab;
        if (lp->at(wp->pos.dot_offset) == '\t' && hardtab != 0) {
            if (wp->pos.dot_offset % hardtab == hardtab - 1) line_delete(1, false);
        } else {
            line_delete(1, false);
        }
    }
    return linsert(1, c);
}

int line_overwrite_string(const char* text) {
    if (text == nullptr) return TRUE;
    if (terminal_gone()) return ABORT;
    for (const char* p = text; *p != '\0'; ++p) {
        int s = (*p == 13) ? line_split() : line_overwrite_char(static_cast<unsigned char>(*p));
        if (s != TRUE) {
            write_message("%%Out of memory while overwriting");
            return s;
        }
    }
    return TRUE;
}

int line_split() {
    if (in_view_mode()) return refuse_view();
    if (terminal_gone()) return ABORT;
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int d = wp->pos.dot_offset;
    Line* np = line_alloc(d);
    if (np == nullptr) return FALSE;
    record_undo(UndoKind::INSC, 1, 13);
    line_changed(Hint::hard);
    std::memcpy(np->text(), lp->text(), static_cast<size_t>(d));
    std::memmove(lp->text(), lp->text() + d, static_cast<size_t>(lp->used - d));
    lp->used = static_cast<int16_t>(lp->used - d);
    link_before(lp, np);

    move_top_lines(lp, np);
    for_each_current_position([&](Line*& line, int16_t& offset, PositionKind) {
        if (line != lp) return;
        if (offset < d)
            line = np;
        else
            offset = static_cast<int16_t>(offset - d);
    });
    undo_insertion_done();
    return TRUE;
}

int line_delete(long n, bool kill) {
    if (in_view_mode()) return refuse_view();
    if (n == 0) return TRUE;
    if (terminal_gone()) return ABORT;
    return n > 0 ? delete_forward(n, kill) : delete_backward(n, kill);
}

int line_join() {
    if (in_view_mode()) return refuse_view();
    Line* l1 = curwp()->pos.dot_line;
    Line* header = curbp()->header_line;
    if (l1 == header) return FALSE;  // nothing after the end of the buffer
    Line* l2 = l1->next;

    if (l2 == header) {
        // The last line: only an empty one goes. Nothing is recorded when
        // nothing is removed, so undo never invents a line break.
        if (l1->used == 0) {
            record_undo(UndoKind::DELC, 1, 13);
            line_free(l1);
        }
        return TRUE;
    }
    if (too_long(static_cast<long>(l1->used) + l2->used)) return FALSE;

    int l1_used = l1->used;
    if (l2->used <= l1->size - l1->used) {
        record_undo(UndoKind::DELC, 1, 13);
        std::memcpy(l1->text() + l1_used, l2->text(), static_cast<size_t>(l2->used));
        move_top_lines(l2, l1);
        move_positions(l2, l1, l1_used);
        l1->used = static_cast<int16_t>(l1_used + l2->used);
        unlink(l2);
        line_release(l2);
        return TRUE;
    }

    Line* l3 = line_alloc(l1_used + l2->used);
    if (l3 == nullptr) return FALSE;
    record_undo(UndoKind::DELC, 1, 13);
    std::memcpy(l3->text(), l1->text(), static_cast<size_t>(l1_used));
    std::memcpy(l3->text() + l1_used, l2->text(), static_cast<size_t>(l2->used));
    unlink(l2);
    relink(l1, l3);
    move_top_lines(l1, l3);
    move_top_lines(l2, l3);
    move_positions(l1, l3, 0);
    move_positions(l2, l3, l1_used);
    line_release(l1);
    line_release(l2);
    return TRUE;
}

int line_append(Buffer* bp, const char* text, int length) {
    Line* lp = line_alloc(length);
    if (lp == nullptr) return FALSE;
    std::memcpy(lp->text(), text, static_cast<size_t>(length));
    link_before(bp->header_line, lp);
    if (bp->pos.dot_line == bp->header_line) bp->pos.dot_line = lp;
    return TRUE;
}

int line_append(Buffer* bp, const char* text) {
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(kMaxLineLength)) {
        write_message("%%Line too long");
        return FALSE;
    }
    return line_append(bp, text, static_cast<int>(length));
}

char* line_get_text(char* dest) {
    Line* lp = curwp()->pos.dot_line;
    int n = lp->used < 127 ? lp->used : 127;
    std::memcpy(dest, lp->text(), static_cast<size_t>(n));
    dest[n] = '\0';
    return dest;
}

// Kills the point's line whole, its line break with it, the way
// kill-to-end-of-line with an argument of 1 does.
int kill_whole_line() {
    if (in_view_mode()) return refuse_view();
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    if (lp == curbp()->header_line) {
        // Nothing to kill, but a kill after this one still adds to the one before.
        ed->core.this_command_flags |= ed->core.last_command_flags & CommandFlag::kill;
        return FALSE;
    }
    kill_start();
    record_undo(UndoKind::CPOS, 0, 0);
    return line_delete(static_cast<long>(lp->used) + 1, true);
}

int line_set_text(const char* text) {
    Window* wp = curwp();
    wp->pos.dot_offset = 0;
    int s = kill_whole_line();
    if (s != TRUE) return s;
    Line* header = curbp()->header_line;
    if (wp->pos.dot_line == header) {
        // The last line went: make an empty last line and write into it,
        // rather than splitting, which would leave an extra empty line.
        s = line_split();
        if (s != TRUE) return s;
        wp->pos.dot_line = header->prev;
        wp->pos.dot_offset = 0;
        int t = line_insert_string(text);
        if (t != TRUE) return t;
        wp->pos.dot_offset = 0;
        return s;
    }
    s = line_insert_string(text);
    if (s != TRUE) return s;
    s = line_split();
    if (s != TRUE) return s;
    // Onto the rewritten line, which the split left just above the point,
    // as a previous-line does: at the goal column.
    take_goal_column();
    wp->pos.dot_line = wp->pos.dot_line->prev;
    wp->pos.dot_offset = static_cast<int16_t>(goal_offset(wp->pos.dot_line));
    wp->flags |= Hint::move;
    return s;
}

bool line_replace_chars(int count, const char* text, int length) {
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int d = wp->pos.dot_offset;
    // The common case only: some characters of one line for some text with
    // neither a line break nor a NUL byte, in a buffer that may change.
    bool one_step = count > 0 && length > 0 && !in_view_mode() && lp != curbp()->header_line &&
                    d + count <= lp->used && static_cast<long>(lp->used) - count + length <= kMaxLineLength;
    // One pass over the text for both bytes: a replacement is short.
    for (int i = 0; one_step && i < length; ++i) one_step = text[i] != '\r' && text[i] != '\0';
    if (!one_step || terminal_gone()) return false;

    int old_used = lp->used;
    int new_used = old_used - count + length;
    Line* np = lp;
    if (new_used > lp->size) {
        // Carved from a block, as a file's lines are: a replace over a big
        // file grows many of its lines. The room grows with the line, so
        // that the copies a line grown again and again leaves behind in
        // blocks add up to about eight times its length, and the copying
        // to a multiple of it, not to its length squared.
        int size = grown_size(new_used + new_used / 8);
        np = line_alloc_to_grow(size);
        if (np == nullptr) np = line_alloc(size);
        // Nothing has changed yet: the two steps meet the shortage as
        // they always do.
        if (np == nullptr) return false;
    }
    // The entries the two steps make, both at the point.
    record_undo_replacement(count, lp->text() + d, length);
    line_changed(Hint::edit);
    if (np != lp) {
        std::memcpy(np->text(), lp->text(), static_cast<size_t>(d));
        std::memcpy(np->text() + d + length, lp->text() + d + count, static_cast<size_t>(old_used - d - count));
        relink(lp, np);
        line_release(lp);
    } else {
        std::memmove(lp->text() + d + length, lp->text() + d + count, static_cast<size_t>(old_used - d - count));
    }
    std::memcpy(np->text() + d, text, static_cast<size_t>(length));
    np->used = static_cast<int16_t>(new_used);

    move_top_lines(lp, np);
    // A position inside the removed characters falls to d, and stays in
    // front of the new text there, as every position at d does but the
    // current point; one after them moves with the rest of the line.
    int removed_end = d + count;
    int shift = length - count;
    for_each_current_position([&](Line*& line, int16_t& offset, PositionKind kind) {
        if (line != lp) return;
        line = np;
        if (offset < d) return;
        if (offset <= removed_end)
            offset = static_cast<int16_t>(kind == PositionKind::current_point ? d + length : d);
        else
            offset = static_cast<int16_t>(offset + shift);
    });
    return true;
}
