// The commands on variables: assigning, declaring, showing and listing them.
#pragma once

// set: assigns a value to a variable (n as the value when f is TRUE); a
// user variable that exists nowhere becomes a global.
int set(bool f, int n);
// global, local: declare a user variable in the global or the innermost
// frame with the empty value; an existing one is emptied.
int global(bool f, int n);
int local(bool f, int n);
// display: shows "name = value" on the message line.
int display(bool f, int n);
// describe-variables: lists every environment variable and every user
// variable, frame by frame, in "Variable list".
int describe_variables(bool f, int n);
