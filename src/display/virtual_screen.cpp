#include "display/virtual_screen.h"

#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "term/memory.h"
#include "text/columns.h"

namespace {

VideoLine* new_row(int cols, uint32_t flags) {
    auto* v = static_cast<VideoLine*>(allocate(sizeof(VideoLine) + sizeof(VideoCell) * static_cast<size_t>(cols)));
    if (v == nullptr) return nullptr;
    v->flags = flags;
    v->fg_shown = v->fg_wanted = 7;
    v->bg_shown = v->bg_wanted = 0;
    v->hl_start = 999;
    v->hl_end = 0;
    blank_cells(v->cells(), cols);
    return v;
}

void free_rows(VideoLine**& rows, int count) {
    if (rows == nullptr) return;
    for (int i = 0; i < count; ++i) release(rows[i]);
    release(rows);
    rows = nullptr;
}

// Makes both images for the terminal's largest size; false when memory
// runs out (nothing half-made is left behind).
bool make_screens() {
    DisplayState& d = ed->display;
    Terminal& t = term();
    int rows = t.max_last_row;
    int cols = t.max_cols;
    auto* v = static_cast<VideoLine**>(allocate(sizeof(VideoLine*) * static_cast<size_t>(rows > 0 ? rows : 1)));
    auto* p = static_cast<VideoLine**>(allocate(sizeof(VideoLine*) * static_cast<size_t>(rows > 0 ? rows : 1)));
    bool ok = v != nullptr && p != nullptr;
    int made = 0;
    for (; ok && made < rows; ++made) {
        v[made] = new_row(cols, 0);
        p[made] = v[made] ? new_row(cols, RowFlag::unknown) : nullptr;
        if (p[made] == nullptr) {
            release(v[made]);
            ok = false;
            break;
        }
    }
    if (!ok) {
        for (int i = 0; i < made; ++i) {
            release(v[i]);
            release(p[i]);
        }
        release(v);
        release(p);
        return false;
    }
    d.vscreen = v;
    d.pscreen = p;
    d.screen_rows = rows;
    d.screen_cols = cols;
    d.screen_garbled = true;
    return true;
}

VideoLine* current_row() { return ed->display.vscreen[ed->display.vt_row]; }

void store(VideoCell c) {
    DisplayState& d = ed->display;
    if (d.vt_col >= 0 && d.vt_col < term().cols) current_row()->cells()[d.vt_col] = c;
    d.vt_col++;
}

// A byte in its "^!" form: "^!" and the low seven bits as vt_putc shows
// them, a tab among them as "^I".
void put_escaped(int byte) {
    int low = byte & 0x7F;
    vt_putc('^');
    vt_putc('!');
    if (low < 0x20 || low == 0x7F) {
        vt_putc('^');
        vt_putc(low ^ 64);
    } else {
        vt_putc(low);
    }
}

// A combining mark joins the cell before the column, or the wide character
// that cell is the right half of; off the screen (or past the edge, where
// the "$" stands) it is not shown.
void join_mark(int32_t code) {
    DisplayState& d = ed->display;
    int col = d.vt_col - 1;
    if (col < 0 || col >= term().cols) return;
    VideoCell* cells = current_row()->cells();
    if (cells[col] == kRightHalf && col > 0) --col;
    VideoCell& cell = cells[col];
    if (cell == kRightHalf) return;
    auto mark = static_cast<VideoCell>(code);
    if (((cell >> kMarkShift) & kCodeMask) == 0)
        cell |= mark << kMarkShift;
    else if ((cell >> (2 * kMarkShift)) == 0)
        cell |= mark << (2 * kMarkShift);
}

// A character two columns wide: both columns, or a blank for the half that
// is left of column 0, or the "$" when it does not fit before the edge.
void put_wide(int32_t code) {
    DisplayState& d = ed->display;
    int cols = term().cols;
    int col = d.vt_col;
    VideoCell* cells = current_row()->cells();
    if (col >= cols - 1) {
        d.vt_col += 2;
        vt_mark(cols - 1);
        return;
    }
    if (col == -1) {
        cells[0] = ' ';
    } else if (col >= 0) {
        cells[col] = static_cast<VideoCell>(code);
        cells[col + 1] = kRightHalf;
    }
    d.vt_col += 2;
}

}  // namespace

