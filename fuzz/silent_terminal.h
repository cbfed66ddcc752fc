// A terminal for fuzz targets: it shows nothing, and its keys are the bytes
// handed to it (then ^G for ever, so that any question is answered).
#pragma once
#include <cstddef>
#include <cstdint>

#include "term/terminal_state.h"

namespace silent_terminal {

inline const uint8_t* keys = nullptr;
inline size_t key_count = 0;

inline int none() { return 0; }
inline int one_char(int) { return 0; }
inline int move(int, int) { return 0; }
inline int resolution(const char*) { return 0; }
inline int get_key() {
    if (key_count == 0) return 0x07;
    --key_count;
    return *keys++;
}

// Fills t in for an 80x24 screen that types from [from, to).
inline void attach(Terminal& t, const uint8_t* from, const uint8_t* to) {
    keys = from;
    key_count = static_cast<size_t>(to - from);
    t.max_last_row = t.last_row = 23;
    t.max_cols = t.cols = 80;
    t.open = t.close = t.key_open = t.key_close = t.flush = t.erase_eol = t.erase_page = t.clear_desk = t.beep =
        none;
    t.get_key = get_key;
    t.put_char = t.reverse = t.set_fg = t.set_bg = one_char;
    t.move = move;
    t.set_resolution = resolution;
}

}  // namespace silent_terminal
