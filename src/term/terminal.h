// The Terminal record: sizes, then the 16 operations that are the only way
// out to the terminal. The real driver and the test fake both fill it in.
#pragma once
#include <cstdint>

struct Terminal {
    int16_t max_last_row = 120;
    int16_t last_row = 0;  // row of the message line
    int16_t max_cols = 132;
    int16_t cols = 0;
    int16_t row_origin = 0;
    int16_t col_origin = 0;
    int16_t scroll_margin = 8;
    int16_t scroll_size = 64;
    int32_t fence_pause = 10;  // $tpause

    int (*open)() = nullptr;
    int (*close)() = nullptr;
    int (*key_open)() = nullptr;
    int (*key_close)() = nullptr;
    int (*get_key)() = nullptr;
    int (*put_char)(int c) = nullptr;
    int (*flush)() = nullptr;
    int (*move)(int row, int col) = nullptr;
    int (*erase_eol)() = nullptr;
    int (*erase_page)() = nullptr;
    int (*clear_desk)() = nullptr;
    int (*beep)() = nullptr;
    int (*reverse)(int on) = nullptr;
    int (*set_resolution)(const char* name) = nullptr;
    int (*set_fg)(int color) = nullptr;
    int (*set_bg)(int color) = nullptr;
};

constexpr int kKeyQueueSize = 256;

// The input key queue that the sequence reader fills and get_key empties.
void queue_key(int code);
void queue_reset_key(int code);
bool key_queue_empty();
int key_queue_take();
// Non-zero when a key is queued or input is waiting to be read.
int typeahead();
