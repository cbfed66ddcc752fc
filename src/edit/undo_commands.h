// The undo commands: take back the last commands, discard the history, and
// list it.
#pragma once

// Takes back the last command, or the last n; there is no redo.
int undo(bool f, int n);
int delete_undos(bool f, int n);
// Lists the current buffer's entries, newest first, in "[Undos]".
int list_undos(bool f, int n);
