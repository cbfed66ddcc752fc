// Finding the editor's support files (the startup file, "error.cmd", the
// help file) along the home directory, PATH and fixed directories.
#pragma once

// The path under which the file can be opened for reading, or nullptr. The
// result lives in the editor until the next search.
const char* flook(const char* name, bool use_home);
