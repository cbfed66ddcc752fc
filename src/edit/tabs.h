// Tabs: handle-tab with soft tabs, and the line-wise commands that turn
// tabs into spaces and back and trim trailing blanks.
#pragma once

int handle_tab(bool f, int n);
int detab_region(bool f, int n);
int entab_region(bool f, int n);
int trim_region(bool f, int n);

// The columns a character other than a tab counts for where the tab
// commands and the fill count columns by character: one for a byte outside
// UTF-8 mode and for an ASCII character in it; in UTF-8 mode a character
// beyond ASCII, or a stray byte, counts the columns it is drawn in (two for
// a wide character, none for a combining mark). Its length in bytes goes to
// *length.
int counted_columns(const char* text, int used, int offset, int* length);
