// Figures for searching a big file: a generated 1,000,000-line, 60 MB file
// searched from its first line for a word that first stands on line
// 999,001, as plain text and as a MAGIC pattern that starts with a literal
// run, beside grep -c of the same word on the same file; and a MAGIC search
// with a leading closure that fails, on a file with nothing it could end
// on, at two sizes to show that it grows with the text and no faster.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_measures.h"
#include "core/editor.h"
#include "file/file_commands.h"
#include "search/pattern.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kTargetLine = 999001;
constexpr const char* kWord = "zqxjvk";  // never made by the generator

void figure(const char* name, double value, const char* unit) { std::printf("%-52s %10.2f %s\n", name, value, unit); }

// Lines of 30 to 88 characters in a fixed pattern, as the file figures
// make them: 59 on average, so 60 MB with the line breaks. Each line is a
// run of the alphabet's letters in order (from letters of them), so a
// word out of order appears only where it is put: on the target line.
void generate(const std::string& path, int lines, int letters, bool with_word) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    char line[128];
    for (int i = 0; i < lines; ++i) {
        int len = 30 + static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % 59);
        for (int j = 0; j < len; ++j) line[j] = static_cast<char>('a' + (i + j) % letters);
        if (with_word && i + 1 == kTargetLine) std::memcpy(line + 10, kWord, std::strlen(kWord));
        line[len] = '\n';
        std::fwrite(line, 1, static_cast<size_t>(len + 1), f);
    }
    std::fclose(f);
}

double run_grep(const char* word, const std::string& path) {
    auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execlp("grep", "grep", "-c", word, path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ms_since(start);
}

void set_pattern(const char* text) {
    std::strcpy(ed->search.pattern, text);
    build_skip_tables();
    clear_pattern();
}

// The best of three searches from the start of the buffer (backward: from
// its end), in ms; -1 when a search does not end where it should (found on
// the target line, or nothing found).
double best_search(Direction d, bool expect_found) {
    double best = 1e18;
    Buffer* bp = curbp();
    for (int i = 0; i < 3; ++i) {
        Window* wp = curwp();
        wp->pos.dot_line = d == Direction::forward ? bp->header_line->next : bp->header_line;
        wp->pos.dot_offset = 0;
        const PatternElement* p = search_pattern(d);
        auto start = Clock::now();
        int s = scan_for_match(p, d, true, 1);
        best = std::min(best, ms_since(start));
        if ((s == TRUE) != expect_found) return -1;
        if (expect_found && line_number(bp, ed->search.match_line) != kTargetLine) return -1;
    }
    return best;
}

}  // namespace

int main() {
    char dir_pattern[] = "/tmp/pw-bench-XXXXXX";
    if (::mkdtemp(dir_pattern) == nullptr) return 1;
    std::string dir = dir_pattern;
    std::string path = dir + "/big.txt";
    std::string plain = dir + "/no-z.txt";
    std::string small = dir + "/no-z-small.txt";
    generate(path, kLines, 26, true);
    // Only a..p: nothing for `[^q]*z` to end on, and no q to stop its closure.
    generate(plain, kLines, 16, false);
    generate(small, kLines / 10, 16, false);
    std::printf("file: %d lines, %.1f MB; \"%s\" first on line %d\n", kLines,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6, kWord, kTargetLine);

    double grep = 1e18;
    for (int i = 0; i < 3; ++i) grep = std::min(grep, run_grep(kWord, path));
    figure("grep -c of the word, best of 3", grep, "ms");

    int status = 0;
    {
        TestEditor t;
        getfile(path.c_str());
        set_pattern(kWord);
        double plain_ms = best_search(Direction::forward, true);
        figure("plain search to line 999,001, best of 3", plain_ms, "ms");
        figure("  the same, in grep -c's time", plain_ms / grep, "x");
        curbp()->modes |= Mode::magic;
        set_pattern("zqxjv[k-m]");
        double magic_ms = best_search(Direction::forward, true);
        figure("MAGIC zqxjv[k-m] (a literal run first), best of 3", magic_ms, "ms");
        figure("  the same, in grep -c's time", magic_ms / grep, "x");
        curbp()->modes &= ~Mode::magic;
        set_pattern(kWord);
        double back_ms = best_search(Direction::backward, true);
        figure("plain search backward from the end, best of 3", back_ms, "ms");
        if (plain_ms < 0 || magic_ms < 0 || back_ms < 0) status = 1;
    }
    for (const std::string* file : {&small, &plain}) {
        TestEditor t;
        getfile(file->c_str());
        curbp()->modes |= Mode::magic;
        set_pattern("[^q]*z");
        double ms = best_search(Direction::forward, false);
        double mb = static_cast<double>(std::filesystem::file_size(*file)) / 1e6;
        char name[64];
        std::snprintf(name, sizeof name, "MAGIC [^q]*z failing, %.0f MB, best of 3", mb);
        figure(name, ms, "ms");
        if (ms < 0) status = 1;
    }
    if (status != 0) std::printf("a search did not end where it should\n");

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
