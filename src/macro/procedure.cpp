#include "macro/procedure.h"

#include "core/editor.h"
#include "display/message_line.h"

// Running a procedure's buffer as a macro is the macro-buffer work's; until
// it replaces this, a bound procedure or hook, a procedure named on a
// command line and &call only report that it cannot run.
int run_procedure(Buffer*) {
    if (term().beep) term().beep();
    write_message("[Not available]");
    return FALSE;
}
