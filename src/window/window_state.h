// The state of windows and screens: the current window, the current
// screen's window list and the screen list.
#pragma once

struct Window;
struct Screen;

struct WindowState {
    Window* current_window = nullptr;
    Window* window_list = nullptr;  // the current screen's windows
    Screen* screen_list = nullptr;  // head is the current screen
    Window* saved_window = nullptr;
    bool modeflag = true;  // $modeflag
};
