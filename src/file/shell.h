// Running programs through the system shell: the terminal handed back and
// taken again, an interactive shell, a single command, a command whose
// output lands in a buffer, and a command that filters the buffer's text.
#pragma once
#include "text/buffer.h"

// Hands the terminal back, runs text with /bin/sh -c, takes the terminal
// again and marks the screen for a full redraw; TRUE when the command's
// status was 0.
int run_shell_command(const char* text);

// A temporary file of the shell commands: a unique name in $TMPDIR (or
// /tmp), created exclusively and readable by the owner only (never longer
// than a buffer's file name can hold), registered so
// that the way out after a lost terminal removes it too, and removed when
// this goes out of scope.
class ShellTemporary {
public:
    explicit ShellTemporary(const char* role);
    ~ShellTemporary();
    ShellTemporary(const ShellTemporary&) = delete;
    ShellTemporary& operator=(const ShellTemporary&) = delete;

    bool made() const { return slot_ >= 0; }
    const char* name() const { return name_; }

private:
    int slot_ = -1;  // the registry entry it holds; -1 when nothing was made
    char name_[kFileNameSize] = {};
};

int i_shell(bool f, int n);
int spawn(bool f, int n);            // shell-command
int execute_program(bool f, int n);  // the same as shell-command
int pipecmd(bool f, int n);          // pipe-command
int filter(bool f, int n);           // filter-buffer
