/*
 * Tries candidate paths in a fixed order and stops at the first readable one. Each hit overwrites
 * one string in the editor's state, while a search that finds nothing leaves the earlier path
 * there.
 */
#include "core/support_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "core/status.h"
#include "display/message_line.h"
#include "file/file_names.h"

namespace {

constexpr const char* kSharedDirectory = ":/usr/local/share/tarnhold";
constexpr const char* kFixedPrefixes[] = {"/usr/local/", "/usr/lib/", ""};

// Copies the path into the editor's state, since a string local to the search is gone once it
// returns.
const char* found(const std::string& path) {
    std::string& result = ed->support.found_path;
    result = path;
    return result.c_str();
}

}  // namespace

const char* flook(const char* name, bool use_home) {
    if (std::strpbrk(name, ":\\/") != nullptr) return file_readable(name) ? found(name) : nullptr;

    if (use_home) {
        const char* home = std::getenv("HOME");
        if (home != nullptr) {
            std::string path = std::string(home) + "/" + name;
            if (file_readable(path.c_str())) return found(path);
        }
    }
    if (file_readable(name)) return found(name);

    const char* env_path = std::getenv("PATH");
    // Only PATH is cut to 231 characters, so the shared directory stays whole as the last element.
    std::string search = std::string(env_path ? env_path : "").substr(0, 231) + kSharedDirectory;
    size_t start = 0;
    for (;;) {
        size_t colon = search.find(':', start);
        std::string element = search.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string path = element;
        // An empty element leaves the bare name, which means the current directory; "/bin" gives
        // "/bin/" plus the name.
        if (!element.empty() && element.back() != '/') path += '/';
        path += name;
        if (file_readable(path.c_str())) return found(path);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }

    for (const char* prefix : kFixedPrefixes) {
        std::string path = std::string(prefix) + name;
        if (file_readable(path.c_str())) return found(path);
    }
    return nullptr;
}