bool vt_init() {
    Terminal& t = term();
    t.open();
    t.key_open();
    t.reverse(0);
    return make_screens();
}

void vt_free() {
    DisplayState& d = ed->display;
    free_rows(d.vscreen, d.screen_rows);
    free_rows(d.pscreen, d.screen_rows);
    d.screen_rows = d.screen_cols = 0;
}

bool vt_resize(int rows, int cols) {
    vt_free();
    Terminal& t = term();
    t.max_cols = t.cols = static_cast<int16_t>(cols);
    t.max_last_row = t.last_row = static_cast<int16_t>(rows - 1);
    return make_screens();
}

void vt_move(int row, int col) {
    ed->display.vt_row = row;
    ed->display.vt_col = col;
}

void vt_putc(int c) {
    DisplayState& d = ed->display;
    c &= 0xFF;
    int hardtab = ed->edit.hardtab;
    int cols = term().cols;
    if (c == '\t' && hardtab > 0) {
        do {
            vt_putc(' ');
        } while ((d.vt_col + d.tab_origin) % hardtab != 0);
        return;
    }
    if (d.vt_col >= cols) {
        d.vt_col++;
        vt_mark(cols - 1);
        return;
    }
    // With $disphigh every byte from 128 is shown in its "^!" form; without
    // it those from 128 to 159 still are, since a terminal that takes
    // eight-bit controls would act on them. To a UTF-8 terminal a byte from
    // 128 up alone is no character at all.
    if (c >= 128 && (d.disphigh || c <= 0x9F || utf8_mode())) {
        put_escaped(c);
        return;
    }
    if (c < 32 || c == 127) {
        vt_putc('^');
        vt_putc(c ^ 64);
        return;
    }
    store(c);
}

void vt_put_char(const TextChar& ch, const char* bytes) {
    if (!ch.stray && ch.code < 0x80) {
        vt_putc(ch.code);
        return;
    }
    DisplayState& d = ed->display;
    bool mark = !ch.stray && ch.code > 0x9F && code_width(ch.code) == 0;
    if (d.vt_col >= term().cols && !mark) {
        // Past the edge only the column count matters, and the "$".
        d.vt_col = char_advance(d.vt_col, ch, bytes);
        vt_mark(term().cols - 1);
        return;
    }
    // A stray byte and a C1 control show as the byte of that value does.
    if (ch.stray || ch.code <= 0x9F) {
        put_escaped(ch.code);
        return;
    }
    switch (code_width(ch.code)) {
        case 0: join_mark(ch.code); return;
        case 1: store(static_cast<VideoCell>(ch.code)); return;
        case 2: put_wide(ch.code); return;
        default:
            for (int i = 0; i < ch.length; ++i) put_escaped(static_cast<unsigned char>(bytes[i]));
            return;
    }
}

void vt_put_text(const char* text, int used) {
    DisplayState& d = ed->display;
    int cols = term().cols;
    if (!utf8_mode()) {
        for (int i = 0; i < used && d.vt_col <= cols; ++i) vt_putc(static_cast<unsigned char>(text[i]));
        return;
    }
    for (int i = 0; i < used && d.vt_col <= cols;) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            vt_putc(b);
            ++i;
            continue;
        }
        TextChar ch = char_at(text, used, i);
        vt_put_char(ch, text + i);
        i += ch.length;
    }
}

void vt_mark(int col) {
    VideoCell* cells = current_row()->cells();
    int cols = term().cols;
    if (col < 0 || col >= cols) return;
    if (cells[col] == kRightHalf && col > 0) cells[col - 1] = ' ';
    if (col + 1 < cols && cells[col + 1] == kRightHalf) cells[col + 1] = ' ';
    cells[col] = '$';
}

void blank_cells(VideoCell* cells, int count) {
    for (int i = 0; i < count; ++i) cells[i] = ' ';
}

void vt_eeol() {
    DisplayState& d = ed->display;
    int cols = term().cols;
    int from = d.vt_col < 0 ? 0 : d.vt_col;
    if (from < cols) blank_cells(current_row()->cells() + from, cols - from);
}

void vt_tidy() {
    erase_message_line();
    move_cursor(term().last_row, 0);
    term().flush();
    term().close();
    term().key_close();
}
