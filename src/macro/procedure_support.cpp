#include "core/command_table.h"
#include "macro/procedure.h"

// Macro files run through the macro-buffer machinery, which is not built
// yet: a file that was found cannot be run, and says so.
int dofile(const char*) { return not_available(false, 1); }
