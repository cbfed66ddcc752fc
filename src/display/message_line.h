// The message line at the bottom of the terminal and the record of the
// last message shown there.
#pragma once
#include "display/display_state.h"


int write_message(const char* format, ...);
void force_message(const char* text);
void erase_message_line();
void erase_message_line_forced();
// Writes the message line again on a screen just cleared: the text recorded
// for the last message (a prompt with as much of its reply as was typed),
// with the cursor where it was on the line.
void redraw_message_line();
void message_char(int c);
// Drops the last character recorded for $lastmesg, sending nothing.
void message_forget_last();
void message_text(const char* text);
void message_number(long value, int radix);
void message_long(long value);
void message_hundredths(long h);

// The refusals: a beep, the standard message, FALSE. Every text change in a
// VIEW-mode buffer, and every file, tag and shell command after -r.
int refuse_view();
int refuse_restricted();
