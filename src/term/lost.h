// A hang-up or a termination signal that comes in while a command runs.
// The loops whose length a count, a keyboard macro or a file decides ask
// here as they go, so that the editor saves the text and leaves within
// moments instead of when the command is done.
#pragma once

// False while the terminal is there. Once it is lost (or the editor was
// told to terminate), the real driver does not return: it saves what can be
// saved, gives the terminal back and leaves. A driver without a way out
// (the tests' fake) returns true, and the caller stops its loop with ABORT.
bool terminal_gone();
