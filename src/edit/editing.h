// Character and line editing commands, and the display-column helpers.
#pragma once

struct Line;

struct EditState {
    int hardtab = 8;   // $hardtab: tab width on the screen
    int softtab = 0;   // $softtab
    int fillcol = 72;  // $fillcol
    int fg_color = 7;  // global foreground colour
    int bg_color = 0;  // global background colour
};

int current_column(bool leading_only);
int offset_column(Line* lp, int offset);
int kill_to_end_of_line(bool f, int n);
// The display column after a character drawn at column col.
int advance_column(int col, int c);
