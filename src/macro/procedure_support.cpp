#include "core/command_table.h"
#include "macro/procedure.h"
#include "term/memory.h"
#include "text/buffer.h"

void free_param_names(Buffer* bp) {
    for (ParamName* p = bp->param_names; p != nullptr;) {
        ParamName* next = p->next;
        release(p->name);
        release(p);
        p = next;
    }
    bp->param_names = nullptr;
}

// Macro files run through the macro-buffer machinery, which is not built
// yet: a file that was found cannot be run, and says so.
int dofile(const char*) { return not_available(false, 1); }
