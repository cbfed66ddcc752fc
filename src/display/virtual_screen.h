// The virtual and physical screens: what the rows above the message line
// should show, and what the terminal is believed to show.
#pragma once
#include <cstdint>

#include "text/utf8.h"

namespace RowFlag {
constexpr uint32_t unknown = 0x01;   // physical: contents not known
constexpr uint32_t changed = 0x02;   // virtual: compare and write
constexpr uint32_t extended = 0x04;  // virtual: the point line shifted left
}  // namespace RowFlag

// One column of a row. Outside UTF-8 mode a cell is the byte shown there.
// In UTF-8 mode it is a character's code point, with up to two combining
// marks drawn on it in the bits above (further marks are not shown); a
// wide character's second column holds kRightHalf. Every cell is a
// printable character: escaped forms are spelt out in ASCII cells.
using VideoCell = uint64_t;
constexpr int kMarkShift = 21;
constexpr VideoCell kCodeMask = (VideoCell{1} << kMarkShift) - 1;
constexpr VideoCell kRightHalf = VideoCell{1} << 63;

// One row of the virtual or the physical screen; its cells follow it.
struct alignas(VideoCell) VideoLine {
    uint32_t flags;
    int32_t fg_shown;
    int32_t bg_shown;
    int32_t fg_wanted;
    int32_t bg_wanted;
    int32_t hl_start;  // first reverse-video column; 999 for none
    int32_t hl_end;    // column after the last one; 0 for none
    VideoCell* cells() { return reinterpret_cast<VideoCell*>(this + 1); }
};

// Sets count cells to blanks.
void blank_cells(VideoCell* cells, int count);

// Opens the terminal and makes both screens; false when the screens cannot
// be allocated (the editor cannot go on: the caller ends it).
bool vt_init();
void vt_tidy();
// Makes both screens afresh for a new terminal size; false, with no
// screens left, when they cannot be allocated.
bool vt_resize(int rows, int cols);
void vt_free();
void vt_move(int row, int col);
// Puts one byte, as one character outside UTF-8 mode; in UTF-8 mode a byte
// from 128 up stands alone and shows in its "^!" form.
void vt_putc(int c);
// Puts one character of UTF-8 mode (bytes are its bytes in the text).
void vt_put_char(const TextChar& ch, const char* bytes);
// Puts text[0, used) character by character; stops once the column is
// past the right edge (the "$" is in place by then).
void vt_put_text(const char* text, int used);
// Puts a "$" marker at a column, blanking the other half of a wide
// character it lands on.
void vt_mark(int col);
void vt_eeol();
