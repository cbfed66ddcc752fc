// Running a buffer as a macro: its lines as command lines, steered by the
// directives (!if, !else, !endif, !goto, !return, !endm, !while,
// !endwhile, !break, !force), with labels, comments, the error report of
// a failed run and the single-step debugger.
#pragma once

struct Buffer;

// Runs nested deeper than this (a procedure that runs itself, a hook that
// sets itself off) end with kNestedTooDeeply instead of using up the stack.
constexpr int kMaxRunDepth = 64;
constexpr char kNestedTooDeeply[] = "%Macros nested too deeply";

// Runs the buffer's lines as a macro. TRUE at its end or at !return; the
// failing command's status, or FALSE after an error report.
int dobuf(Buffer* bp);

// Reports a failed run: the message (written literally), the buffer and
// the 1-based line number, as a forced message, and makes the command loop
// pause for a key before its next command.
void errormesg(const char* message, const Buffer* bp, int line_number);

// The debugger's stop before a line: shows it and reads a key. TRUE to run
// the line, FALSE to abort the run; step is set when the line (and what it
// calls) is to run without stops.
bool debug(Buffer* bp, const char* text, bool& step);

// store-procedure: the lines that follow it in the running buffer, up to
// !endm, become the procedure named by its first argument, with the
// parameters named by the others. FALSE when not run from a macro.
int store_procedure(bool f, int n);
// The stored procedure of that name: the buffer "[name]", not created.
Buffer* find_procedure(const char* name);
