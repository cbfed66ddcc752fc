// Stored procedures and macro files: the parts the rest of the editor calls.
#pragma once

struct Buffer;

// Runs a procedure's buffer as a macro once (a bound key, a hook, a
// command line naming the procedure, &call); its status.
int run_procedure(Buffer* bp);
// Reads a macro file into a buffer of its own and runs it; its status. The
// buffer stays when the run fails, so that the failing line can be seen.
int dofile(const char* path);
