// Positions: where the point and the 16 marks stand in a buffer's text, and
// how far its view is scrolled sideways. A window holds them while it shows
// the buffer; the buffer keeps its own copy only while no window does.
#pragma once
#include <cstdint>

struct Line;

constexpr int kMarkCount = 16;

struct Positions {
    Line* dot_line = nullptr;              // the line that holds the point
    int16_t dot_offset = 0;                // the point's offset in that line
    Line* mark_line[kMarkCount] = {};      // nullptr for a mark that is not set
    int16_t mark_offset[kMarkCount] = {};  // each mark's offset in its line
    int32_t first_col = 0;                 // the first display column shown

    // The point at the start of lp and no mark set; the scroll stays.
    void reset(Line* lp) {
        dot_line = lp;
        dot_offset = 0;
        clear_marks();
    }
    void clear_marks() {
        for (int i = 0; i < kMarkCount; ++i) {
            mark_line[i] = nullptr;
            mark_offset[i] = 0;
        }
    }
    // Calls fn(line, offset, is_point) for the point, then for each mark.
    template <typename Fn>
    void for_each(Fn fn) {
        fn(dot_line, dot_offset, true);
        for (int i = 0; i < kMarkCount; ++i) fn(mark_line[i], mark_offset[i], false);
    }
};
