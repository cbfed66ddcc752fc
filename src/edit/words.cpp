#include "edit/words.h"

#include <cstdlib>

#include "core/editor.h"
#include "display/message_line.h"
#include "edit/editing.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "edit/word_chars.h"
#include "term/lost.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/kill_ring.h"
#include "text/line.h"
#include "window/window.h"

namespace {

bool in_view_mode() { return (curbp()->modes & Mode::view) != 0; }

// One step of forward-character or backward-character, over a whole
// character (a line end is one); FALSE at an end of the buffer, where the
// point stays. The bytes passed are added to *bytes when it is given.
int step(bool forward, long* bytes = nullptr) {
    Window* wp = curwp();
    const Line* lp = wp->pos.dot_line;
    int at = wp->pos.dot_offset;
    int s = forward ? forward_character(false, 1) : backward_character(false, 1);
    if (s == TRUE && bytes != nullptr) *bytes += wp->pos.dot_line == lp ? std::abs(wp->pos.dot_offset - at) : 1;
    return s;
}

// Steps the point forward or back, one character at a time, for as long as
// in_word() says `word`; FALSE when a step runs into an end of the buffer,
// with the point where that step left it. The bytes passed are added to
// *bytes when it is given.
int pass(bool forward, bool word, long* bytes = nullptr) {
    while (in_word() == word) {
        int s = step(forward, bytes);
        if (s != TRUE) return s;
    }
    return TRUE;
}

bool at_line_end() {
    const Window* wp = curwp();
    return wp->pos.dot_offset == wp->pos.dot_line->used;
}

bool on_blank() {
    const Window* wp = curwp();
    if (at_line_end()) return false;
    char c = wp->pos.dot_line->at(wp->pos.dot_offset);
    return c == ' ' || c == '\t';
}

// The point as it stood before a command measured how far to go.
struct SavedPoint {
    Line* line;
    int16_t offset;
    SavedPoint() : line(curwp()->pos.dot_line), offset(curwp()->pos.dot_offset) {}
    void restore() const {
        curwp()->pos.dot_line = line;
        curwp()->pos.dot_offset = offset;
    }
};

// The case change of a word's character, followed by a full redraw.
int set_case_here(bool upper) {
    bool changed = false;
    int s = case_at_point(upper, &changed);
    if (s == TRUE && changed) line_changed(Hint::hard);
    return s;
}

int case_words(int n, bool upper) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return FALSE;
    while (n-- > 0) {
        if (terminal_gone()) return ABORT;
        if (pass(true, false) != TRUE) return FALSE;
        // In a word the point is before its line's end: the steps hold.
        while (in_word()) {
            int s = set_case_here(upper);
            if (s != TRUE) return s;
            step(true);
        }
    }
    return TRUE;
}

// How many bytes delete-next-word takes from the point: the word or words
// and what separates them, then the blanks and line ends after the last
// one. The point moves; FALSE when the words run into the end.
int measure_next_words(int n, long* size) {
    if (pass(true, false, size) != TRUE) return FALSE;
    if (n == 0) return pass(true, true, size);
    while (n-- > 0) {
        if (terminal_gone()) return ABORT;
        while (at_line_end())
            if (step(true, size) != TRUE) return FALSE;
        if (pass(true, true, size) != TRUE) return FALSE;
        if (n > 0 && pass(true, false, size) != TRUE) return FALSE;
    }
    // The end of the buffer only ends the white space.
    while (at_line_end() || on_blank())
        if (step(true, size) != TRUE) break;
    return TRUE;
}

// How many bytes before the point delete-previous-word takes: back to the
// first character of the n-th word before it, or to the start of the
// buffer when the words reach it. The point moves.
int measure_previous_words(int n, long* size) {
    long back = 0;
    if (step(false, &back) != TRUE) return FALSE;
    while (n-- > 0) {
        if (terminal_gone()) return ABORT;
        if (pass(false, false, &back) != TRUE || pass(false, true, &back) != TRUE) {
            // Stopped at the start of the buffer: everything from there up
            // to the point goes, the first character included.
            *size = back;
            return TRUE;
        }
    }
    // The point is on the character before the word; the word starts one on.
    long before = 0;
    step(true, &before);
    *size = back - before;
    return TRUE;
}

}  // namespace

