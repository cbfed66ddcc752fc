// Stored procedures and macro files: the parts the rest of the editor calls.
#pragma once

struct Buffer;

// One declared parameter name of a stored procedure, owned by its buffer.
struct ParamName {
    ParamName* next;
    char* name;
};

// Runs a procedure's buffer as a macro once; its status.
int run_procedure(Buffer* bp);
// Runs a macro file; its status.
int dofile(const char* path);
void free_param_names(Buffer* bp);
