// The layers of the code: every include under src/ keeps to the table in
// src/layers.txt, so a module never reaches up to one that builds on it
// except where the table says why it must.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "*" matches any run of characters within one folder or file name.
bool glob_match(const char* pattern, const char* path) {
    // A finished pattern matches only a finished path, so a pattern has to cover the whole path
    // and not just its beginning.
    if (*pattern == '\0') return *path == '\0';
    if (*pattern == '*') {
        for (const char* p = path;; ++p) {
            if (glob_match(pattern + 1, p)) return true;
            if (*p == '\0' || *p == '/') return false;
        }
    }
    // When the path has run out, its terminating zero differs from the pattern character, so the
    // recursion stops without reading past the end.
    return *pattern == *path && glob_match(pattern + 1, path + 1);
}

// Both are paths relative to src/, compared as exact text and not as patterns.
struct Exception {
    std::string file, header;
};

// The table: the layers from the bottom up, which layer each file is in,
// and the includes allowed to reach up.
class LayerTable {
public:
    explicit LayerTable(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        bool exceptions = false;
        while (std::getline(in, line)) {
            // Tested before comments are skipped, because the heading that starts the exceptions
            // may itself be a "#" line. From there on, lines are read as file, header and reason.
            if (line.find("Includes that reach up") != std::string::npos) exceptions = true;
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string first, second;
            words >> first;
            // This line has to come before the patterns, since each pattern's layer is looked up
            // as soon as it is read.
            if (first == "layers:") {
                std::string name;
                while (words >> name) layers_.push_back(name);
                continue;
            }
            words >> second;
            if (exceptions) {
                std::string reason;
                std::getline(words, reason);
                // The reason is whatever follows the second word. An entry with only spaces there
                // is reported, but it is still stored as an exception.
                if (reason.find_first_not_of(' ') == std::string::npos) errors_.push_back("no reason given for " + line);
                exceptions_.push_back({first, second});
            } else {
                if (rank(second) < 0) errors_.push_back("unknown layer in: " + line);
                patterns_.emplace_back(first, second);
            }
        }
    }

    // Problems in the table are gathered here instead of ending the parse, so one run can report
    // them all.
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<Exception>& exceptions() const { return exceptions_; }

    // The layer of a path under src/, or "" when no pattern matches it.
    std::string layer_of(const std::string& path) const {
        for (const auto& [pattern, layer] : patterns_)
            if (glob_match(pattern.c_str(), path.c_str())) return layer;
        return "";
    }

    // What is wrong with file including header ("" when nothing is).
    std::string check(const std::string& file, const std::string& header) const {
        std::string from = layer_of(file), to = layer_of(header);
        if (from.empty()) return file + " is in no layer";
        if (to.empty()) return file + " includes " + header + ", which is in no layer";
        // Files of the same layer may include one another. With low 0 and mid 1, mid including low
        // passes as 0 <= 1, while low including mid needs an exception for that exact pair.
        if (rank(to) <= rank(from) || allowed(file, header)) return "";
        return file + " (" + from + ") includes " + header + " (" + to + "), a layer above it";
    }

    bool allowed(const std::string& file, const std::string& header) const {
        return std::any_of(exceptions_.begin(), exceptions_.end(),
                           [&](const Exception& e) { return e.file == file && e.header == header; });
    }

private:
    // The position counted from the bottom layer, which is 0. An unknown name gives -1.
    int rank(const std::string& layer) const {
        auto it = std::find(layers_.begin(), layers_.end(), layer);
        return it == layers_.end() ? -1 : static_cast<int>(it - layers_.begin());
    }

    std::vector<std::string> layers_;
    // Kept in the order of the table, not in a map, because layer_of depends on which pattern
    // comes first.
    std::vector<std::pair<std::string, std::string>> patterns_;
    std::vector<Exception> exceptions_;
    std::vector<std::string> errors_;
};

// The project's own includes of a source text, in order.
std::vector<std::string> includes_of(const std::string& text) {
    // Static, so the expression is compiled once for all the files read. The raw string needs its
    // "re" delimiter because the pattern itself contains a parenthesis followed by a quote.
    // Includes in angle brackets do not match, nor does one behind "//".
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, include)) out.push_back(m[1]);
    return out;
}

