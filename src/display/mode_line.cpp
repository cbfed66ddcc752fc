/*
 * Builds a window's mode line in the virtual screen, on the row just under its text; the terminal
 * sees it when the display update writes changed rows. The pieces go down strictly left to right:
 * state flags, program name and version, optional fields, modes, then buffer and file names. Each
 * adds its width to one running count, from which the closing fill pads to the edge.
 */
#include "display/mode_line.h"

#include <cstdio>
#include <cstring>

#include "core/editor.h"
#include "display/clock.h"
#include "display/virtual_screen.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// Puts text on the mode line, counting characters (not display columns)
// toward where the fill stops. In UTF-8 mode names are drawn character by
// character and counted in the columns they take, so that the fill ends at
// the edge whatever letters they hold.
void put_text(const char* text, int& count) {
    if (!utf8_mode()) {
        for (; *text != '\0'; ++text, ++count) vt_putc(static_cast<unsigned char>(*text));
        return;
    }
    // The width is taken from how far the virtual cursor moved, so a two-column character counts
    // as 2 however many bytes encode it.
    int before = ed->display.vt_col;
    vt_put_text(text, static_cast<int>(std::strlen(text)));
    count += ed->display.vt_col - before;
}

void put_fill(char fill, int times, int& count) {
    for (int i = 0; i < times; ++i, ++count) vt_putc(fill);
}

// Walks the buffer from its first line, so the cost grows with the point's depth. Lines count from
// 1, and a point on the header line gives one more than the number of lines.
int point_line_number(const Window* wp) {
    Buffer* bp = wp->buffer;
    int n = 1;
    for (Line* lp = bp->header_line->next; lp != wp->pos.dot_line && lp != bp->header_line; lp = lp->next) ++n;
    return n;
}

}  // namespace

void modeline(Window* wp) {
    if (!ed->windows.modeflag) return;
    DisplayState& d = ed->display;
    int row = wp->top_row + wp->rows;
    VideoLine* v = d.vscreen[row];
    v->flags |= RowFlag::changed;
    v->hl_start = 0;
    // The lit range is half-open, so 0 to cols puts the whole row in reverse video.
    v->hl_end = term().cols;
    v->fg_wanted = 7;
    v->bg_wanted = 0;
    vt_move(row, 0);
    d.tab_origin = 0;

    bool current = wp == curwp();
    char fill = current ? '=' : (ed->terminal.has_reverse ? ' ' : '-');
    Buffer* bp = wp->buffer;
    vt_putc((bp->flags & BufferFlag::truncated) ? '#' : fill);
    vt_putc((bp->flags & BufferFlag::changed) ? '*' : fill);
    if (bp->flags & BufferFlag::narrowed) {
        vt_putc('<');
        vt_putc('>');
    } else {
        vt_putc(fill);
        vt_putc(fill);
    }

    // The four flag cells above went straight to vt_putc, so they are counted here.
    int count = 4;
    char number[48];
    put_text(" ", count);
    put_text(kProgramName, count);
    put_text(" ", count);
    put_text(kVersion, count);
    put_text(" ", count);
    // Only the last window in the list carries the clock; an empty clock string leaves out the
    // brackets too.
    if (d.timeflag && wp->next == nullptr) {
        char clock[8];
        getdtime(clock);
        if (clock[0] != '\0') {
            put_text("[", count);
            put_text(clock, count);
            put_text("] ", count);
            std::strcpy(d.last_clock_shown, clock);
        }
    }
    if (d.dispundo && current) {
        std::snprintf(number, sizeof number, "{%d} ", bp->undo_count);
        put_text(number, count);
    }
    if (wp->pos.first_col > 0) {
        std::snprintf(number, sizeof number, "[<%d]", wp->pos.first_col);
        put_text(number, count);
    }
    if (d.posflag && current) {
        std::snprintf(number, sizeof number, "L:%d C:%d ", point_line_number(wp),
                      offset_column(wp->pos.dot_line, wp->pos.dot_offset));
        put_text(number, count);
    }
    put_text("(", count);
    bool first = true;
    for (int i = 0; i < kModeCount; ++i) {
        // Bit i selects kModeNames[i]: modes of 5 list names 0 and 2, with one space between.
        if ((bp->modes & (1 << i)) == 0) continue;
        if (!first) put_text(" ", count);
        put_text(kModeNames[i], count);
        first = false;
    }
    put_text(") ", count);

    put_fill(fill, 2, count);
    put_text(" ", count);
    put_text(bp->name, count);
    put_text(" ", count);
    put_fill(fill, 2, count);
    if (bp->file_name[0] != '\0') {
        put_text(" File: ", count);
        put_text(bp->file_name, count);
        put_text(" ", count);
    }
    // With 80 columns and a count of 60, 20 fill characters follow; long names that already reach
    // the edge get none.
    int cols = term().cols;
    while (count < cols) put_fill(fill, 1, count);
}
