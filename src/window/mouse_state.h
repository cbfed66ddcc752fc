// The mouse commands' memory between events: where and with which button
// the last press was, how many clicks have landed on the same spot, and the
// counter behind the names of screens made with the mouse.
#pragma once

struct MouseState {
    int last_press_row = 1000;  // where the last press (or release) was, relative to the screen
    int last_press_col = 1000;
    int last_mouse_action = 0;  // 1 move button pressed, 2 region button pressed, 3 region button released
    int click_count = 0;        // presses and releases in a row on the same spot
    int new_screen_counter = 0; // the number the next "SCREEN" name tries
};
