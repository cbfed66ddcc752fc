// The screen commands: find (or make) a screen by name, cycle through the
// stack, delete, rename and list screens.
#pragma once

int find_screen(bool f, int n);
int cycle_screens(bool f, int n);
int delete_screen(bool f, int n);
int rename_screen(bool f, int n);
int list_screens(bool f, int n);
