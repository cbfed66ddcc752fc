#include "edit/region.h"

#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "edit/editing.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "edit/words.h"
#include "term/lost.h"
#include "text/buffer.h"
#include "text/kill_ring.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

namespace {

bool in_view_mode() { return (curbp()->modes & Mode::view) != 0; }

// Calls fn(c) for each character of the region, 13 for a line break.
template <typename Fn>
void for_each_region_char(const Region& r, long limit, Fn fn) {
    Line* lp = r.line;
    int offset = r.offset;
    for (long i = 0; i < limit; ++i) {
        if (offset == lp->used) {
            if (terminal_gone() || !fn(13)) return;
            lp = lp->next;
            offset = 0;
        } else {
            if (!fn(static_cast<unsigned char>(lp->at(offset++)))) return;
        }
    }
}

}  // namespace

int get_region(Region* r) {
    Window* wp = curwp();
    Line* mark = wp->pos.mark_line[0];
    if (mark == nullptr) {
        write_message("No mark set in this window");
        return FALSE;
    }
    Line* dot = wp->pos.dot_line;
    int dot_offset = wp->pos.dot_offset;
    int mark_offset = wp->pos.mark_offset[0];
    if (mark == dot) {
        r->line = dot;
        r->offset = static_cast<int16_t>(dot_offset < mark_offset ? dot_offset : mark_offset);
        r->size = dot_offset < mark_offset ? mark_offset - dot_offset : dot_offset - mark_offset;
        return TRUE;
    }

    // Outward from the point both ways at once, so a nearby mark is found
    // after a few lines whichever side it is on.
    Line* header = curbp()->header_line;
    Line* forward = dot;
    Line* backward = dot;
    long forward_size = dot->used - dot_offset + 1;
    long backward_size = dot_offset;
    while (forward != header || backward->prev != header) {
        if (forward != header) {
            forward = forward->next;
            if (forward == mark) {
                r->line = dot;
                r->offset = static_cast<int16_t>(dot_offset);
                r->size = static_cast<int32_t>(forward_size + mark_offset);
                return TRUE;
            }
            forward_size += forward->used + 1;
        }
        if (backward->prev != header) {
            backward = backward->prev;
            backward_size += backward->used + 1;
            if (backward == mark) {
                r->line = mark;
                r->offset = static_cast<int16_t>(mark_offset);
                r->size = static_cast<int32_t>(backward_size - mark_offset);
                return TRUE;
            }
        }
    }
    write_message("Bug: lost mark");
    return FALSE;
}

int region_lines() {
    Region r;
    if (get_region(&r) != TRUE) return 0;
    Window* wp = curwp();
    wp->pos.dot_line = r.line;
    wp->pos.dot_offset = r.offset;
    long size = static_cast<long>(r.size) + r.offset;
    Line* header = curbp()->header_line;
    int count = 0;
    for (Line* lp = r.line; size > 0 && lp != header; lp = lp->next) {
        size -= lp->used + 1;
        ++count;
    }
    return count;
}

const char* region_text(char* dest) {
    Region r;
    if (get_region(&r) != TRUE) {
        std::strcpy(dest, "ERROR");
        return dest;
    }
    // A few bytes past the cap show whether the last character fits whole:
    // in UTF-8 mode the value ends before a character that the cap would cut.
    char text[kRegionTextMax + 4];
    long size = r.size < kRegionTextMax + 3 ? r.size : kRegionTextMax + 3;
    int length = 0;
    for_each_region_char(r, size, [&](int c) {
        text[length++] = static_cast<char>(c);
        return true;
    });
    int end = cut_at_char(text, length, kRegionTextMax);
    std::memcpy(dest, text, static_cast<size_t>(end));
    dest[end] = '\0';
    return dest;
}

int kill_region(bool, int) {
    if (in_view_mode()) return refuse_view();
    Region r;
    int s = get_region(&r);
    if (s != TRUE) return s;
    kill_start();
    record_undo(UndoKind::CPOS, 0, 0);
    Window* wp = curwp();
    wp->pos.dot_line = r.line;
    wp->pos.dot_offset = r.offset;
    return line_delete(r.size, true);
}

int copy_region(bool, int) {
    Region r;
    int s = get_region(&r);
    if (s != TRUE) return s;
    kill_start();
    for_each_region_char(r, r.size, [&](int c) {
        s = kill_insert(0, c);
        return s == TRUE;
    });
    if (s != TRUE) return s;
    write_message("[region copied]");
    return TRUE;
}

namespace {

int case_region(bool upper) {
    if (in_view_mode()) return refuse_view();
    Region r;
    int s = get_region(&r);
    if (s != TRUE) return s;
    line_changed(Hint::hard);
    // Replacements are made in place, so the point's line stays where it is.
    Window* wp = curwp();
    Line* dot_line = wp->pos.dot_line;
    int16_t dot_offset = wp->pos.dot_offset;
    wp->pos.dot_line = r.line;
    wp->pos.dot_offset = r.offset;
    for (long i = 0; i < r.size; ++i) {
        Line* lp = wp->pos.dot_line;
        if (wp->pos.dot_offset == lp->used) {
            if (terminal_gone()) {
                s = ABORT;
                break;
            }
            wp->pos.dot_line = lp->next;
            wp->pos.dot_offset = 0;
            continue;
        }
        // A character goes whole or not at all: its bytes are all in the
        // region when the region starts and ends between characters.
        int length = next_char_offset(lp->text(), lp->used, wp->pos.dot_offset) - wp->pos.dot_offset;
        if (i + length > r.size) break;
        bool changed = false;
        s = case_at_point(upper, &changed);
        if (s != TRUE) break;
        wp->pos.dot_offset = static_cast<int16_t>(wp->pos.dot_offset + length);
        i += length - 1;
    }
    wp->pos.dot_line = dot_line;
    wp->pos.dot_offset = dot_offset;
    return s;
}

}  // namespace

