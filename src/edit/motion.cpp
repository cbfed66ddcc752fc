/*
 * Moves the current window's point by characters, lines, paragraphs and pages, and keeps its
 * numbered marks. A buffer's lines form a ring closed by the header line, which serves as the
 * end-of-buffer position and as the limit that upward walks stop below. The counted motions hand a
 * negative count to their opposite with the sign turned. Motions that may change the point's line
 * raise Hint::move, and paging raises Hint::hard because the window's top line changes too.
 */
#include "edit/motion.h"

#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "edit/editing.h"
#include "edit/word_chars.h"
#include "input/reply.h"
#include "macro/values.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

int beginning_of_line(bool, int) {
    curwp()->pos.dot_offset = 0;
    return TRUE;
}

int end_of_line(bool, int) {
    Window* wp = curwp();
    wp->pos.dot_offset = wp->pos.dot_line->used;
    return TRUE;
}

int forward_character(bool f, int n) {
    if (n < 0) return backward_character(f, -n);
    Window* wp = curwp();
    // A step takes a whole character: in UTF-8 mode a sequence may be
    // several bytes.
    const bool utf8 = utf8_mode();
    while (n-- > 0) {
        Line* lp = wp->pos.dot_line;
        // Crossing a line break counts as one character. On the header line there is nothing
        // further, so the command fails with the point left where the earlier steps brought it.
        if (wp->pos.dot_offset == lp->used) {
            if (lp == curbp()->header_line) return FALSE;
            wp->pos.dot_line = lp->next;
            wp->pos.dot_offset = 0;
            wp->flags |= Hint::move;
        } else if (utf8) {
            wp->pos.dot_offset = static_cast<int16_t>(next_char_offset(lp->text(), lp->used, wp->pos.dot_offset));
        } else {
            wp->pos.dot_offset++;
        }
    }
    return TRUE;
}

int backward_character(bool f, int n) {
    if (n < 0) return forward_character(f, -n);
    Window* wp = curwp();
    const bool utf8 = utf8_mode();
    while (n-- > 0) {
        if (wp->pos.dot_offset == 0) {
            Line* prev = wp->pos.dot_line->prev;
            // The line above the first one is the header; stopping here keeps a backward step from
            // wrapping round to the end of the buffer.
            if (prev == curbp()->header_line) return FALSE;
            wp->pos.dot_line = prev;
            wp->pos.dot_offset = prev->used;
            wp->flags |= Hint::move;
        } else if (utf8) {
            const Line* lp = wp->pos.dot_line;
            wp->pos.dot_offset = static_cast<int16_t>(prev_char_offset(lp->text(), lp->used, wp->pos.dot_offset));
        } else {
            wp->pos.dot_offset--;
        }
    }
    return TRUE;
}

int beginning_of_file(bool, int) {
    Window* wp = curwp();
    // In an empty buffer the header's next is the header itself, so the point ends up there.
    wp->pos.dot_line = curbp()->header_line->next;
    wp->pos.dot_offset = 0;
    wp->flags |= Hint::move;
    return TRUE;
}

int end_of_file(bool, int) {
    Window* wp = curwp();
    wp->pos.dot_line = curbp()->header_line;
    wp->pos.dot_offset = 0;
    wp->flags |= Hint::move;
    return TRUE;
}

int next_line(bool f, int n) {
    if (n < 0) return previous_line(f, -n);
    Window* wp = curwp();
    Line* header = curbp()->header_line;
    // Fails only when the point is already at the end. A count that is too large stops on the
    // header line and still returns TRUE.
    if (wp->pos.dot_line == header) return FALSE;
    // The goal column must be taken before the point moves; goal_offset then turns it into an
    // offset in the line reached, whatever that line's length.
    take_goal_column();
    Line* lp = wp->pos.dot_line;
    while (n-- > 0 && lp != header) lp = lp->next;
    wp->pos.dot_line = lp;
    wp->pos.dot_offset = static_cast<int16_t>(goal_offset(lp));
    wp->flags |= Hint::move;
    return TRUE;
}

int previous_line(bool f, int n) {
    if (n < 0) return next_line(f, -n);
    Window* wp = curwp();
    Line* header = curbp()->header_line;
    // The first line is the upper limit, so here failure means there is no line above; a larger
    // count simply stops at the first line.
    if (wp->pos.dot_line->prev == header) return FALSE;
    take_goal_column();
    Line* lp = wp->pos.dot_line;
    while (n-- > 0 && lp->prev != header) lp = lp->prev;
    wp->pos.dot_line = lp;
    wp->pos.dot_offset = static_cast<int16_t>(goal_offset(lp));
    wp->flags |= Hint::move;
    return TRUE;
}

