// The commands that start macro runs: of a stored procedure, of a buffer
// and of a file of commands.
#pragma once

// execute-procedure (also run): runs the procedure named at "Execute
// procedure: " n times.
int execute_procedure(bool f, int n);
// execute-buffer: runs the buffer named at "Execute buffer: " n times.
int execute_buffer(bool f, int n);
// execute-file (also source): runs the file named at "File to execute: "
// n times, found as the support files are (".cmd" tried when the name has
// no "."). Refused in restricted mode: a macro file can be any file.
int execute_file(bool f, int n);
// Reads a macro file into a buffer of its own and runs it; its status. The
// buffer stays when the run fails, so that the failing line can be seen.
int dofile(const char* path);
