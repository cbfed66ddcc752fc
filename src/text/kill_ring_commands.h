// The kill-ring commands.
#pragma once

int yank(bool f, int n);
int yank_pop(bool f, int n);
int cycle_ring(bool f, int n);
int delete_kill_ring(bool f, int n);
