// The command line being executed: where a command's answers come from
// while it runs from a macro instead of the keyboard.
#pragma once

// Takes the next argument of the command line being executed, evaluates it
// and stores the value, cut to size - 1 characters, in buf. TRUE with the
// value (a missing argument is an empty one); FALSE when the evaluation
// gives no value.
//
// The command-line reader and the evaluator come with the macro language
// and replace this definition. Until then no command line is ever being
// executed, so nothing sets from_command_line and nothing reaches here from
// the keyboard; it answers FALSE with an empty buf.
int next_command_line_argument(char* buf, int size);
