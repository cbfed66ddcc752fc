// A Window is a view of one buffer on the current screen; it owns the point,
// the 16 marks and the horizontal scroll while it shows that buffer.
#pragma once
#include <cstdint>

#include "core/editor.h"
#include "text/buffer.h"

// Redraw hints, ORed into Window::flags by whoever changes something and
// cleared by the update.
namespace Hint {
constexpr uint8_t force = 0x01;  // reframe around the point using force_row
constexpr uint8_t move = 0x02;   // the point moved
constexpr uint8_t edit = 0x04;   // only the point line's text changed
constexpr uint8_t hard = 0x08;   // rebuild every row
constexpr uint8_t mode = 0x10;   // rebuild the mode line
constexpr uint8_t color = 0x20;  // the window's colours changed
}  // namespace Hint

// Terminal rows top..bottom moved up by rows_up (negative: down); nothing
// when rows_up is 0.
struct RowMove {
    int16_t top = 0;
    int16_t bottom = 0;
    int32_t rows_up = 0;
};

struct Window {
    Window* next;  // next window down the screen
    Buffer* buffer;
    Line* top_line;
    Positions pos;  // the point, the marks and the horizontal scroll
    // Rows are 16-bit so that terminals of several hundred rows work.
    int16_t top_row;
    int16_t rows;       // text rows; the mode line is the row after them
    int16_t force_row;  // 0 middle, n > 0 row n from the top, n < 0 from the bottom
    uint8_t flags;
    uint8_t fg_color;
    uint8_t bg_color;
    // For the display only: what the rows showed when they were last drawn
    // (top line, buffer, first row, row count), and the terminal rows that
    // can be moved to show the text as it is now, so that they need not be
    // rewritten.
    Line* drawn_top;
    Buffer* drawn_buffer;
    int16_t drawn_top_row;
    int16_t drawn_rows;
    RowMove row_move;
};

// The current screen's window list, top window first.
Window* first_window();
// Makes wp the current window and its buffer the current buffer.
void select_window(Window* wp);
// 1 for the top window ($curwind), the windows on the screen ($numwind),
// and 1 + the lines from the current window's top line to its point
// ($cwline).
int current_window_number();
int window_count_on_screen();
int point_row_in_window();
// Takes a window out of the current screen's list (its rows are the
// caller's to give away), and frees one taken out.
void unlink_window(Window* wp);
void free_window(Window* wp);

void mark_mode_lines();
void mark_windows_redraw();
// A window starts showing bp: the buffer's saved positions, or those of a
// window that already shows it, become the window's.
void window_attach_buffer(Window* wp, Buffer* bp);
// A window stops showing its buffer; the last one hands the buffer its
// positions to keep.
void window_release_buffer(Window* wp);
// Every window whose top line is from starts at to instead.
void move_top_lines(const Line* from, Line* to);

// Calls fn for every window of every screen (the current screen's list is
// the live one; other screens keep theirs in their records).
template <typename Fn>
void for_each_window(Fn fn);

#include "window/screen.h"

template <typename Fn>
void for_each_window(Fn fn) {
    for (Screen* sp = first_screen(); sp != nullptr; sp = sp->next) {
        for (Window* wp = screen_windows(sp); wp != nullptr; wp = wp->next) fn(wp);
    }
}

// What a position is to a repair: text inserted exactly at the current
// window's point goes in front of it, and behind every other position.
enum class PositionKind { current_point, point, mark };

// Calls fn(line, offset, kind) for every position any text can hold: the
// point and marks of every window on every screen, and those a buffer keeps
// while no window shows it. With only set, just the positions that can be
// on only's lines. The repairs after an edit go through here.
template <typename Fn>
void for_each_position(Fn fn, const Buffer* only = nullptr) {
    const Window* current = ed->windows.current_window;
    for_each_window([&](Window* wp) {
        if (only != nullptr && wp->buffer != only) return;
        wp->pos.for_each([&](Line*& line, int16_t& offset, bool is_point) {
            PositionKind kind = !is_point ? PositionKind::mark
                                : wp == current ? PositionKind::current_point
                                                : PositionKind::point;
            fn(line, offset, kind);
        });
    });
    // A buffer keeps positions of its own only while no window shows it:
    // for a shown one (an edit's, nearly always) the list need not be walked.
    for (Buffer* bp = only == nullptr || only->window_count == 0 ? ed->text.buffer_list : nullptr; bp != nullptr;
         bp = bp->next) {
        if (bp->window_count != 0 || (only != nullptr && bp != only)) continue;
        bp->pos.for_each([&](Line*& line, int16_t& offset, bool is_point) {
            fn(line, offset, is_point ? PositionKind::point : PositionKind::mark);
        });
    }
    // Where the newest insertion's text ends, for the undo list.
    if (ed->undo.insert_end_line != nullptr) fn(ed->undo.insert_end_line, ed->undo.insert_end_offset, PositionKind::mark);
    // Where a running replace command started and made its last replacement.
    SearchState& search = ed->search;
    if (search.replace_start_line != nullptr) fn(search.replace_start_line, search.replace_start_offset, PositionKind::mark);
    if (search.replace_last_line != nullptr) fn(search.replace_last_line, search.replace_last_offset, PositionKind::mark);
}

// The repairs after an edit of the current buffer: only its positions can
// be on the lines it changed.
template <typename Fn>
void for_each_current_position(Fn fn) {
    for_each_position(fn, ed->text.current_buffer);
}

// Shows a freshly filled list buffer: as a pop-up while $popflag is TRUE,
// otherwise in a window other than the current one (splitting the only
// window), from its first line and in VIEW mode. FALSE when no window
// could be made.
int show_list_buffer(Buffer* bp);

int delete_other_windows(bool f, int n);
int split_current_window(bool f, int n);
