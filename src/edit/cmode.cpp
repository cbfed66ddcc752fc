/*
 * Indents C line breaks, lines up a typed closing fence or "#", and finds matching fences. The
 * searches all run in find_fence, which walks a Pos of its own and leaves the window's point
 * alone; the caller then decides what the match is for: its line's indentation, a brief rest of
 * the cursor, or a new point. The insertions work at the current window's point through the
 * ordinary insert and delete calls, so columns and lines are read again after each edit, and a
 * failed edit ends the command with the earlier edits in place.
 */
#include "edit/cmode.h"

#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "edit/editing.h"
#include "edit/tabs.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/window.h"

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// A text position, walked one character at a time without moving the point.
struct Pos {
    Line* line;
    // Runs from 0 to the line's used; used itself stands for the line break, which char_at reads
    // as 13.
    int offset;
};

// The character under a position: 13 at the end of a line.
int char_at(Pos p) { return p.offset < p.line->used ? static_cast<unsigned char>(p.line->at(p.offset)) : 13; }

// A line break counts as one step: from offset 0 the walk lands on the end of the line above. At
// the start of the first line it fails and leaves p as it was.
bool step_back(Pos& p, const Line* header) {
    if (p.offset > 0) {
        --p.offset;
        return true;
    }
    if (p.line->prev == header) return false;
    p.line = p.line->prev;
    p.offset = p.line->used;
    return true;
}

bool step_forward(Pos& p, const Line* header) {
    if (p.offset < p.line->used) {
        ++p.offset;
        return true;
    }
    // The header line is the end of the buffer, so stepping onto it from the last line succeeds
    // and only the next step fails.
    if (p.line == header) return false;
    p.line = p.line->next;
    p.offset = 0;
    return true;
}

// The fence that matches the one at (or, backward, just after) from,
// counting nested pairs of the same kind. Backward the search does not go
// above stop_line when one is given.
bool find_fence(Pos from, int open, int close, bool forward, const Line* stop_line, Pos& found) {
    const Line* header = curbp()->header_line;
    int same = forward ? open : close;
    int other = forward ? close : open;
    // Depth starts at 1 for the fence the caller has in hand, and the loop steps before it looks,
    // so the starting character is not counted. In "(a(b))", backward from offset 5, the ")" at 4
    // makes depth 2, the "(" at 2 brings it back to 1, and the "(" at 0 makes it 0: found.
    int depth = 1;
    Pos p = from;
    for (;;) {
        if (forward) {
            if (!step_forward(p, header)) return false;
        } else {
            // The stop line itself is searched to its first character. A null stop_line equals no
            // line, so the search then runs to the top of the buffer.
            if (p.line == stop_line && p.offset == 0) return false;
            if (!step_back(p, header)) return false;
        }
        int c = char_at(p);
        if (c == same) {
            ++depth;
        } else if (c == other && --depth == 0) {
            found = p;
            return true;
        }
    }
}

// Returns 0 for anything but a closing fence; insert_close_fence turns that into FALSE, while
// show_match takes it as nothing to show.
int opening_fence(int c) {
    switch (c) {
        case ')': return '(';
        case ']': return '[';
        case '}': return '{';
        default: return 0;
    }
}

bool only_blanks_before_point() {
    const Window* wp = curwp();
    for (int i = 0; i < wp->pos.dot_offset; ++i)
        if (!is_blank(static_cast<unsigned char>(wp->pos.dot_line->at(i)))) return false;
    return true;
}

}  // namespace

int cinsert() {
    Window* wp = curwp();
    // The blanks go first so that the line above keeps no trailing ones and the test for "{" sees
    // the last real character, as in "if (x) {" followed by two spaces.
    while (wp->pos.dot_offset > 0 && is_blank(static_cast<unsigned char>(wp->pos.dot_line->at(wp->pos.dot_offset - 1)))) {
        int s = delete_previous_character(false, 1);
        if (s != TRUE) return s;
    }
    bool after_brace = wp->pos.dot_offset > 0 && wp->pos.dot_line->at(wp->pos.dot_offset - 1) == '{';
    if (line_split() != TRUE) return FALSE;
    // Text that stood after the point is now on the new line, which then gets no added
    // indentation.
    if (wp->pos.dot_line->used != 0) return TRUE;

    Line* header = curbp()->header_line;
    Line* lp = wp->pos.dot_line->prev;
    while (lp != header && lp->used == 0) lp = lp->prev;
    char indent[128];
    int n = 0;
    // At most 127 blanks are copied, which leaves room for the NUL; a deeper indentation is cut
    // there.
    while (n < lp->used && n < 127 && is_blank(static_cast<unsigned char>(lp->at(n)))) {
        indent[n] = lp->at(n);
        ++n;
    }
    indent[n] = '\0';
    int s = line_insert_string(indent);
    if (s != TRUE) return s;
    if (after_brace) return handle_tab(false, 1);
    return TRUE;
}

