#include "term/directory.h"

#include <sys/stat.h>

#include <cstring>

#include "core/editor.h"

namespace {

void close_scan(DirectoryScan& scan) {
    if (scan.dir != nullptr) closedir(scan.dir);
    scan.dir = nullptr;
}

}  // namespace

DirectoryScan::~DirectoryScan() { close_scan(*this); }

const char* first_file(const char* prefix) {
    DirectoryScan& scan = ed->directory;
    close_scan(scan);
    const char* slash = std::strrchr(prefix, '/');
    size_t length = slash != nullptr ? static_cast<size_t>(slash - prefix) + 1 : 0;
    // A directory part that does not fit could only be scanned cut short,
    // which would be some other directory.
    if (length >= sizeof scan.directory) return nullptr;
    std::memcpy(scan.directory, prefix, length);
    scan.directory[length] = '\0';
    scan.dir = opendir(length != 0 ? scan.directory : "./");
    if (scan.dir == nullptr) return nullptr;
    return next_file();
}

const char* next_file() {
    DirectoryScan& scan = ed->directory;
    if (scan.dir == nullptr) return nullptr;
    size_t length = std::strlen(scan.directory);
    while (const dirent* entry = readdir(scan.dir)) {
        size_t name_length = std::strlen(entry->d_name);
        // An entry whose path does not fit is left out rather than returned
        // under a shortened name.
        if (length + name_length + 1 > sizeof scan.path) continue;
        std::memcpy(scan.path, scan.directory, length);
        std::memcpy(scan.path + length, entry->d_name, name_length + 1);
        struct stat st;
        if (stat(scan.path, &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (length + name_length + 2 > sizeof scan.path) continue;
            std::strcat(scan.path, "/");
            return scan.path;
        }
        if (S_ISREG(st.st_mode)) return scan.path;
    }
    close_scan(scan);
    return nullptr;
}
