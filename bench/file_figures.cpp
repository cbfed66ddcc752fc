// Figures for a big file: a generated 1,000,000-line, 60 MB file read
// into a buffer with its first screen shown, written back with the safe
// save (beside cat and wc -l on the same file), and edited at its end. Each
// measurement runs in a child of its own, so peak memory is its own.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_measures.h"
#include "core/editor.h"
#include "display/update.h"
#include "file/file_commands.h"
#include "test_editor.h"
#include "text/buffer.h"

namespace {

constexpr int kLines = 1000000;

void figure(const char* name, double value, const char* unit) { std::printf("%-44s %10.2f %s\n", name, value, unit); }

// Lines of 30 to 88 characters in a fixed pattern: 59 on average, so 60 MB
// with the line breaks.
void generate(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    char line[128];
    for (int i = 0; i < kLines; ++i) {
        int len = 30 + static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % 59);
        for (int j = 0; j < len; ++j) line[j] = static_cast<char>('a' + (i + j) % 26);
        line[len] = '\n';
        std::fwrite(line, 1, static_cast<size_t>(len + 1), f);
    }
    std::fclose(f);
}

// Runs fn in a child; it sends back two numbers through a pipe.
bool in_child(void (*fn)(const std::string&, double*), const std::string& path, double out[2]) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        double v[2] = {0, 0};
        fn(path, v);
        (void)!::write(fds[1], v, sizeof v);
        ::_exit(0);
    }
    ::close(fds[1]);
    bool ok = ::read(fds[0], out, sizeof(double) * 2) == static_cast<ssize_t>(sizeof(double) * 2);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ok;
}

void read_and_show(const std::string& path, double* v) {
    TestEditor t;
    auto start = Clock::now();
    getfile(path.c_str());
    update(true);
    v[0] = ms_since(start);
    v[1] = static_cast<double>(peak_kib()) / 1024.0;
}

void write_back(const std::string& path, double* v) {
    TestEditor t;
    getfile(path.c_str());
    update(true);
    curbp()->flags |= BufferFlag::changed;
    auto start = Clock::now();
    save_file(false, 1);
    v[0] = ms_since(start);
    v[1] = static_cast<double>(peak_kib()) / 1024.0;
}

// Editing at the end of the file: each key a command of its own, typed
// characters and a motion between them, so that every key is recorded for
// undo at the last line. The figure is the time per key.
void edit_at_end(const std::string& path, double* v) {
    TestEditor t;
    getfile(path.c_str());
    t.type("M-> ^P");
    constexpr int kRounds = 500;
    std::string keys;
    for (int i = 0; i < kRounds; ++i) keys += "x ^B ";
    auto start = Clock::now();
    t.type(keys);
    v[0] = ms_since(start) * 1000.0 / (2 * kRounds);
    v[1] = static_cast<double>(curbp()->undo_count);
}

double run_tool(const char* tool, const char* arg, const std::string& path) {
    auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        if (arg != nullptr)
            ::execlp(tool, tool, arg, path.c_str(), static_cast<char*>(nullptr));
        else
            ::execlp(tool, tool, path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ms_since(start);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/pw-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    std::string dir = pattern;
    std::string path = dir + "/big.txt";
    generate(path);
    std::printf("file: %d lines, %.1f MB\n", kLines, static_cast<double>(std::filesystem::file_size(path)) / 1e6);

    double best_cat = 1e9, best_wc = 1e9;
    for (int i = 0; i < 3; ++i) {
        best_cat = std::min(best_cat, run_tool("cat", nullptr, path));
        best_wc = std::min(best_wc, run_tool("wc", "-l", path));
    }
    figure("cat, best of 3", best_cat, "ms");
    figure("wc -l, best of 3", best_wc, "ms");

    double r[2] = {0, 0}, w[2] = {0, 0};
    double best_read = 1e9, read_peak = 0;
    for (int i = 0; i < 3; ++i) {
        if (!in_child(read_and_show, path, r)) return 1;
        if (r[0] < best_read) best_read = r[0], read_peak = r[1];
    }
    figure("read into a buffer and show first screen", best_read, "ms");
    figure("peak memory, reading", read_peak, "MiB");
    if (!in_child(write_back, path, w)) return 1;
    figure("write back (safe save, fsync)", w[0], "ms");
    figure("peak memory, writing", w[1], "MiB");

    double e[2] = {0, 0};
    if (!in_child(edit_at_end, path, e)) return 1;
    figure("a key at the last line (typing, motion)", e[0], "us");

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
