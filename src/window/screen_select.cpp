#include "window/screen_select.h"

#include "core/editor.h"
#include "display/message_line.h"
#include "display/mode_line.h"
#include "display/update.h"
#include "window/screen.h"
#include "window/window.h"

namespace {

// The mode line of the screen's current window as that of a window that is
// no longer current, on the terminal at once.
void show_as_inactive() {
    WindowState& ws = ed->windows;
    Window* cur = ws.current_window;
    ws.current_window = nullptr;
    modeline(cur);
    ws.current_window = cur;
    cur->flags &= static_cast<uint8_t>(~Hint::mode);
    update(true);
}

}  // namespace

int select_screen(Screen* sp, bool announce) {
    WindowState& ws = ed->windows;
    if (sp == nullptr) return FALSE;
    Screen* head = ws.screen_list;
    if (sp == head) return TRUE;

    show_as_inactive();
    Terminal& t = term();
    head->current_window = ws.current_window;
    head->row_origin = t.row_origin;
    head->col_origin = t.col_origin;
    head->last_row = t.last_row;
    head->cols = t.cols;

    unlink_screen(sp);
    sp->next = head;
    ws.screen_list = sp;
    ws.current_window = sp->current_window;
    ed->text.current_buffer = ws.current_window->buffer;

    apply_screen_size();
    mark_windows_redraw();
    if (announce) write_message("[Switched to screen %s]", sp->name);
    return TRUE;
}

void apply_screen_size() {
    const Screen* sp = ed->windows.screen_list;
    Terminal& t = term();
    if (sp->row_origin == t.row_origin && sp->col_origin == t.col_origin && sp->last_row == t.last_row &&
        sp->cols == t.cols)
        return;
    t.row_origin = sp->row_origin;
    t.col_origin = sp->col_origin;
    t.last_row = sp->last_row;
    t.cols = sp->cols;
    ed->display.screen_garbled = true;
}

void fit_other_screens() {
    const Terminal& t = term();
    for (Screen* sp = first_screen()->next; sp != nullptr; sp = sp->next) {
        sp->last_row = t.last_row;
        sp->cols = t.cols;
        sp->row_origin = t.row_origin;
        sp->col_origin = t.col_origin;
        Window* keep = sp->current_window;
        for (Window* w = sp->first_window; w != nullptr;) {
            Window* next = w->next;
            if (w != keep) free_window(w);
            w = next;
        }
        keep->next = nullptr;
        sp->first_window = keep;
        keep->top_row = 0;
        keep->rows = static_cast<int16_t>(t.last_row - 1);
        keep->flags |= Hint::mode | Hint::hard;
    }
}

void unlink_screen(Screen* sp) {
    Screen** link = &ed->windows.screen_list;
    if (*link == sp) return;  // the current screen stays
    while (*link != nullptr && *link != sp) link = &(*link)->next;
    if (*link != nullptr) *link = sp->next;
    sp->next = nullptr;
}

void redraw_screens() {
    if (ed->core.gflags & GFlag::no_redraw) return;
    term().clear_desk();
    WindowState& ws = ed->windows;
    if (ws.screen_list->next == nullptr) ed->display.screen_garbled = true;
    // Bottom first: each screen is painted over those below it. Selecting
    // the bottom screen as many times as there are screens ends with the
    // stack in its former order and the former top current again.
    int count = 0;
    for (Screen* sp = ws.screen_list; sp != nullptr; sp = sp->next) ++count;
    for (int i = 0; i < count; ++i) {
        Screen* bottom = ws.screen_list;
        while (bottom->next != nullptr) bottom = bottom->next;
        select_screen(bottom, false);
        update(true);
    }
}
