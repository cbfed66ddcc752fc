// The state of windows and screens: the current window and the screen
// list. The current screen's window list is its own (first_window): it has
// no other owner.
#pragma once

struct Window;
struct Screen;

struct WindowState {
    Window* current_window = nullptr;
    Screen* screen_list = nullptr;  // head is the current screen
    Window* saved_window = nullptr;
    bool modeflag = true;  // $modeflag
    int deskcolor = 0;     // $deskcolor: the colour behind the screens, an index of the colour names
};
