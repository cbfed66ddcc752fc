#include "core/support_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "core/status.h"
#include "display/message_line.h"
#include "file/file_names.h"
#include "macro/procedure.h"

namespace {

constexpr const char* kDefaultStartup = ".vodixrc";
constexpr const char* kSharedDirectory = ":/usr/local/share/tarnhold";
constexpr const char* kFixedPrefixes[] = {"/usr/local/", "/usr/lib/", ""};

const char* found(const std::string& path) {
    std::string& result = ed->support.found_path;
    result = path;
    return result.c_str();
}

// Why a startup file in the current directory may not run, or nullptr when
// it may: someone else who owns the file or may write to it could
// otherwise make the editor run commands as this user started there.
const char* untrusted_reason(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "cannot be checked";
    if (st.st_uid != ::geteuid()) return "not owned by you";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by group or others";
    return nullptr;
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
    std::string search = std::string(env_path ? env_path : "").substr(0, 231) + kSharedDirectory;
    size_t start = 0;
    for (;;) {
        size_t colon = search.find(':', start);
        std::string element = search.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string path = element;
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

int startup(const char* name) {
    std::string file = (*name == '\0') ? kDefaultStartup : name;
    if (*name != '\0' && file.find('.') == std::string::npos) file += ".cmd";
    const char* found_at = flook(file.c_str(), true);
    if (found_at == nullptr) return TRUE;  // a missing startup file is no error
    std::string path = found_at;  // the next search overwrites the result

    // A name given as a path is the user's own choice. A file the search
    // found under a relative path (the name alone, an empty or relative
    // PATH element, a relative HOME) was reached through the current
    // directory, which someone else may have filled (a shared folder, a
    // project another user owns). The home directory and the fixed folders
    // are absolute paths.
    bool searched = std::strpbrk(file.c_str(), ":\\/") == nullptr;
    if (searched && path[0] != '/') {
        if (const char* why = untrusted_reason(path)) {
            write_message("[Startup file %s not run: %s]", path.c_str(), why);
            return FALSE;
        }
    }
    return dofile(path.c_str());
}
