// The mouse commands: presses, releases and drags of the move and region
// buttons, and the resize report. $xpos and $ypos hold the pointer.
#pragma once

int mouse_move_down(bool f, int n);
int mouse_move(bool f, int n);
int mouse_move_up(bool f, int n);
int mouse_region_down(bool f, int n);
int mouse_region_up(bool f, int n);
int mouse_resize_screen(bool f, int n);

// The wheel (MSy up, MSz down): the window under the pointer scrolls by
// three lines; the current window stays current. They have no names.
int mouse_wheel_up(bool f, int n);
int mouse_wheel_down(bool f, int n);
