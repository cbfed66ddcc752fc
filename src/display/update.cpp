#include "display/update.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/editor.h"
#include "display/message_line.h"
#include "display/mode_line.h"
#include "display/virtual_screen.h"
#include "term/key_queue.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/window.h"

namespace {

DisplayState& disp() { return ed->display; }

// Text rows of a window: one more when there are no mode lines.
int text_rows(const Window* wp) { return ed->windows.modeflag ? wp->rows : wp->rows + 1; }

// Lines from the window's top line down to lp; -1 when lp is not within
// limit lines (the header line is the last one counted).
int rows_down_to(const Window* wp, const Line* lp, int limit) {
    Line* header = wp->buffer->header_line;
    Line* cur = wp->top_line;
    for (int i = 0; i < limit; ++i) {
        if (cur == lp) return i;
        if (cur == header) return -1;
        cur = cur->next;
    }
    return -1;
}

// Draws a line (none for a row past the end of the buffer) on a row of a
// window, shifted left by shift columns beyond its horizontal scroll.
void draw_row(const Window* wp, int row, Line* lp, int shift) {
    DisplayState& d = disp();
    int origin = wp->pos.first_col + shift;
    vt_move(row, -origin);
    d.tab_origin = origin;
    if (lp != nullptr && lp != wp->buffer->header_line) vt_put_text(lp->text(), lp->used);
    if (d.vt_col < 0) d.vt_col = 0;
    VideoLine* v = d.vscreen[row];
    v->fg_wanted = wp->fg_color;
    v->bg_wanted = wp->bg_color;
    vt_eeol();
    d.tab_origin = 0;
    v->flags |= RowFlag::changed;
}

// How many lines the top line moved down the buffer since the window was
// last drawn (negative: up), when the line drawn at the top is still within
// `within` lines of it; nullopt otherwise. drawn_top is only compared, never
// followed, since that line may be gone.
std::optional<int> top_line_shift(const Window* wp, int within) {
    const Line* drawn_top = wp->drawn_top;
    if (drawn_top == nullptr || wp->drawn_buffer != wp->buffer) return std::nullopt;
    if (drawn_top == wp->top_line) return 0;
    Line* header = wp->buffer->header_line;
    Line* lp = wp->top_line;
    for (int i = 1; i < within && lp->prev != header; ++i) {
        lp = lp->prev;
        if (lp == drawn_top) return i;
    }
    lp = wp->top_line;
    for (int i = 1; i < within && lp != header; ++i) {
        lp = lp->next;
        if (lp == drawn_top) return -i;
    }
    return std::nullopt;
}

// The rows the terminal can move for a window about to be drawn anew: its
// text moved by whole rows since the last drawing, because the view moved
// through the buffer, because the window itself moved (a window above it
// deleted, grown or shrunk), or both. The rows that keep a line on the
// screen move together; those around them are written afresh.
RowMove row_move(const Window* wp) {
    int r = text_rows(wp);
    int old_r = wp->drawn_rows;
    if (old_r <= 0) return {};
    std::optional<int> shift = top_line_shift(wp, std::max(r, old_r));
    if (!shift) return {};
    int i = *shift;
    // The line at new index t was at old index t + i; keep the t for which
    // both are rows of the window.
    int t0 = std::max(0, -i);
    int t1 = std::min(r, old_r - i) - 1;
    if (t1 < t0) return {};
    int k = wp->drawn_top_row + i - wp->top_row;  // rows up the terminal; negative: down
    if (k == 0) return {};
    RowMove m;
    m.rows_up = k;
    if (k > 0) {
        m.top = wp->top_row + t0;
        m.bottom = wp->drawn_top_row + i + t1;
    } else {
        m.top = wp->drawn_top_row + i + t0;
        m.bottom = wp->top_row + t1;
    }
    return m;
}

// The columns of the character at the point: 2 for a wide character of
// UTF-8 mode, else 1 (what counts is only whether it is wide).
int point_char_width(const Window* wp) {
    if (!utf8_mode()) return 1;
    const Line* lp = wp->pos.dot_line;
    int offset = wp->pos.dot_offset;
    if (offset >= lp->used) return 1;
    TextChar ch = char_at(lp->text(), lp->used, offset);
    return !ch.stray && code_width(ch.code) == 2 ? 2 : 1;
}

void draw_all_rows(Window* wp) {
    // Drawn twice in one update (a later horizontal adjustment), the rows
    // have not moved again; a second, different move is not combined.
    RowMove m = row_move(wp);
    if (m.rows_up != 0) wp->row_move = wp->row_move.rows_up == 0 ? m : RowMove{};
    wp->drawn_top = wp->top_line;
    wp->drawn_top_row = wp->top_row;
    wp->drawn_rows = static_cast<int16_t>(text_rows(wp));
    wp->drawn_buffer = wp->buffer;
    Line* lp = wp->top_line;
    Line* header = wp->buffer->header_line;
    int n = text_rows(wp);
    for (int i = 0; i < n; ++i) {
        int row = wp->top_row + i;
        draw_row(wp, row, lp, 0);
        VideoLine* v = disp().vscreen[row];
        v->flags &= ~RowFlag::extended;
        v->hl_start = 999;
        v->hl_end = 0;
        if (lp != header) lp = lp->next;
    }
}

void draw_point_row(const Window* wp) {
    int n = rows_down_to(wp, wp->pos.dot_line, text_rows(wp));
    if (n >= 0) draw_row(wp, wp->top_row + n, wp->pos.dot_line, 0);
}

void reframe(Window* wp) {
    int r = text_rows(wp);
    Line* header = wp->buffer->header_line;
    if ((wp->flags & Hint::force) == 0 && rows_down_to(wp, wp->pos.dot_line, r) >= 0) return;

    int t;
    if (disp().sscroll && (wp->flags & Hint::force) == 0) {
        // Search both ways at once for the shorter way to the point.
        Line* fwd = wp->top_line;
        Line* back = wp->top_line;
        t = r / 2;
        for (;;) {
            bool moved = false;
            if (fwd != header) {
                fwd = fwd->next;
                moved = true;
                if (fwd == wp->pos.dot_line) {
                    t = r - 1;
                    break;
                }
            }
            if (back->prev != header) {
                back = back->prev;
                moved = true;
                if (back == wp->pos.dot_line) {
                    t = 0;
                    break;
                }
            }
            if (!moved || fwd == wp->top_line || (back == wp->top_line && back->prev != header)) {
                // The point is not in the window's buffer ring: say so and
                // reframe around the middle.
                force_message("%%Internal display error: point not in buffer");
                break;
            }
        }
    } else if (wp->force_row > 0) {
        t = wp->force_row - 1 < r - 1 ? wp->force_row - 1 : r - 1;
    } else if (wp->force_row < 0) {
        t = r + wp->force_row > 0 ? r + wp->force_row : 0;
    } else {
        t = r / 2;
    }

    Line* lp = wp->pos.dot_line;
    while (t-- > 0 && lp->prev != header) lp = lp->prev;
    wp->top_line = lp;
    wp->flags |= Hint::hard;
    wp->flags &= static_cast<uint8_t>(~Hint::force);
}

// Marks the rows of the region between marks h and h+1 for reverse video.
void highlight_region(Window* wp) {
    int h = disp().hilight;
    if (h < 0 || h > 14) return;
    Line* l1 = wp->pos.mark_line[h];
    Line* l2 = wp->pos.mark_line[h + 1];
    if (l1 == nullptr || l2 == nullptr) return;

    Line* header = wp->buffer->header_line;
    int row1 = 0, row2 = 0;
    bool found1 = false, found2 = false;
    Line* fwd = wp->top_line;
    Line* back = wp->top_line;
    int frow = 0, brow = 0;
    bool fwd_done = false, back_done = false;
    while (!(found1 && found2) && !(fwd_done && back_done)) {
        if (!fwd_done) {
            if (!found1 && fwd == l1) row1 = frow, found1 = true;
            if (!found2 && fwd == l2) row2 = frow, found2 = true;
            if (fwd == header)
                fwd_done = true;
            else
                fwd = fwd->next, ++frow;
        }
        if (!back_done) {
            if (back->prev == header) {
                back_done = true;
            } else {
                back = back->prev;
                --brow;
                if (!found1 && back == l1) row1 = brow, found1 = true;
                if (!found2 && back == l2) row2 = brow, found2 = true;
            }
        }
    }
    if (!found1 || !found2) return;
    int r = text_rows(wp);
    if ((row1 < 0 && row2 < 0) || (row1 >= r && row2 >= r)) return;

    int col1 = offset_column(l1, wp->pos.mark_offset[h]);
    int col2 = offset_column(l2, wp->pos.mark_offset[h + 1]);
    if (row2 < row1 || (row2 == row1 && col2 < col1)) {
        std::swap(row1, row2);
        std::swap(col1, col2);
    }

    Line* lp = wp->top_line;
    for (int i = 0; i < r; ++i) {
        VideoLine* v = disp().vscreen[wp->top_row + i];
        int start = 999, end = 0;
        if (i >= row1 && i <= row2) {
            start = (i == row1) ? col1 : 0;
            end = (i == row2) ? col2 : (lp == header ? 0 : offset_column(lp, lp->used));
            int shift = wp->pos.first_col + ((v->flags & RowFlag::extended) ? disp().extended_shift : 0);
            start -= shift;
            end -= shift;
        }
        if (v->hl_start != start || v->hl_end != end) v->flags |= RowFlag::changed;
        v->hl_start = start;
        v->hl_end = end;
        if (lp != header) lp = lp->next;
    }
    wp->flags |= Hint::hard;
}

// Lets the terminal move the rows a window's text moved by, and shifts the
// physical image to match; update_row then writes only what is new. The
// screen that results is the one a full rewrite would give.
void scroll_window_rows(Window* wp) {
    RowMove m = wp->row_move;
    wp->row_move = {};
    int k = m.rows_up;
    int top = m.top;
    int bottom = m.bottom;
    TerminalState& ts = ed->terminal;
    int span = bottom - top + 1;
    if (k == 0 || k >= span || -k >= span || ts.scroll_rows == nullptr) return;
    // Rows that scroll in take the terminal's colours; use the window's.
    int fg = wp->fg_color, bg = wp->bg_color;
    term().set_fg(fg);
    term().set_bg(bg);
    if (!ts.scroll_rows(top, bottom, k)) return;

    DisplayState& d = disp();
    // Moving rows leaves the cursor somewhere the display cannot tell ("cs"
    // homes it on many terminals): the next move is always sent.
    d.terminal_row = d.message_column = kCursorUnknown;
    VideoLine** p = d.pscreen;
    int cols = term().cols;
    // The rows that come in are blank; without background erase they show
    // the terminal's default background, and are written in full later.
    auto blank = [&](VideoLine* row) {
        blank_cells(row->cells(), cols);
        row->hl_start = 999;
        row->hl_end = 0;
        if (ts.background_erase)
            row->flags &= ~RowFlag::unknown;
        else
            row->flags |= RowFlag::unknown;
    };
    if (k > 0) {
        for (int i = 0; i < k; ++i) {
            VideoLine* gone = p[top];
            std::memmove(&p[top], &p[top + 1], sizeof(VideoLine*) * static_cast<size_t>(bottom - top));
            p[bottom] = gone;
            blank(gone);
        }
    } else {
        for (int i = 0; i < -k; ++i) {
            VideoLine* gone = p[bottom];
            std::memmove(&p[top + 1], &p[top], sizeof(VideoLine*) * static_cast<size_t>(bottom - top));
            p[top] = gone;
            blank(gone);
        }
    }
    // The colours a row was drawn in move with it; the rows that come in
    // are blank in the window's colours.
    VideoLine** v = d.vscreen;
    if (k > 0) {
        for (int row = top; row <= bottom - k; ++row) {
            v[row]->fg_shown = v[row + k]->fg_shown;
            v[row]->bg_shown = v[row + k]->bg_shown;
        }
        for (int row = bottom - k + 1; row <= bottom; ++row) v[row]->fg_shown = fg, v[row]->bg_shown = bg;
    } else {
        for (int row = bottom; row >= top - k; --row) {
            v[row]->fg_shown = v[row + k]->fg_shown;
            v[row]->bg_shown = v[row + k]->bg_shown;
        }
        for (int row = top; row < top - k; ++row) v[row]->fg_shown = fg, v[row]->bg_shown = bg;
    }
}

void set_reverse(bool& state, bool want) {
    if (state == want) return;
    term().reverse(want ? 1 : 0);
    state = want;
}

// Sends a cell of UTF-8 mode: its character and marks, encoded.
void put_utf8_cell(Terminal& t, VideoCell c) {
    char bytes[4];
    for (int part = 0; part < 3; ++part) {
        auto code = static_cast<int32_t>(c & kCodeMask);
        if (code == 0) break;
        int n = utf8_encode(code, bytes);
        for (int i = 0; i < n; ++i) t.put_char(static_cast<unsigned char>(bytes[i]));
        c >>= kMarkShift;
    }
}

void update_row(int row, VideoLine* v, VideoLine* p) {
    Terminal& t = term();
    int cols = t.cols;
    const VideoCell* vt = v->cells();
    VideoCell* pt = p->cells();
    bool unknown = (p->flags & RowFlag::unknown) != 0;

    int start = 0, end = cols;
    bool nonblank_suffix = unknown;
    if (!unknown) {
        while (start < cols && vt[start] == pt[start]) ++start;
        while (end > start && vt[end - 1] == pt[end - 1]) {
            if (vt[end - 1] != ' ') nonblank_suffix = true;
            --end;
        }
    }
    if (v->fg_wanted != v->fg_shown || v->bg_wanted != v->bg_shown) {
        v->fg_shown = v->fg_wanted;
        v->bg_shown = v->bg_wanted;
        start = 0;
        end = cols;
    }
    t.set_fg(v->fg_shown);
    t.set_bg(v->bg_shown);
    if (v->hl_start != p->hl_start || v->hl_end != p->hl_end) {
        start = std::min({start, v->hl_start, p->hl_start});
        end = std::max({end, v->hl_end, p->hl_end});
        if (start < 0) start = 0;
        if (end > cols) end = cols;
        p->hl_start = v->hl_start;
        p->hl_end = v->hl_end;
    }
    if (!unknown && start >= end) {
        v->flags &= ~RowFlag::changed;
        return;
    }
    // Writing starts at a character, never at the right half of a wide one.
    if (start > 0 && start < cols && (vt[start] == kRightHalf || pt[start] == kRightHalf)) --start;

    int write_end = end;
    if (!nonblank_suffix && ed->terminal.can_erase_eol && ed->terminal.background_erase) {
        while (write_end > start && vt[write_end - 1] == ' ') --write_end;
        if (end - write_end <= 3) write_end = end;
    }

    bool reverse = false;
    bool utf8 = utf8_mode();
    auto lit = [&](int col) { return v->hl_start <= col && col < v->hl_end; };
    move_cursor(row, start);
    DisplayState& d = disp();
    for (int col = start; col < write_end && !utf8; ++col) {
        set_reverse(reverse, lit(col));
        t.put_char(static_cast<unsigned char>(vt[col]));
        d.message_column++;
        pt[col] = vt[col];
    }
    for (int col = start; col < write_end && utf8; ++col) {
        set_reverse(reverse, lit(col));
        VideoCell c = vt[col];
        pt[col] = c;
        d.message_column++;
        if (c < 0x80) {
            t.put_char(static_cast<unsigned char>(c));
            continue;
        }
        if (c == kRightHalf) {
            // A right half with no character before it: never left so, but
            // a blank keeps the terminal's column right if it were.
            t.put_char(' ');
            continue;
        }
        put_utf8_cell(t, c);
        if (col + 1 < cols && vt[col + 1] == kRightHalf) {
            // The terminal drew both halves; its cursor is past them.
            ++col;
            pt[col] = kRightHalf;
            d.message_column++;
            if (col >= write_end) write_end = std::min(col + 1, end);
        }
    }
    if (write_end < end) {
        bool any_lit = false;
        for (int col = write_end; col < end && !any_lit; ++col) any_lit = lit(col);
        if (any_lit) {
            // Reverse video has to cover these blanks: write them.
            for (int col = write_end; col < end; ++col) {
                set_reverse(reverse, lit(col));
                t.put_char(' ');
                d.message_column++;
            }
        } else {
            t.erase_eol();
        }
        std::memcpy(pt + write_end, vt + write_end, sizeof(VideoCell) * static_cast<size_t>(end - write_end));
    }
    if (unknown && start == 0 && end == cols) p->flags &= ~RowFlag::unknown;
    v->flags &= ~RowFlag::changed;
    set_reverse(reverse, false);
}

// Writes the changed rows; unless forced, stops as soon as a key waits.
void write_changed_rows(bool force) {
    DisplayState& d = disp();
    int last = term().last_row;
    for (int row = 0; row < last && row < d.screen_rows; ++row) {
        if ((d.vscreen[row]->flags & RowFlag::changed) == 0) continue;
        if (!force && typeahead() != 0) return;
        update_row(row, d.vscreen[row], d.pscreen[row]);
    }
}

void clear_terminal() {
    DisplayState& d = disp();
    int last = term().last_row;
    int cols = term().cols;
    for (int row = 0; row < last && row < d.screen_rows; ++row) {
        VideoLine* v = d.vscreen[row];
        v->flags |= RowFlag::changed;
        v->fg_shown = ed->edit.fg_color;
        v->bg_shown = ed->edit.bg_color;
        VideoLine* p = d.pscreen[row];
        blank_cells(p->cells(), cols);
        p->hl_start = 999;
        p->hl_end = 0;
        // Cleared to the default background instead of the wanted one: the
        // rows are written in full.
        if (ed->terminal.background_erase)
            p->flags &= ~RowFlag::unknown;
        else
            p->flags |= RowFlag::unknown;
    }
    move_cursor(0, 0);
    term().erase_page();
    d.screen_garbled = false;
    d.message_present = false;
    erase_message_line();
}

}  // namespace

