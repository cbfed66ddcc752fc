// The window commands: selecting, scrolling, splitting, deleting and
// resizing the windows of the current screen; the size and origin of the
// screen in use; and the two redraw commands.
#pragma once

int next_window(bool f, int n);
int previous_window(bool f, int n);
int move_window_down(bool f, int n);
int move_window_up(bool f, int n);
int scroll_next_down(bool f, int n);
int scroll_next_up(bool f, int n);
int delete_window(bool f, int n);
int grow_window(bool f, int n);
int shrink_window(bool f, int n);
int resize_window(bool f, int n);
int save_window(bool f, int n);
int restore_window(bool f, int n);
int change_screen_size(bool f, int n);
int change_screen_width(bool f, int n);
int change_screen_row(bool f, int n);
int change_screen_column(bool f, int n);
int redraw_display(bool f, int n);
int clear_and_redraw(bool f, int n);
