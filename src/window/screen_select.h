// Changing the current screen: the stack of screens, the one on top the
// current one, and painting the whole stack.
#pragma once

struct Screen;

// Makes sp the current screen: the screen left is drawn as inactive, sp
// goes to the top of the stack with its windows, sizes and origin, and with
// announce the message line says so. FALSE only when sp is none.
int select_screen(Screen* sp, bool announce);
// The current screen's origin and size, where they differ from the
// terminal's, become the terminal's (and the screen is drawn anew).
void apply_screen_size();
// After the terminal changed size: every screen not current takes the new
// size, with one window (its current one) over all of it, as the current
// screen has after delete-other-windows.
void fit_other_screens();
// Takes a screen other than the current one out of the stack.
void unlink_screen(Screen* sp);
// Paints every screen from the bottom of the stack up, the current one
// last (nothing while $gflags asks for no redraws).
void redraw_screens();
