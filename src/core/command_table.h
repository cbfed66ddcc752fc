// The sorted table of command names through which the macro language and
// the binding commands reach every command.
#pragma once
#include "core/status.h"

struct CommandName {
    const char* name;
    CommandFn fn;
};

extern const CommandName kCommandNames[];
extern const int kCommandCount;

CommandFn find_command(const char* name);
// The first name (in table order) of a command function, or nullptr.
const char* command_name_of(CommandFn fn);
