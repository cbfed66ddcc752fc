// A Window is a view of one buffer on the current screen; it owns the point,
// the 16 marks and the horizontal scroll while it shows that buffer.
#pragma once
#include <cstdint>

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

struct Window {
    Window* next;  // next window down the screen
    Buffer* buffer;
    Line* top_line;
    Line* dot_line;
    int16_t dot_offset;
    Line* mark_line[kMarkCount];
    int16_t mark_offset[kMarkCount];
    // Rows are 16-bit so that terminals of several hundred rows work.
    int16_t top_row;
    int16_t rows;       // text rows; the mode line is the row after them
    int16_t force_row;  // 0 middle, n > 0 row n from the top, n < 0 from the bottom
    uint8_t flags;
    uint8_t fg_color;
    uint8_t bg_color;
    int32_t first_col;  // first displayed column
    // For the display only: what the rows showed when they were last drawn
    // (top line, buffer, first row, row count), and how many rows the text
    // has moved up since (negative: down), so the terminal can scroll them
    // instead of having them rewritten.
    Line* drawn_top;
    Buffer* drawn_buffer;
    int16_t drawn_top_row;
    int16_t drawn_rows;
    int32_t scrolled_rows;
};

void mark_mode_lines();
void mark_windows_redraw();
void window_release_buffer(Window* wp);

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

// Shows a freshly filled list buffer: as a pop-up while $popflag is TRUE,
// otherwise in a window other than the current one (splitting the only
// window), from its first line and in VIEW mode. FALSE when no window
// could be made.
int show_list_buffer(Buffer* bp);

int delete_other_windows(bool f, int n);
int split_current_window(bool f, int n);