int previous_word(bool f, int n) {
    if (n < 0) return next_word(f, -n);
    if (step(false) != TRUE) return FALSE;
    while (n-- > 0) {
        if (terminal_gone()) return ABORT;
        if (pass(false, false) != TRUE || pass(false, true) != TRUE) return FALSE;
    }
    return step(true);
}

int next_word(bool f, int n) {
    if (n < 0) return previous_word(f, -n);
    while (n-- > 0) {
        if (terminal_gone()) return ABORT;
        if (pass(true, true) != TRUE || pass(true, false) != TRUE) return FALSE;
    }
    return TRUE;
}

int end_of_word(bool f, int n) {
    if (n < 0) return previous_word(f, -n);
    while (n-- > 0) {
        if (terminal_gone()) return ABORT;
        if (pass(true, false) != TRUE || pass(true, true) != TRUE) return FALSE;
    }
    return TRUE;
}

int case_word_upper(bool, int n) { return case_words(n, true); }

int case_word_lower(bool, int n) { return case_words(n, false); }

int case_word_capitalize(bool, int n) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return FALSE;
    while (n-- > 0) {
        if (terminal_gone()) return ABORT;
        if (pass(true, false) != TRUE) return FALSE;
        int s = set_case_here(true);
        if (s != TRUE) return s;
        step(true);
        while (in_word()) {
            s = set_case_here(false);
            if (s != TRUE) return s;
            step(true);
        }
    }
    return TRUE;
}

// The extent is measured first and deleted from the point in one piece. A
// step that runs into an end of the buffer ends the command there, with
// nothing deleted.
int delete_next_word(bool, int n) {
    if (in_view_mode()) return refuse_view();
    if (n < 0) return FALSE;
    kill_start();
    SavedPoint point;
    long size = 0;
    int s = measure_next_words(n, &size);
    if (s != TRUE) return s;
    point.restore();
    return line_delete(size, true);
}

int delete_previous_word(bool, int n) {
    if (in_view_mode()) return refuse_view();
    if (n <= 0) return FALSE;
    kill_start();
    record_undo(UndoKind::CPOS, 0, 0);
    SavedPoint point;
    long size = 0;
    int s = measure_previous_words(n, &size);
    if (s != TRUE) return s;
    point.restore();
    return line_delete(-size, true);
}

int wrap_word(bool, int) {
    Window* wp = curwp();
    if (step(false) != TRUE) return FALSE;
    // Back from the word's last character to the blank before it.
    int count = 0;
    while (wp->pos.dot_offset != 0 && !on_blank()) {
        step(false);
        ++count;
    }
    if (wp->pos.dot_offset == 0) {
        // The word starts the line, or only a blank at the very start is
        // before it: nothing to break at, so the typed space starts a new
        // line of its own.
        wp->pos.dot_offset = wp->pos.dot_line->used;
        return line_split();
    }
    if (delete_next_character(false, 1) != TRUE || line_split() != TRUE) return FALSE;
    while (count-- > 0) step(true);
    reset_horizontal_scroll();
    return TRUE;
}

void reset_horizontal_scroll() {
    Window* wp = curwp();
    if (wp->pos.first_col == 0) return;
    wp->pos.first_col = 0;
    wp->flags |= Hint::move | Hint::hard | Hint::mode;
}

int case_at_point(bool upper, bool* changed) {
    *changed = false;
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int16_t at = wp->pos.dot_offset;
    char bytes[4];
    int n = case_char_bytes(lp->text(), lp->used, at, upper, bytes);
    int s = TRUE;
    // Replaced in place, the line keeps its length: no position moves.
    for (int i = 0; i < n && s == TRUE; ++i) {
        if (lp->at(at + i) == bytes[i]) continue;
        wp->pos.dot_offset = static_cast<int16_t>(at + i);
        s = replace_char(static_cast<unsigned char>(bytes[i]));
        *changed = true;
    }
    wp->pos.dot_offset = at;
    return s;
}
