// A Screen is a named set of windows with its own terminal size and origin;
// the head of the screen list is the current screen.
#pragma once
#include <cstdint>

struct Window;
struct Buffer;

struct Screen {
    Screen* next;
    Window* first_window;
    Window* current_window;  // saved while the screen is not current
    char* name;
    int16_t row_origin;
    int16_t col_origin;
    int16_t last_row;
    int16_t cols;
};

Screen* create_screen(const char* name, Buffer* bp);
Screen* find_screen_by_name(const char* name);
void free_screen(Screen* sp);
void free_all_screens();

Screen* first_screen();
// The window list of a screen: the live list for the current screen.
Window* screen_windows(Screen* sp);
