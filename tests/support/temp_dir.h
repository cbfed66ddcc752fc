// A temporary directory of a test's own, removed with everything in it, and
// the helpers file tests need around it.
#pragma once
#include <functional>
#include <vector>
#include <string>
#include <sys/types.h>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The directory's entries, sorted, without "." and "..".
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

void write_bytes(const std::string& path, const std::string& bytes);
// The whole file, or "<missing>" when it cannot be read.
std::string read_bytes(const std::string& path);

// Runs fn in a child process that has dropped to the unprivileged user
// "nobody" (root ignores permission bits; a user does not) and returns its
// result, the child's exit status; -1 when the child could not be made.
int run_as_nobody(const std::function<int()>& fn);
// The uid and gid of "nobody".
uid_t nobody_uid();
gid_t nobody_gid();
