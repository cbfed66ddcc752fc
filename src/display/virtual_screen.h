// The virtual and physical screens: what the rows above the message line
// should show, and what the terminal is believed to show.
#pragma once
#include <cstdint>

namespace RowFlag {
constexpr uint32_t unknown = 0x01;   // physical: contents not known
constexpr uint32_t changed = 0x02;   // virtual: compare and write
constexpr uint32_t extended = 0x04;  // virtual: the point line shifted left
}  // namespace RowFlag

// One row of the virtual or the physical screen.
struct VideoLine {
    uint32_t flags;
    int32_t fg_shown;
    int32_t bg_shown;
    int32_t fg_wanted;
    int32_t bg_wanted;
    int32_t hl_start;  // first reverse-video column; 999 for none
    int32_t hl_end;    // column after the last one; 0 for none
    char* text() { return reinterpret_cast<char*>(this + 1); }
};

// Opens the terminal and makes both screens; false when the screens cannot
// be allocated (the editor cannot go on: the caller ends it).
bool vt_init();
void vt_tidy();
// Makes both screens afresh for a new terminal size; false, with no
// screens left, when they cannot be allocated.
bool vt_resize(int rows, int cols);
void vt_free();
void vt_move(int row, int col);
void vt_putc(int c);
void vt_eeol();
