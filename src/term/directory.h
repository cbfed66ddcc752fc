// The directory scan behind file-name completion and show-files: the
// regular files and directories of one directory, each as the directory
// part of the given prefix followed by the entry's name.
#pragma once

// Starts a scan of the directory part of prefix (up to and including its
// last "/"; the current directory when there is none) and returns the first
// entry, or nullptr when the directory cannot be read or has none.
const char* first_file(const char* prefix);
// The next entry of the scan, or nullptr at its end. A directory has "/"
// appended. The text is overwritten by the next call.
const char* next_file();
