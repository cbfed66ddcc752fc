// The evaluation of one command-line argument, and the library of 50
// functions ("&add", "&mid", ...) written in prefix form: a function token
// is followed by its arguments, each evaluated the same way.
#pragma once

// The value of a token (a buffer of at least 128 bytes, which it may
// overwrite): a variable's value, a function's result, the next line of a
// buffer ("#name"), a reply read from the keyboard ("@prompt"), a string
// literal without its quote, or the token itself. nullptr when there is no
// value (an aborted reply, no such buffer, a directive or a label). Valid
// until the next evaluation; callers copy it at once.
const char* evaluate_token(char* token);

// Calls the function named (without its "&"; only the first three
// characters count, and the name is lower-cased in place), taking its
// arguments from the command line being executed. "ERROR" for an unknown
// function (after "%No such function as '...'"), for arguments that are
// missing or cannot be taken, and for the failures of the function itself.
const char* call_function(char* name);

// describe-functions: lists the function names in "Function list".
int describe_functions(bool f, int n);