int goto_line(bool f, int n) {
    if (!f) {
        char text[129];
        int s = reply("Line to GOTO: ", text, sizeof text);
        if (s != TRUE) {
            write_message("[Aborted]");
            return s;
        }
        n = text_to_number(text);
    }
    return goto_line_number(n);
}

int goto_line_number(int n) {
    if (n <= 0) return FALSE;
    Window* wp = curwp();
    wp->pos.dot_line = curbp()->header_line->next;
    wp->pos.dot_offset = 0;
    return next_line(true, n - 1);
}

namespace {

// The first character of a line is one of a set (an empty line has none).
bool starts_with_one_of(const Line* lp, const char* set) {
    if (lp->used == 0) return false;
    // memchr is given the set's length without its NUL, so a line that begins with a NUL byte does
    // not match by accident, as it would with strchr.
    return std::memchr(set, lp->text()[0], std::strlen(set)) != nullptr;
}

// Steps the point one character at a time until it is on a word character
// or the step fails; the status of the last step taken (TRUE when none).
int forward_to_word() {
    int s = TRUE;
    while (!in_word()) {
        s = forward_character(false, 1);
        if (s != TRUE) break;
    }
    return s;
}

int backward_to_word() {
    int s = TRUE;
    while (!in_word()) {
        s = backward_character(false, 1);
        if (s != TRUE) break;
    }
    return s;
}

}  // namespace

int next_paragraph(bool f, int n) {
    if (n < 0) return previous_paragraph(f, -n);
    Window* wp = curwp();
    Line* header = curbp()->header_line;
    const MotionState& m = ed->motion;
    while (n-- > 0) {
        forward_to_word();
        // False when the search ran into the end of the buffer. The point is then on the header
        // line, and stepping to its next would wrap to the first line.
        bool on_word = in_word();
        wp->pos.dot_offset = 0;
        // The paragraph's own first line is stepped over before the scan, since it may begin with
        // a paralead character and would end the scan at once.
        if (on_word) wp->pos.dot_line = wp->pos.dot_line->next;
        while (wp->pos.dot_line != header && wp->pos.dot_line->used != 0) {
            if (starts_with_one_of(wp->pos.dot_line, m.paralead) || starts_with_one_of(wp->pos.dot_line, m.fmtlead)) break;
            wp->pos.dot_line = wp->pos.dot_line->next;
        }
        // The scan stopped just past the paragraph, so the way back finds its last word and the
        // point goes to that line's end. With lines "one", "two", "" and "three", from "one" the
        // scan stops at the empty line and the point ends after "two".
        backward_to_word();
        wp->pos.dot_offset = wp->pos.dot_line->used;
    }
    wp->flags |= Hint::move;
    return TRUE;
}

int previous_paragraph(bool f, int n) {
    if (n < 0) return next_paragraph(f, -n);
    Window* wp = curwp();
    Line* header = curbp()->header_line;
    const MotionState& m = ed->motion;
    while (n-- > 0) {
        // The first step is always taken, so that from the first word of a
        // paragraph the search starts in the text above it.
        int last_step = backward_character(false, 1);
        if (last_step == TRUE) last_step = backward_to_word();
        wp->pos.dot_offset = 0;
        bool forward = true;
        // On the first line or an empty one there is nothing to climb; the point only goes forward
        // to the next word.
        if (wp->pos.dot_line->prev != header && wp->pos.dot_line->used != 0) {
            for (;;) {
                Line* lp = wp->pos.dot_line;
                // A paralead line is itself the paragraph's start, but a fmtlead line belongs to
                // no paragraph, so the climb stops on the line below it.
                if (starts_with_one_of(lp, m.paralead) || starts_with_one_of(lp->prev, m.fmtlead)) break;
                wp->pos.dot_line = lp->prev;
                if (wp->pos.dot_line->prev == header) {
                    forward = last_step == TRUE;
                    break;
                }
                if (wp->pos.dot_line->used == 0) break;
            }
        }
        // The climb may have ended on the empty line above the paragraph; this brings the point
        // down to the first word. With lines "one", "", "two" and "three", from inside "three" it
        // stops at the empty line and then moves to "two".
        if (forward) forward_to_word();
    }
    wp->flags |= Hint::move;
    return TRUE;
}