void move_cursor(int row, int col) {
    DisplayState& d = disp();
    if (d.terminal_row == row && d.message_column == col) return;
    d.terminal_row = row;
    d.message_column = col;
    term().move(row, col);
}

int update(bool force) {
    DisplayState& d = disp();
    if (d.vscreen == nullptr) return TRUE;  // no screens to draw on
    if (!force && (typeahead() != 0 || ed->core.macro.mode == MacroMode::playing)) return TRUE;

    for (Window* wp = first_window(); wp != nullptr; wp = wp->next) {
        if (wp->flags == 0) continue;
        reframe(wp);
        uint8_t others = wp->flags & static_cast<uint8_t>(~Hint::mode);
        if (others == Hint::edit)
            draw_point_row(wp);
        else if (others & static_cast<uint8_t>(~Hint::move))
            draw_all_rows(wp);
        if (wp->flags & Hint::mode) modeline(wp);
        wp->flags = 0;
        wp->force_row = 0;
    }

    Window* wp = curwp();
    int cols = term().cols;
    int hjump = d.hjump > 0 ? d.hjump : 1;
    int n = rows_down_to(wp, wp->pos.dot_line, text_rows(wp));
    d.point_row = wp->top_row + (n >= 0 ? n : 0);
    d.point_col = offset_column(wp->pos.dot_line, wp->pos.dot_offset) - wp->pos.first_col;
    if (d.point_col < 0) {
        while (d.point_col < 0) {
            if (wp->pos.first_col >= hjump) {
                wp->pos.first_col -= hjump;
                d.point_col += hjump;
            } else {
                d.point_col += wp->pos.first_col;
                wp->pos.first_col = 0;
            }
        }
        wp->flags |= Hint::mode | Hint::hard;
    }
    d.extended_shift = 0;
    // The point's column must stay left of the last one, which is kept for
    // the "$"; a wide character at the point needs its second column left
    // of it too, or it would show as a blank under the cursor.
    const bool wide_point = point_char_width(wp) == 2;
    int last_point_col = wide_point && cols > 2 ? cols - 2 : cols - 1;
    bool extended_now = false;
    if (d.hscroll) {
        while (d.point_col >= last_point_col) {
            d.point_col -= hjump;
            wp->pos.first_col += hjump;
            wp->flags |= Hint::mode | Hint::hard;
        }
    } else if (d.point_col >= last_point_col) {
        Terminal& t = term();
        int size = t.scroll_size > 0 ? t.scroll_size : 1;
        d.extended_shift = d.point_col - ((d.point_col - cols) % size + t.scroll_margin) + 1;
        // With a small margin the shift can take the point to column 0 or
        // past it; a wide character there needs its place right of the "$".
        int lowest = wide_point ? 1 : 0;
        if (d.point_col - d.extended_shift < lowest) d.extended_shift = d.point_col - lowest;
        VideoLine* v = d.vscreen[d.point_row];
        draw_row(wp, d.point_row, wp->pos.dot_line, d.extended_shift);
        v->flags |= RowFlag::extended;
        extended_now = true;
        vt_move(d.point_row, 0);
        vt_mark(0);
    }

    if (wp->flags & Hint::hard) draw_all_rows(wp);
    if (wp->flags & Hint::mode) modeline(wp);
    wp->flags = 0;
    highlight_region(wp);

    // Rows left shifted from an earlier update go back to normal.
    for (Window* w = first_window(); w != nullptr; w = w->next) {
        Line* lp = w->top_line;
        Line* header = w->buffer->header_line;
        int r = text_rows(w);
        for (int i = 0; i < r; ++i) {
            int row = w->top_row + i;
            VideoLine* v = d.vscreen[row];
            bool keep = w == wp && row == d.point_row && extended_now;
            if ((v->flags & RowFlag::extended) && !keep) {
                draw_row(w, row, lp, 0);
                v->flags &= ~RowFlag::extended;
            }
            if (lp != header) lp = lp->next;
        }
    }

    if (d.screen_garbled) {
        if (ed->core.gflags & GFlag::no_redraw) {
            d.screen_garbled = false;
        } else {
            clear_terminal();
            for (Window* w = first_window(); w != nullptr; w = w->next) w->row_move = {};
        }
    }
    for (Window* w = first_window(); w != nullptr; w = w->next) scroll_window_rows(w);

    write_changed_rows(force);
    move_cursor(d.point_row, d.point_col - d.extended_shift);
    term().flush();
    return TRUE;
}

