#include <cstdio>
#include <cstring>

#include "file/file_layer.h"
#include "file/file_names.h"
#include "text/buffer.h"

void buffer_name_from_path(const char* path, char* dest) {
    const char* slash = std::strrchr(path, '/');
    const char* start = slash ? slash + 1 : path;
    size_t n = 0;
    while (start[n] != '\0' && start[n] != ';' && n < static_cast<size_t>(kBufferNameMax)) ++n;
    std::memcpy(dest, start, n);
    dest[n] = '\0';
}

void make_name_unique(char* name) {
    while (find_buffer(name, false, 0) != nullptr) {
        size_t len = std::strlen(name);
        char last = len > 0 ? name[len - 1] : '\0';
        if (len > 0 && last >= '0' && last <= '8') {
            name[len - 1] = static_cast<char>(last + 1);
        } else if (len < static_cast<size_t>(kBufferNameMax)) {
            name[len] = '0';
            name[len + 1] = '\0';
        } else {
            // No room to append: count upwards in the trailing characters
            // instead, like an odometer, so the name stays within the limit.
            long i = static_cast<long>(len) - 1;
            while (i >= 0 && name[i] == '9') name[i--] = '0';
            if (i < 0) return;  // every name of this length is taken
            name[i] = (name[i] >= '0' && name[i] <= '8') ? static_cast<char>(name[i] + 1) : '0';
        }
    }
}

bool file_readable(const char* path) { return file_exists(path); }