namespace {

// Lines one page moves: the window's rows less the overlap, at least one.
int page_lines(const Window* wp) {
    // Without mode lines a window has one more row of text: 23 rows with an overlap of 2 move 21
    // lines, or 22 when modeflag is off.
    int n = wp->rows - ed->motion.overlap + (ed->windows.modeflag ? 0 : 1);
    return n > 0 ? n : 1;
}

// The point moves to the new top line as well, so it cannot be left outside the lines shown.
void show_from(Window* wp, Line* lp) {
    wp->top_line = lp;
    wp->pos.dot_line = lp;
    wp->pos.dot_offset = 0;
    wp->flags |= Hint::hard;
}

}  // namespace

int next_page(bool f, int n) {
    Window* wp = curwp();
    // With an argument n counts lines, not pages; only without one is the page size used.
    if (f) {
        if (n < 0) return previous_page(f, -n);
    } else {
        n = page_lines(wp);
    }
    Line* header = curbp()->header_line;
    Line* lp = wp->top_line;
    while (n-- > 0 && lp != header) lp = lp->next;
    show_from(wp, lp);
    return TRUE;
}

int previous_page(bool f, int n) {
    Window* wp = curwp();
    if (f) {
        if (n < 0) return next_page(f, -n);
    } else {
        n = page_lines(wp);
    }
    Line* header = curbp()->header_line;
    // Going up stops at the first line, whereas next_page may put the header line at the top of
    // the window.
    Line* lp = wp->top_line;
    while (n-- > 0 && lp->prev != header) lp = lp->prev;
    show_from(wp, lp);
    return TRUE;
}

int mark_number(bool f, int n) {
    if (!f) return 0;
    // The remainder takes the sign of n, so a negative one is moved up into range: -1 gives
    // kMarkCount - 1, and kMarkCount itself gives 0.
    int m = n % kMarkCount;
    return m < 0 ? m + kMarkCount : m;
}

int set_mark(bool f, int n) {
    Window* wp = curwp();
    int m = mark_number(f, n);
    wp->pos.mark_line[m] = wp->pos.dot_line;
    wp->pos.mark_offset[m] = wp->pos.dot_offset;
    write_message("[Mark %d set]", m);
    return TRUE;
}

int remove_mark(bool f, int n) {
    Window* wp = curwp();
    int m = mark_number(f, n);
    // A null line is what marks the slot as unset; exchange_point_and_mark and goto_mark test for
    // it before they use the offset.
    wp->pos.mark_line[m] = nullptr;
    wp->pos.mark_offset[m] = 0;
    write_message("[Mark %d removed]", m);
    return TRUE;
}

int exchange_point_and_mark(bool f, int n) {
    Window* wp = curwp();
    int m = mark_number(f, n);
    if (wp->pos.mark_line[m] == nullptr) {
        write_message("No mark %d in this window", m);
        return FALSE;
    }
    // The old point is saved first because it becomes the mark, so a second exchange brings the
    // point back.
    Line* lp = wp->pos.dot_line;
    int16_t offset = wp->pos.dot_offset;
    wp->pos.dot_line = wp->pos.mark_line[m];
    wp->pos.dot_offset = wp->pos.mark_offset[m];
    wp->pos.mark_line[m] = lp;
    wp->pos.mark_offset[m] = offset;
    wp->flags |= Hint::move;
    return TRUE;
}

int goto_mark(bool f, int n) {
    Window* wp = curwp();
    int m = mark_number(f, n);
    if (wp->pos.mark_line[m] == nullptr) {
        write_message("No mark %d in this window", m);
        return FALSE;
    }
    // The mark stays set, unlike in an exchange, and can be returned to again.
    wp->pos.dot_line = wp->pos.mark_line[m];
    wp->pos.dot_offset = wp->pos.mark_offset[m];
    wp->flags |= Hint::move;
    return TRUE;
}

void keep_point_on_a_character() {
    if (!utf8_mode()) return;
    Window* wp = curwp();
    const Line* lp = wp->pos.dot_line;
    int off = wp->pos.dot_offset;
    // The start and the end of a line are character boundaries already.
    if (off <= 0 || off >= lp->used) return;
    // The start of the character that holds the point; equal to off when the point is already on a
    // boundary. Otherwise the point goes on to the character's end: with a three-byte character at
    // offsets 4 to 6 and the point at 5, start is 4 and the point moves to 7.
    int start = cut_at_char(lp->text(), lp->used, off);
    if (start == off) return;
    wp->pos.dot_offset = static_cast<int16_t>(next_char_offset(lp->text(), lp->used, start));
    wp->flags |= Hint::move;
}
