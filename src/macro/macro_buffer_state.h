// The state of macro-buffer runs: the procedure being stored, the
// debugger's track command and how deeply runs are nested.
#pragma once

#include <string>

struct Buffer;

struct MacroBufferState {
    bool storing_procedure = false;            // lines of the running buffer go into a procedure
    Buffer* procedure_being_stored = nullptr;  // the procedure they go into
    int storing_depth = 0;                     // the run depth whose store-procedure began the storing
    std::string track;                         // the debugger's "set %track ..." line; empty: none
    int depth = 0;                             // buffer runs in progress, nested
    bool nesting_reported = false;  // the too-deep report stands: the runs it ends add none of their own
};
