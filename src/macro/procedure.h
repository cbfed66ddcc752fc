// Stored procedures: the part the rest of the editor calls.
#pragma once

struct Buffer;

// Runs a procedure's buffer as a macro once (a bound key, a hook, a
// command line naming the procedure, &call); its status.
int run_procedure(Buffer* bp);
