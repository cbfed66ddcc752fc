// The state of command-line execution: where the line being executed is
// read from, $status, the skip depth of the macro buffer being run, and
// the area function results are built in.
#pragma once

#include "core/status.h"

// A value is at most 127 characters in the usual case; a few function
// results (&group, &reverse, a buffer line read with "#") may be longer.
constexpr int kValueSize = 128;
constexpr int kLongValueSize = 257;

struct CommandLineState {
    // The read position in the command line being executed; nullptr while
    // none is, so that a reply asked for then has no argument to take.
    const char* cursor = nullptr;
    int status = TRUE;   // $status: the status of the last command line run
    int skip_level = 0;  // nested skipped !if blocks of the running macro buffer
    char result[kLongValueSize] = {};  // the value of the last function called
};
