// The state of command-line execution: the line being executed and its
// cursor, $status, and the random-number seed's users.
#pragma once

struct CommandLineState {};