int case_region_upper(bool, int) { return case_region(true); }
int case_region_lower(bool, int) { return case_region(false); }

namespace {

// Every window on every screen that shows the buffer gets a full redraw.
template <typename Fn>
void for_buffer_windows(Buffer* bp, Fn fn) {
    for_each_window([&](Window* wp) {
        if (wp->buffer != bp) return;
        fn(wp);
        wp->flags |= Hint::hard | Hint::mode;
    });
}

Line* chain_end(Line* lp) {
    while (lp->next != nullptr) lp = lp->next;
    return lp;
}

}  // namespace

int narrow_to_region(bool, int) {
    Window* wp = curwp();
    Buffer* bp = wp->buffer;
    if (bp->flags & BufferFlag::narrowed) {
        write_message("%%This buffer is already narrowed");
        return FALSE;
    }
    Region r;
    int s = get_region(&r);
    if (s != TRUE) return s;

    Line* first = r.line;
    wp->pos.dot_line = first;
    wp->pos.dot_offset = 0;
    long size = static_cast<long>(r.size) + r.offset;
    if (size <= first->used) {
        write_message("%%Must narrow at least 1 full line");
        return FALSE;
    }

    Line* header = bp->header_line;
    lines_relinked();
    // The undo entries number the lines from the first one shown: after
    // the narrowing they would point at other lines.
    free_undos(bp);
    if (first != header->next) {
        bp->narrow_above = header->next;
        bp->narrow_above->prev = nullptr;
        first->prev->next = nullptr;
        header->next = first;
        first->prev = header;
    }

    // The narrowed part ends before the line the region ends in, so a
    // region ending inside a line leaves that line out.
    forward_character(false, static_cast<int>(size));
    wp->pos.dot_offset = 0;
    Line* below = wp->pos.dot_line;
    if (below != header) {
        bp->narrow_below = below;
        Line* last = header->prev;
        Line* above = below->prev;
        above->next = header;
        header->prev = above;
        below->prev = nullptr;
        last->next = nullptr;
    }

    for_buffer_windows(bp, [&](Window* w) {
        w->top_line = first;
        w->pos.for_each([&](Line*& line, int16_t& offset, bool) {
            line = first;
            offset = 0;
        });
    });
    bp->flags |= BufferFlag::narrowed;
    write_message("[Buffer is narrowed]");
    return TRUE;
}

int widen_from_region(bool, int) {
    Window* wp = curwp();
    Buffer* bp = wp->buffer;
    if ((bp->flags & BufferFlag::narrowed) == 0) {
        write_message("%%This buffer is not narrowed");
        return FALSE;
    }
    Line* header = bp->header_line;
    lines_relinked();
    free_undos(bp);
    if (bp->narrow_above != nullptr) {
        Line* last = chain_end(bp->narrow_above);
        last->next = header->next;
        header->next->prev = last;
        header->next = bp->narrow_above;
        bp->narrow_above->prev = header;
        bp->narrow_above = nullptr;
    }
    if (bp->narrow_below != nullptr) {
        Line* below = bp->narrow_below;
        wp->pos.for_each([&](Line*& line, int16_t& offset, bool) {
            if (line != header) return;
            line = below;
            offset = 0;
        });
        Line* last = chain_end(below);
        Line* above = header->prev;
        above->next = below;
        below->prev = above;
        last->next = header;
        header->prev = last;
        bp->narrow_below = nullptr;
    }
    for_buffer_windows(bp, [](Window*) {});
    bp->flags &= static_cast<uint8_t>(~BufferFlag::narrowed);
    write_message("[Buffer is widened]");
    return TRUE;
}

namespace {

// indent-region and undent-region: fn on each line of the region, at its
// start; the first failure ends the walk and is the result.
int for_each_region_line(int (*fn)(int count), int count) {
    if (in_view_mode()) return refuse_view();
    int lines = region_lines();
    Window* wp = curwp();
    int s = TRUE;
    while (lines-- > 0) {
        wp->pos.dot_offset = 0;
        s = fn(count);
        if (s != TRUE) break;
        next_line(false, 1);
    }
    wp->pos.dot_offset = 0;
    ed->core.this_command_flags &= ~CommandFlag::line_motion;
    line_changed(Hint::edit);
    return s;
}

int indent_line(int tabs) {
    Line* lp = curwp()->pos.dot_line;
    if ((curbp()->modes & Mode::cmode) && lp->used > 0 && lp->at(0) == '#') return TRUE;
    return linsert(tabs, '\t');
}

int undent_line(int tabs) {
    for (int i = 0; i < tabs; ++i) {
        Line* lp = curwp()->pos.dot_line;
        if (lp->used == 0 || lp->at(0) != '\t') break;
        int s = line_delete(1, false);
        if (s != TRUE) return s;
    }
    return TRUE;
}

}  // namespace

// A negative count inserts no tabs, as 0 does, and the walk still ends
// after the region.
int indent_region(bool f, int n) {
    int tabs = f ? n : 1;
    return for_each_region_line(indent_line, tabs < 0 ? 0 : tabs);
}

int undent_region(bool f, int n) { return for_each_region_line(undent_line, f ? n : 1); }
