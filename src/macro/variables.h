// Variables of the macro language: user variables ("%name") in frames, the
// 92 environment variables ("$name"), and the name resolution that every
// command taking a variable name shares.
#pragma once

#include "macro/variable_state.h"

struct Buffer;

// What a variable name resolves to.
enum class VariableKind { none, user, environment };

// How find_variable treats a user variable it does not find.
enum class VariableScope {
    lookup,  // only look
    local,   // search and create in the innermost frame
    global,  // create in the global frame
};

// A resolved name: the frame and entry of a user variable, or the table
// index of an environment variable.
struct VariableRef {
    VariableKind kind = VariableKind::none;
    VariableFrame* frame = nullptr;  // user variables only
    int index = -1;                  // entry in frame, or environment table index
};

// Resolves a name with its sigil ("$", "%", or "&ind..." which, while a
// command line runs, takes the next argument as the name).
VariableRef find_variable(const char* name, VariableScope scope);
// Assigns the text: a copy for a user variable (FALSE when the text is
// "ERROR" or no copy could be made), the setter for an environment variable.
[[nodiscard]] int set_variable(const VariableRef& ref, const char* value);
// The value of a user variable named without its "%", "ERROR" when there
// is none or it has no value. Valid until that variable changes.
const char* get_user_variable(const char* name);
// The value of an environment variable named without its "$", "ERROR" when
// the name is not known. Valid until the next call; at most 256 characters
// (a file name or the last message may be longer than an ordinary value).
const char* get_environment_variable(const char* name);

// Sets the variable of that name (with its "$" or "%"; a user variable is
// made global when new) to the text; FALSE after "%No such variable as
// '...'" when there is none.
int set_variable_by_name(const char* name, const char* value);

// Frames. A procedure's run pushes a frame sized for its locals and
// parameters and pops it, with its values, when the run ends. nullptr
// (with "%Out of memory") when the frame cannot be had.
VariableFrame* push_variable_frame(int capacity, Buffer* owner);
void pop_variable_frame();

// The value a resolved name reads (what get_user_variable or
// get_environment_variable gives for it).
const char* variable_value(const VariableRef& ref);

// The environment table, in ascending byte order of the names. These are
// defined with the table, which reaches every subsystem's settings.
constexpr int kEnvironmentVariables = 92;
const char* environment_variable_name(int index);
// The table index of a name without its "$" (at most 16 characters
// compared, case counts); -1 when there is none.
int environment_variable_index(const char* name);
// Runs the setter of the variable at that index.
int set_environment_variable(int index, const char* value);
