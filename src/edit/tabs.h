// Tabs: handle-tab with soft tabs, and the line-wise commands that turn
// tabs into spaces and back and trim trailing blanks.
#pragma once

int handle_tab(bool f, int n);
int detab_region(bool f, int n);
int entab_region(bool f, int n);
int trim_region(bool f, int n);
