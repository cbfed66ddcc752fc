/*
 * Turns offsets in a line into screen columns and back. A walk starts at column 0 and passes the
 * running column along, because a tab's width depends on where it begins. advance_char takes one
 * step, a byte or a decoded UTF-8 character, and leaves the width to advance_column or
 * char_advance. The point and goal-column functions build on those steps.
 */
#include "text/columns.h"

#include <cwchar>

#include "core/editor.h"
#include "text/line.h"
#include "window/window.h"

int advance_column(int col, int c) {
    int hardtab = ed->edit.hardtab;
    // With hardtab 8, column 5 goes to 8 and column 8 to 16. Testing for a positive hardtab also
    // prevents a modulo by zero; the tab then counts as a control character.
    if (c == '\t' && hardtab > 0) return col + hardtab - col % hardtab;
    // What is left of the byte is measured by the rules below: 0x85 becomes 0x05 and takes 4
    // columns in all.
    if (c >= 128 && (ed->display.disphigh || c <= 0x9F)) {
        col += 2;
        c -= 128;
    }
    if (c < 0x20 || c == 0x7F) return col + 2;
    return col + 1;
}

namespace {

// A byte shown in its "^!" form.
int escaped_advance(int col, int byte) {
    int low = byte & 0x7F;
    return col + 2 + ((low < 0x20 || low == 0x7F) ? 2 : 1);
}

}  // namespace

int code_width(int32_t code) {
    if (code < 0xA0) return -1;
    int w = wcwidth(static_cast<wchar_t>(code));
    return w > 2 ? -1 : w;
}

int char_advance(int col, const TextChar& ch, const char* bytes) {
    if (!utf8_mode() || (ch.code < 0x80 && !ch.stray)) return advance_column(col, ch.code);
    if (ch.stray || ch.code <= 0x9F) return escaped_advance(col, ch.code);
    int w = code_width(ch.code);
    if (w >= 0) return col + w;
    for (int i = 0; i < ch.length; ++i) col = escaped_advance(col, static_cast<unsigned char>(bytes[i]));
    return col;
}

int text_columns(const char* text, int length) {
    if (!utf8_mode()) return length;
    int col = 0;
    for (int i = 0; i < length;) {
        TextChar ch = char_at(text, length, i);
        col = char_advance(col, ch, text + i);
        i += ch.length;
    }
    return col;
}

int advance_char(const Line* lp, int* offset, int col) {
    const char* text = lp->text();
    if (!utf8_mode()) return advance_column(col, static_cast<unsigned char>(text[(*offset)++]));
    TextChar ch = char_at(text, lp->used, *offset);
    col = char_advance(col, ch, text + *offset);
    *offset += ch.length;
    return col;
}

int offset_column(const Line* lp, int offset) {
    int col = 0;
    for (int i = 0; i < offset;) col = advance_char(lp, &i, col);
    return col;
}

int current_column(bool leading_only) {
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    if (!leading_only) return offset_column(lp, wp->pos.dot_offset);
    int col = 0;
    for (int i = 0; i < wp->pos.dot_offset; ++i) {
        int c = static_cast<unsigned char>(lp->at(i));
        if (c != ' ' && c != '\t') break;
        col = advance_column(col, c);
    }
    return col;
}

int move_to_column(int col) {
    Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int c = 0;
    int i = 0;
    while (c < col && i < lp->used) c = advance_char(lp, &i, c);
    // A combining mark stays with the character it is drawn on.
    while (utf8_mode() && i < lp->used) {
        // Probes with a copy, so that i passes only characters of zero width.
        int next = i;
        if (advance_char(lp, &next, c) != c) break;
        i = next;
    }
    wp->pos.dot_offset = static_cast<int16_t>(i);
    // A tab can overshoot: with hardtab 8, asking for 5 on a leading tab gives 8 and TRUE.
    return c >= col ? TRUE : FALSE;
}

void take_goal_column() {
    if ((ed->core.last_command_flags & CommandFlag::line_motion) == 0)
        ed->motion.goal_column = current_column(false);
    ed->core.this_command_flags |= CommandFlag::line_motion;
}

int goal_offset(const Line* lp) {
    int col = 0;
    for (int i = 0; i < lp->used;) {
        int start = i;
        col = advance_char(lp, &i, col);
        // Strictly past, so a goal of 5 inside a leading tab gives the tab's own offset, not the
        // one after it.
        if (col > ed->motion.goal_column) return start;
    }
    return lp->used;
}
