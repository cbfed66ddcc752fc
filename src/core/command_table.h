// The sorted table of command names through which the macro language and
// the binding commands reach every command.
#pragma once
#include "core/status.h"

struct CommandName {
    const char* name;
    CommandFn fn;
    bool pending = false;  // the command is still to be built
};

extern const CommandName kCommandNames[];
extern const int kCommandCount;

CommandFn find_command(const char* name);
// The first name (in table order) of a command function, or nullptr.
const char* command_name_of(CommandFn fn);

// What every command that is still to be built does: it beeps, says
// "[Not available]" and fails.
int not_available(bool f, int n);
