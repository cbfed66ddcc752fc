#include "display/virtual_screen.h"

#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "term/memory.h"

namespace {

VideoLine* new_row(int cols, uint32_t flags) {
    auto* v = static_cast<VideoLine*>(allocate(sizeof(VideoLine) + static_cast<size_t>(cols)));
    if (v == nullptr) return nullptr;
    v->flags = flags;
    v->fg_shown = v->fg_wanted = 7;
    v->bg_shown = v->bg_wanted = 0;
    v->hl_start = 999;
    v->hl_end = 0;
    std::memset(v->text(), ' ', static_cast<size_t>(cols));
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

void store(int c) {
    DisplayState& d = ed->display;
    if (d.vt_col >= 0 && d.vt_col < term().cols) current_row()->text()[d.vt_col] = static_cast<char>(c);
    d.vt_col++;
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
        current_row()->text()[cols - 1] = '$';
        return;
    }
    // With $disphigh every byte from 128 is shown in its "^!" form; without
    // it those from 128 to 159 still are, since a terminal that takes
    // eight-bit controls would act on them.
    if (c >= 128 && (d.disphigh || c <= 0x9F)) {
        vt_putc('^');
        vt_putc('!');
        c -= 128;
        if (c == '\t') {
            vt_putc('^');
            vt_putc('I');
        } else {
            vt_putc(c);
        }
        return;
    }
    if (c < 32 || c == 127) {
        vt_putc('^');
        vt_putc(c ^ 64);
        return;
    }
    store(c);
}

void vt_eeol() {
    DisplayState& d = ed->display;
    int cols = term().cols;
    char* text = current_row()->text();
    for (int col = d.vt_col < 0 ? 0 : d.vt_col; col < cols; ++col) text[col] = ' ';
}

void vt_tidy() {
    erase_message_line();
    move_cursor(term().last_row, 0);
    term().flush();
    term().close();
    term().key_close();
}