// The electric "}" and "#" refuse in VIEW mode before they try anything, so
// the refusal comes once, not again from the insertion after a refused
// deletion.
int insert_close_fence(int n, int c) {
    int open = opening_fence(c);
    if (open == 0) return FALSE;
    if (curbp()->modes & Mode::view) return refuse_view();
    if (!only_blanks_before_point()) return linsert(n, c);
    Window* wp = curwp();
    Pos match;
    // The search starts at the point, before the new fence is in the text. With no match the
    // character is inserted where it was typed.
    if (!find_fence(Pos{wp->pos.dot_line, wp->pos.dot_offset}, open, c, false, nullptr, match)) return linsert(n, c);

    int first = 0;
    while (first < match.line->used && is_blank(static_cast<unsigned char>(match.line->at(first)))) ++first;
    int target = offset_column(match.line, first);
    // Deleting a tab can pass the target, and the loop below fills the gap again: with a tab width
    // of 8 and a target of 4, one leading tab goes from column 8 to 0, then four spaces go in.
    while (current_column(false) > target) {
        int s = line_delete(-1, false);
        if (s != TRUE) return s;
    }
    int hardtab = ed->edit.hardtab;
    // A tab goes in only when at least a full tab width remains, so it cannot overshoot: a target
    // of 12 with width 8 takes one tab and four spaces. The column is measured again each time
    // because a tab's width depends on where it starts.
    for (int col = current_column(false); col < target; col = current_column(false)) {
        // Without a tab width a tab is two columns of "^I", never a stop.
        int s = (hardtab > 0 && target - col >= hardtab) ? linsert(1, '\t') : linsert(1, ' ');
        if (s != TRUE) return s;
    }
    return linsert(n, c);
}

int insert_hash() {
    if (curbp()->modes & Mode::view) return refuse_view();
    Window* wp = curwp();
    if (only_blanks_before_point() && wp->pos.dot_offset > 0) {
        int s = line_delete(-wp->pos.dot_offset, false);
        if (s != TRUE) return s;
    }
    return linsert(1, '#');
}

int show_match(int c) {
    int open = opening_fence(c);
    if (open == 0) return TRUE;
    // The typed fence is drawn before the cursor leaves it, and top_line, the limit of the search,
    // is read after this update.
    update(false);
    Window* wp = curwp();
    Line* dot_line = wp->pos.dot_line;
    int16_t dot_offset = wp->pos.dot_offset;
    if (dot_offset == 0) return TRUE;  // nothing was inserted before the point
    Pos match;
    if (find_fence(Pos{dot_line, dot_offset - 1}, open, c, false, wp->top_line, match)) {
        wp->pos.dot_line = match.line;
        wp->pos.dot_offset = static_cast<int16_t>(match.offset);
        wp->flags |= Hint::move;
        // The pause is made of repeated updates, fence_pause of them. The buffer is not edited
        // meanwhile, so the saved line and offset can be put back as they are.
        for (int i = 0; i < term().fence_pause; ++i) update(false);
        wp->pos.dot_line = dot_line;
        wp->pos.dot_offset = dot_offset;
        wp->flags |= Hint::move;
    }
    return TRUE;
}

int goto_matching_fence(bool, int) {
    Window* wp = curwp();
    Pos here{wp->pos.dot_line, wp->pos.dot_offset};
    int c = char_at(here);
    // The pair is given in opening, closing order whichever fence is under the point; find_fence
    // swaps the roles when it goes backward.
    int open = 0, close = 0;
    bool forward = false;
    switch (c) {
        case '(': open = '(', close = ')', forward = true; break;
        case ')': open = '(', close = ')'; break;
        case '[': open = '[', close = ']', forward = true; break;
        case ']': open = '[', close = ']'; break;
        case '{': open = '{', close = '}', forward = true; break;
        case '}': open = '{', close = '}'; break;
        default:
            term().beep();
            return FALSE;
    }
    Pos match;
    if (!find_fence(here, open, close, forward, nullptr, match)) {
        term().beep();
        return FALSE;
    }
    wp->pos.dot_line = match.line;
    wp->pos.dot_offset = static_cast<int16_t>(match.offset);
    wp->flags |= Hint::move;
    return TRUE;
}
