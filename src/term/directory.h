// The directory scan behind file-name completion and show-files: the
// regular files and directories of one directory, each as the directory
// part of the given prefix followed by the entry's name.
#pragma once
#include <dirent.h>

constexpr int kScanPathSize = 256;

// The scan in progress. The open directory is closed when the scan ends,
// when another starts, and when the editor goes away.
struct DirectoryScan {
    DIR* dir = nullptr;
    char directory[kScanPathSize] = {};  // the directory part of the prefix
    char path[kScanPathSize] = {};       // the last entry returned
    DirectoryScan() = default;
    DirectoryScan(const DirectoryScan&) = delete;
    DirectoryScan& operator=(const DirectoryScan&) = delete;
    ~DirectoryScan();
};

// Starts a scan of the directory part of prefix (up to and including its
// last "/"; the current directory when there is none) and returns the first
// entry, or nullptr when the directory cannot be read or has none.
const char* first_file(const char* prefix);
// The next entry of the scan, or nullptr at its end. A directory has "/"
// appended. The text is overwritten by the next call.
const char* next_file();
