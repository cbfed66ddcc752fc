// Stored procedures and macro files: the parts the rest of the editor calls.
#pragma once

struct Buffer;

// Runs a procedure's buffer as a macro once; its status.
int run_procedure(Buffer* bp);
// Runs a macro file; its status.
int dofile(const char* path);