int update_screen(bool, int) {
    update(true);
    return TRUE;
}

namespace {

// Builds the pop-up's page from popup_page on the rows from the top, as many
// lines as fit above the message line (one row fewer with mode lines), and
// notes where the next page starts. Rows below the last line keep what was
// on them.
void draw_popup_page() {
    DisplayState& d = disp();
    int last = term().last_row;
    int page = ed->windows.modeflag ? last - 1 : last;
    if (page < 1) page = 1;
    Line* header = d.popup_list->header_line;
    Line* lp = d.popup_page;
    int row = 0;
    for (; row < page && lp != header; ++row, lp = lp->next) {
        vt_move(row, 0);
        d.tab_origin = 0;
        vt_put_text(lp->text(), lp->used);
        VideoLine* v = d.vscreen[row];
        v->fg_wanted = ed->edit.fg_color;
        v->bg_wanted = ed->edit.bg_color;
        v->hl_start = 999;
        v->hl_end = 0;
        vt_eeol();
        v->flags |= RowFlag::changed;
    }
    d.popup_next = lp;
    d.popup_full = row == page;
}

// Puts the page on the terminal, with "--- more ---" under a full one.
// Unless forced, a key typed ahead stops the writing, as in any update.
void show_popup_page(bool force) {
    write_changed_rows(force);
    if (disp().popup_full) write_message("--- more ---");
    term().flush();
}

void end_popup() {
    DisplayState& d = disp();
    d.popup_list = nullptr;
    d.popup_page = d.popup_next = nullptr;
    for (Window* w = first_window(); w != nullptr; w = w->next) w->flags |= Hint::mode | Hint::hard;
}

}  // namespace

int popup_buffer(Buffer* bp, KeyCode (*read_page_key)()) {
    static constexpr char kRule[] = "------------------------------------------";
    line_append(bp, kRule);
    DisplayState& d = disp();
    if (d.vscreen == nullptr) return TRUE;
    d.popup_list = bp;
    d.popup_page = bp->header_line->next;
    while (d.popup_page != bp->header_line) {
        draw_popup_page();
        show_popup_page(false);
        if (d.popwait) {
            // Any key but a space ends the pop-up and is the next command.
            KeyCode key = read_page_key();
            if (key != ' ') {
                ed->input.pushed_back_key = key;
                ed->input.has_pushed_back = true;
                break;
            }
        }
        // A page that did not fill the screen was the last one.
        if (!d.popup_full) break;
        d.popup_page = d.popup_next;
    }
    end_popup();
    return TRUE;
}

bool popup_showing() { return disp().popup_list != nullptr; }

void redraw_popup() {
    if (!popup_showing() || disp().vscreen == nullptr) return;
    draw_popup_page();
    show_popup_page(true);
}
