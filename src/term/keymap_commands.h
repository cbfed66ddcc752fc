// The commands that add to and list the map of terminal key sequences.
#pragma once

int add_keymap(bool f, int n);
int list_keymappings(bool f, int n);
