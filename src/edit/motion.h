// Cursor motion by characters and lines.
#pragma once

struct Line;

struct MotionState {
    int goal_column = 0;  // the display column vertical motion keeps
};

int forward_character(bool f, int n);
int backward_character(bool f, int n);
int next_line(bool f, int n);
int previous_line(bool f, int n);
int goal_offset(Line* lp);
// Puts the point at the start of line n (1 is the first line); the
// argument path of goto-line.
int goto_line_number(int n);
