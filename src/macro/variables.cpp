#include "macro/variables.h"

#include "core/status.h"
#include "display/message_line.h"

// The variable tables come with the macro language; until then no name is
// known, which is what start-up reports for -i.
int set_variable_by_name(const char* name, const char*) {
    write_message("%%No such variable as '%s'", name);
    return FALSE;
}
