#include "edit/paragraphs.h"

#include <climits>
#include <cwctype>

#include "core/editor.h"
#include "display/message_line.h"
#include "edit/motion.h"
#include "edit/region.h"
#include "edit/tabs.h"
#include "edit/words.h"
#include "term/lost.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

namespace {

bool in_view_mode() { return (curbp()->modes & Mode::view) != 0; }

bool at_line_end() {
    const Window* wp = curwp();
    return wp->pos.dot_offset == wp->pos.dot_line->used;
}

constexpr char kBreak = 13;  // a line break in the fill's text
// The fill's text stands for every other byte by the columns it counts
// for: kWidth0 + w for the first byte of a character w columns wide, kWidth0
// for each byte after it. A line break never falls inside a character:
// only blanks become breaks.
constexpr char kWidth0 = '0';

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Decides where the lines of a paragraph break. The text is the paragraph
// with its lines joined by single spaces; each space or tab that becomes a
// line break is changed to kBreak. A blank that takes the column past the
// fill column breaks there; a word that does breaks at the blank before it,
// unless it already starts a line (a word longer than the fill column then
// stays whole).
void break_lines(char* text, long length, int fillcol) {
    long column = 0;
    long candidate = -1;  // just after the latest blank
    for (long i = 0; i < length; ++i) {
        if (is_blank(text[i])) {
            column = text[i] == ' ' ? column + 1 : (column / 8 + 1) * 8;
            if (column > fillcol) {
                text[i] = kBreak;
                column = 0;
            }
            candidate = i + 1;
        } else if ((column += text[i] - kWidth0) > fillcol && candidate > 0 && text[candidate - 1] != kBreak) {
            text[candidate - 1] = kBreak;
            column = 0;
            i = candidate - 1;  // the word is walked again on its new line
        }
    }
}

// The line break at the point, which is at the end of its line, becomes a
// space; the point ends after it. The space goes in first: if the join
// then fails, the space comes out again and the text is as it was.
int break_to_space() {
    int s = linsert(1, ' ');
    if (s != TRUE) return s;
    s = line_delete(1, false);
    if (s != TRUE) line_delete(-1, false);
    return s;
}

// The blank at the point becomes a line break; the point ends after it.
// The split is the step that needs memory, so it comes first.
int blank_to_break() {
    int s = line_split();
    if (s != TRUE) return s;
    return line_delete(1, false);
}

// The text is walked byte by byte, a line end counting as one, whatever a
// character is: the fill changes single bytes only.
int forward_byte() {
    Window* wp = curwp();
    if (at_line_end()) return forward_character(false, 1);
    ++wp->pos.dot_offset;
    return TRUE;
}

int backward_bytes(long n) {
    Window* wp = curwp();
    for (; n > 0; --n) {
        if (wp->pos.dot_offset == 0) {
            if (backward_character(false, 1) != TRUE) return FALSE;
        } else {
            --wp->pos.dot_offset;
        }
    }
    return TRUE;
}

}  // namespace

