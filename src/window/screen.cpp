/*
 * Makes, finds and frees the records on the linked list of screens. Screens and windows are built
 * by placement new in blocks from allocate, so each needs an explicit destructor call before
 * release. A new screen joins the tail, so while others exist the current one stays current until
 * select_screen moves the new one to the head. Freeing a screen leaves the list alone, so its
 * caller unlinks it first.
 */
#include "window/screen.h"

#include <cstring>
#include <new>

#include "core/editor.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "window/window.h"

Screen* first_screen() { return ed->windows.screen_list; }

Window* screen_windows(Screen* sp) { return sp->first_window; }

Screen* create_screen(const char* name, Buffer* bp) {
    void* mem = allocate(sizeof(Screen));
    if (mem == nullptr) return nullptr;
    size_t len = std::strlen(name);
    auto* copy = static_cast<char*>(allocate(len + 1));
    // All three blocks are in hand before the window count or the list changes, so a failed
    // allocation leaves both as they were.
    void* wmem = copy ? allocate(sizeof(Window)) : nullptr;
    if (wmem == nullptr) {
        release(copy);
        release(mem);
        return nullptr;
    }
    std::memcpy(copy, name, len + 1);
    Terminal& t = term();
    auto* sp = new (mem) Screen{};
    sp->name = copy;
    sp->row_origin = t.row_origin;
    sp->col_origin = t.col_origin;
    sp->last_row = t.last_row;
    sp->cols = t.cols;

    // The buffer's saved point and nothing more: no marks, no scroll. (A
    // caller whose buffer is on the screen stores the point there first.)
    auto* wp = new (wmem) Window{};
    wp->buffer = bp;
    bp->window_count++;
    wp->top_line = bp->header_line;
    wp->pos.dot_line = bp->pos.dot_line;
    wp->pos.dot_offset = bp->pos.dot_offset;
    wp->top_row = 0;
    // With last_row 23 the text takes 22 rows, 0 to 21, the mode line is row 22, and row 23 stays
    // free for the message line.
    wp->rows = static_cast<int16_t>(t.last_row - 1);
    wp->fg_color = static_cast<uint8_t>(ed->edit.fg_color);
    wp->bg_color = static_cast<uint8_t>(ed->edit.bg_color);
    wp->flags = Hint::mode | Hint::hard;
    sp->first_window = sp->current_window = wp;

    Screen** tail = &ed->windows.screen_list;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = sp;
    return sp;
}

Screen* find_screen_by_name(const char* name) {
    for (Screen* sp = ed->windows.screen_list; sp != nullptr; sp = sp->next)
        if (std::strcmp(sp->name, name) == 0) return sp;
    return nullptr;
}

void free_screen(Screen* sp) {
    for (Window* wp = sp->first_window; wp != nullptr;) {
        Window* next = wp->next;
        free_window(wp);
        wp = next;
    }
    release(sp->name);
    sp->~Screen();
    release(sp);
}

void free_all_screens() {
    WindowState& ws = ed->windows;
    while (ws.screen_list != nullptr) {
        Screen* sp = ws.screen_list;
        ws.screen_list = sp->next;
        free_screen(sp);
    }
    ws.current_window = nullptr;
}
