// Figures for replacing: replace-string of a word that occurs 415,000 times
// in a generated 200,000-line file, then a save, beside sed making the same
// replacement into a new file in the same run. The editor runs in a child
// of its own, so its peak memory is its own.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_measures.h"
#include "core/editor.h"
#include "file/file_commands.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "search/pattern.h"
#include "search/replace.h"
#include "test_editor.h"
#include "text/buffer.h"

namespace {

constexpr int kLines = 200000;
constexpr const char* kWord = "fen";
constexpr const char* kReplacement = "marsh";

void figure(const char* name, double value, const char* unit) { std::printf("%-44s %10.2f %s\n", name, value, unit); }

// Lines of words from a small vocabulary (none holds "fen"), with the word
// twice on every line and three times on 3 lines in 40: 415,000 times.
long generate(const std::string& path, int lines) {
    static const char* const kVocabulary[] = {"pond", "reed", "heron", "silt", "moss", "alder", "newt", "carp"};
    std::FILE* f = std::fopen(path.c_str(), "w");
    long words = 0;
    for (int i = 0; i < lines; ++i) {
        int count = i % 40 < 3 ? 3 : 2;
        std::string line;
        for (int w = 0; w < 9; ++w) {
            if (w != 0) line += ' ';
            unsigned h = static_cast<unsigned>(i * 9 + w) * 2654435761u;
            line += kVocabulary[(h >> 13) % 8];
            if (w % 3 == 1 && count > 0) {
                line += ' ';
                line += kWord;
                --count;
                ++words;
            }
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
    return words;
}

struct EditorFigures {
    double read_ms, scan_ms, replace_ms, save_ms, peak_mib, undo_records, undo_ms;
};

// Runs the editor in a child: read the file, replace every word, save.
bool edit_in_child(const std::string& path, long words, EditorFigures* out) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        EditorFigures v{};
        {
            TestEditor t;
            auto start = Clock::now();
            getfile(path.c_str());
            v.read_ms = ms_since(start);
            // The scanner alone: every match found, nothing changed.
            std::strcpy(ed->search.pattern, kWord);
            build_skip_tables();
            start = Clock::now();
            long found = 0;
            while (scan_for_match(plain_pattern(Direction::forward), Direction::forward, true, 1) == TRUE) ++found;
            v.scan_ms = ms_since(start);
            if (found != words) std::fprintf(stderr, "found %ld matches of %ld\n", found, words);
            beginning_of_file(false, 1);
            t.push_keys(std::string(kWord) + " ESC " + kReplacement + " ESC");
            start = Clock::now();
            replace_string(false, 1);
            v.replace_ms = ms_since(start);
            start = Clock::now();
            save_file(false, 1);
            v.save_ms = ms_since(start);
            v.undo_records = curbp()->undo_count;
            // Taking every entry back, one at a time.
            start = Clock::now();
            while (curbp()->undo_list != nullptr && undo_one() == TRUE) {
            }
            v.undo_ms = ms_since(start);
        }
        v.peak_mib = static_cast<double>(peak_kib()) / 1024.0;
        (void)!::write(fds[1], &v, sizeof v);
        ::_exit(0);
    }
    ::close(fds[1]);
    bool ok = ::read(fds[0], out, sizeof *out) == static_cast<ssize_t>(sizeof *out);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// sed replacing every word into a new file.
double run_sed(const std::string& in, const std::string& out) {
    std::string script = std::string("s/") + kWord + "/" + kReplacement + "/g";
    auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::execlp("sed", "sed", script.c_str(), in.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ms_since(start);
}

std::string contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

int main() {
    char pattern[] = "/tmp/pw-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    std::string dir = pattern;
    std::string source = dir + "/words.txt";
    std::string edited = dir + "/edited.txt";
    std::string by_sed = dir + "/sed.txt";
    long words = generate(source, kLines);
    std::printf("file: %d lines, %.1f MB, \"%s\" %ld times\n", kLines,
                static_cast<double>(std::filesystem::file_size(source)) / 1e6, kWord, words);

    double best_sed = 1e9;
    for (int i = 0; i < 3; ++i) best_sed = std::min(best_sed, run_sed(source, by_sed));

    EditorFigures best{1e9, 1e9, 1e9, 1e9, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        std::filesystem::copy_file(source, edited, std::filesystem::copy_options::overwrite_existing);
        EditorFigures e{};
        if (!edit_in_child(edited, words, &e)) return 1;
        if (e.replace_ms + e.save_ms < best.replace_ms + best.save_ms) best = e;
    }
    bool same = contents(edited) == contents(by_sed);

    // The same on half the file: the time per match stays the same when
    // nothing grows with the buffer or the number of matches.
    std::string half = dir + "/half.txt";
    long half_words = generate(half, kLines / 2);
    EditorFigures h{1e9, 1e9, 1e9, 1e9, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        EditorFigures e{};
        std::filesystem::copy_file(half, edited, std::filesystem::copy_options::overwrite_existing);
        if (!edit_in_child(edited, half_words, &e)) return 1;
        if (e.replace_ms < h.replace_ms) h = e;
    }

    figure("sed s/fen/marsh/g into a new file, best of 3", best_sed, "ms");
    figure("read the file", best.read_ms, "ms");
    figure("finding every match alone (scan_for_match)", best.scan_ms, "ms");
    figure("replace-string, every match", best.replace_ms, "ms");
    figure("save (safe save, fsync)", best.save_ms, "ms");
    figure("replace-string and save, best of 3", best.replace_ms + best.save_ms, "ms");
    figure("  against sed", (best.replace_ms + best.save_ms) / best_sed, "x");
    figure("replace-string per match", best.replace_ms * 1000.0 / static_cast<double>(words), "us");
    figure("  on half the file", h.replace_ms * 1000.0 / static_cast<double>(half_words), "us");
    figure("undo records after the replace", best.undo_records, "records");
    figure("undoing every one of them", best.undo_ms, "ms");
    figure("peak memory, replacing", best.peak_mib, "MiB");
    std::printf("%-44s %10s\n", "saved file same as sed's", same ? "yes" : "NO");

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return same ? 0 : 1;
}