std::string read_file(const fs::path& p) {
    // A file that cannot be opened reads as an empty string, so a caller that needs the difference
    // must check that the file exists.
    std::ifstream in(p);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// This file is tests/unit/layers_test.cpp: src/ is two folders up.
fs::path source_root() { return fs::path(__FILE__).parent_path().parent_path().parent_path() / "src"; }

TEST(LayerCheck, FindsAnIncludeThatReachesUpAndHonoursTheExceptions) {
    LayerTable t(
        "layers: low mid high\n"
        "a/special.*  high\n"
        "a/*          low\n"
        "b/*          mid\n"
        "# Includes that reach up\n"
        "a/one.cpp    b/two.h    the reason\n");
    EXPECT_TRUE(t.errors().empty());
    EXPECT_EQ(t.layer_of("a/special.h"), "high") << "the first matching pattern decides";
    EXPECT_EQ(t.layer_of("a/x/deeper.h"), "") << "a star stays inside one folder";
    EXPECT_EQ(t.check("b/two.cpp", "a/one.h"), "");
    EXPECT_EQ(t.check("a/one.cpp", "b/two.h"), "");
    EXPECT_EQ(t.check("a/other.cpp", "b/two.h"), "a/other.cpp (low) includes b/two.h (mid), a layer above it");
    EXPECT_EQ(t.check("b/two.cpp", "a/special.h"), "b/two.cpp (mid) includes a/special.h (high), a layer above it");
    EXPECT_EQ(t.check("c/lost.cpp", "a/one.h"), "c/lost.cpp is in no layer");
    // Spaces before and after the "#" are accepted, while the system header and the commented-out
    // include are left out.
    EXPECT_EQ(includes_of("#include <vector>\n#include \"a/one.h\"\n  # include \"b/two.h\"\n// #include \"c.h\"\n"),
              (std::vector<std::string>{"a/one.h", "b/two.h"}));

    LayerTable bad("layers: low\na/* nowhere\n# Includes that reach up\na/x.cpp b/y.h\n");
    EXPECT_EQ(bad.errors().size(), 2u) << "an unknown layer and an exception without its reason";
}

TEST(LayerCheck, EveryIncludeUnderSrcKeepsToTheTable) {
    fs::path root = source_root();
    // Stops here if the table is missing: an empty table would put every file in no layer and bury
    // the cause under failures.
    ASSERT_TRUE(fs::exists(root / "layers.txt")) << root;
    LayerTable table(read_file(root / "layers.txt"));
    for (const std::string& e : table.errors()) ADD_FAILURE() << "src/layers.txt: " << e;

    // Exceptions met during the walk, compared with the table at the end to find those that no
    // longer apply.
    std::set<std::pair<std::string, std::string>> used;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        // generic_string writes "/" on every platform, as the patterns expect.
        std::string file = fs::relative(entry.path(), root).generic_string();
        // Checked per file as well, because table.check runs only for includes and would miss a
        // file that has none.
        if (table.layer_of(file).empty()) ADD_FAILURE() << file << " is in no layer of src/layers.txt";
        for (const std::string& header : includes_of(read_file(entry.path()))) {
            // Quoted names are looked up from src/ itself; one that is not found there is passed
            // over.
            if (!fs::exists(root / header)) continue;  // not one of ours
            std::string problem = table.check(file, header);
            if (!problem.empty()) ADD_FAILURE() << problem;
            // Counts the exception as used whenever the include is present, even if the layers
            // alone would permit it.
            if (table.allowed(file, header)) used.insert({file, header});
        }
    }
    // A walk that found nothing would otherwise pass without having checked a single include.
    EXPECT_GT(files, 50) << "the walk did not find the sources";
    for (const Exception& e : table.exceptions())
        if (!used.count({e.file, e.header}))
            ADD_FAILURE() << "src/layers.txt allows " << e.file << " to include " << e.header
                          << ", which it no longer does: drop the line";
}

}  // namespace
