// Finding the editor's support files (the startup file, "error.cmd", the
// help file) along the home directory, PATH and fixed directories.
#pragma once

// The path under which the file can be opened for reading, or nullptr. The
// result lives in the editor until the next search.
const char* flook(const char* name, bool use_home);
// Runs the startup file of that name (".vodixrc" when empty); TRUE when no
// such file is found. One the search finds through the current directory
// runs only when the user owns it and no one else may write to it;
// otherwise the message line says why it did not run, and FALSE.
int startup(const char* name);