// The filled text differs from the paragraph only where a line break has
// become a space or a blank a line break, one character for one. So the
// paragraph is changed in place at those characters alone: each change is
// an ordinary recorded edit that undo takes back, a failure part way leaves
// every character of the text, and a count of characters from the end of
// the paragraph finds the point's character again afterwards.
int fill_paragraph(bool, int) {
    if (in_view_mode()) return refuse_view();
    int fillcol = ed->edit.fillcol;
    if (fillcol <= 0) {
        write_message("No fill column set");
        return FALSE;
    }

    Window* wp = curwp();
    Line* header = curbp()->header_line;
    Line* point_line = wp->pos.dot_line;
    int16_t point_offset = wp->pos.dot_offset;
    next_paragraph(false, 1);
    Line* end = wp->pos.dot_line == header ? header : wp->pos.dot_line->next;
    previous_paragraph(false, 1);
    Line* first = wp->pos.dot_line;

    // Characters of the paragraph, and from the point to its end (none when
    // the point is not in it).
    long total = 0;
    long from_point = 0;
    bool past_point = false;
    Line* lp = first;
    for (; lp != end && lp != header; lp = lp->next) {
        total += lp->used + 1;
        if (lp == point_line) {
            past_point = true;
            from_point += lp->used - point_offset + 1;
        } else if (past_point) {
            from_point += lp->used + 1;
        }
    }
    if (lp != end || total == 0) {
        wp->pos.dot_line = point_line;
        wp->pos.dot_offset = point_offset;
        return TRUE;
    }

    char* text = static_cast<char*>(allocate(static_cast<size_t>(total) + 10));
    if (text == nullptr) {
        wp->pos.dot_line = point_line;
        wp->pos.dot_offset = point_offset;
        force_message("%%Out of memory");
        return FALSE;
    }
    // Only the blanks and the columns between them decide the breaks, so
    // nothing else of a character is kept: a carriage return inside a line
    // is not a line break.
    long length = 0;
    bool utf8 = utf8_mode();
    for (lp = first; lp != end; lp = lp->next) {
        for (int i = 0; i < lp->used;) {
            if (is_blank(lp->at(i))) {
                text[length++] = lp->at(i++);
                continue;
            }
            int bytes = 1;
            int width = utf8 ? counted_columns(lp->text(), lp->used, i, &bytes) : 1;
            text[length++] = static_cast<char>(kWidth0 + width);
            for (int k = 1; k < bytes; ++k) text[length++] = kWidth0;
            i += bytes;
        }
        text[length++] = ' ';
    }
    --length;  // the break after the last line is the paragraph's own
    break_lines(text, length, fillcol);

    wp->pos.dot_line = first;
    wp->pos.dot_offset = 0;
    int s = TRUE;
    for (long i = 0; i < length && s == TRUE; ++i) {
        bool line_end = at_line_end();
        if (line_end && terminal_gone())
            s = ABORT;
        else if (line_end && text[i] != kBreak)
            s = break_to_space();
        else if (!line_end && text[i] == kBreak)
            s = blank_to_break();
        else
            s = forward_byte();
    }
    release(text);

    // The lines after the paragraph were not touched.
    wp->pos.dot_line = end;
    wp->pos.dot_offset = 0;
    int back = backward_bytes(from_point);
    reset_horizontal_scroll();
    return s == TRUE ? back : s;
}

namespace {

// After the paragraph's text is killed, the point is on the empty line it
// left: its line break goes, and so does the line break of an empty line
// below it, which separated the paragraph from the next one. A line that
// holds text is not touched.
void kill_paragraph_end() {
    line_delete(1, true);
    const Window* wp = curwp();
    if (wp->pos.dot_line != curbp()->header_line && wp->pos.dot_line->used == 0) line_delete(1, true);
}

}  // namespace

// In VIEW mode the kill refuses, after the point and mark 0 have moved.
// Every paragraph's kill starts a kill text of its own, unless the command
// before this one was a kill: then they all add to that one.
int kill_paragraph(bool, int n) {
    Window* wp = curwp();
    while (n-- > 0) {
        if (terminal_gone()) return ABORT;
        next_paragraph(false, 1);
        wp->pos.mark_line[0] = wp->pos.dot_line;
        wp->pos.mark_offset[0] = wp->pos.dot_offset;
        previous_paragraph(false, 1);
        wp->pos.dot_offset = 0;
        int s = kill_region(false, 1);
        if (s != TRUE) return s;
        kill_paragraph_end();
    }
    return TRUE;
}

// A word here is a run of letters and digits, whatever $wchars says. In
// UTF-8 mode the characters are counted, not their bytes, and a letter or
// digit beyond ASCII (iswalnum) is part of a word; a stray byte is not.
int count_words(bool, int) {
    Region r;
    int s = get_region(&r);
    if (s != TRUE) return s;
    long words = 0;
    long chars = 0;
    long breaks = 0;
    bool in_run = false;
    Line* lp = r.line;
    int offset = r.offset;
    bool utf8 = utf8_mode();
    for (long i = 0; i < r.size; ++chars) {
        bool word_char;
        if (offset == lp->used) {
            if (terminal_gone()) return ABORT;
            word_char = false;
            ++breaks;
            lp = lp->next;
            offset = 0;
            ++i;
        } else {
            int c = static_cast<unsigned char>(lp->at(offset));
            int length = 1;
            if (c < 0x80 || !utf8) {
                word_char = is_letter(c) || (c >= '0' && c <= '9');
            } else {
                TextChar ch = char_at(lp->text(), lp->used, offset);
                word_char = !ch.stray && std::iswalnum(static_cast<wint_t>(ch.code)) != 0;
                length = ch.length;
            }
            offset += length;
            i += length;
        }
        if (word_char && !in_run) ++words;
        in_run = word_char;
    }
    // Hundredths; a region of one enormous word is shown as the most an int holds.
    long average = words > 0 ? chars * 100 / words : 0;
    if (average > INT_MAX) average = INT_MAX;
    write_message("Words %D Chars %D Lines %d Avg chars/word %f", words, chars, static_cast<int>(breaks + 1),
                  static_cast<int>(average));
    return TRUE;
}
