// The real terminal driver: termcap strings, raw mode on standard input,
// buffered output on standard output.
#pragma once

// Fills in the Terminal record with this driver and installs the signal
// handlers (window-size change, hang-up, termination).
void install_tty_driver();
// The way out when the editor cannot go on (the terminal has gone, or an
// error nothing can handle): runs the editor's on_lost hook to save what
// can be saved, gives the terminal back and exits with status 1.
[[noreturn]] void lose_terminal();
// Interprets a value assigned to $palette ("KEYMAP " and "CLRMAP ").
void apply_palette(const char* text);
