// What the editor makes of the terminal's optional strings: moving rows
// with the terminal's own scrolling, and colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <regex>
#include <vector>

#include "pty_session.h"

namespace {

// Variants of xterm that differ only in how (or whether) they can move
// rows, and one with only the older colour strings.
constexpr char kTerminfo[] =
    "pw-region|xterm moving rows with a scrolling region and single-step index,\n"
    "\tindn@, rin@, use=xterm-256color,\n"
    "pw-lines|xterm moving rows by deleting and inserting lines,\n"
    "\tcsr@, use=xterm-256color,\n"
    "pw-fixed|xterm that cannot move rows,\n"
    "\tcsr@, il@, il1@, dl@, dl1@, use=xterm-256color,\n"
    "pw-setf|xterm with only the older colour strings,\n"
    "\tsetaf@, setab@, setf=\\E[3%p1%dm, setb=\\E[4%p1%dm, use=xterm-256color,\n";

std::string line_text(int index) {
    char s[16];
    std::snprintf(s, sizeof s, "L%02d", index + 1);
    return s;
}

constexpr int kLines = 30;  // lines typed; the point ends on an empty line after them

struct Snapshot {
    std::vector<std::string> rows;
    int cursor_row, cursor_col;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const PtySession& s) {
    Snapshot shot{{}, s.cursor_row(), s.cursor_col()};
    for (int r = 0; r < s.rows(); ++r) shot.rows.push_back(s.row(r));
    return shot;
}

std::string describe(const Snapshot& shot) {
    std::string out = "cursor (" + std::to_string(shot.cursor_row) + "," + std::to_string(shot.cursor_col) + ")\n";
    for (size_t r = 0; r < shot.rows.size(); ++r) out += std::to_string(r) + "|" + shot.rows[r] + "|\n";
    return out;
}

// The same keys in every session, each key only once the screen shows what
// the one before did, so that every key gets its own screen update (and its
// own chance to scroll).
class ScrollScript {
public:
    explicit ScrollScript(PtySession& s) : s_(s) {}

    bool type_lines() {
        for (int i = 0; i < kLines; ++i) {
            s_.type(line_text(i) + "\r");
            point_ = typed_ = i + 1;
            if (!wait_point()) return false;
        }
        return true;
    }

    bool move(const std::string& key, int delta, int times) {
        for (int i = 0; i < times; ++i) {
            s_.type(key);
            point_ += delta;
            if (!wait_point()) return false;
        }
        return true;
    }

    bool split() {
        s_.type("\x18"
                "2");
        return s_.wait_for([&] { return count_mode_lines() == 2; }) && s_.settle(100);
    }

private:
    // The cursor is at the start of the point line, which shows its text;
    // while lines are typed, the point line is the new empty one below the
    // line just finished.
    bool at_point() const {
        int r = s_.cursor_row();
        if (s_.cursor_col() != 0) return false;
        if (point_ > typed_) return false;
        if (point_ == typed_) return s_.row_text(r) == "" && r > 0 && s_.row_text(r - 1) == line_text(point_ - 1);
        return s_.row_text(r) == line_text(point_);
    }
    bool wait_point() { return s_.wait_for([&] { return at_point(); }); }

    int count_mode_lines() const {
        int n = 0;
        for (int r = 0; r < s_.rows(); ++r) n += s_.row(r).find(" Pondwright 4.00 ") != std::string::npos;
        return n;
    }

    PtySession& s_;
    int point_ = 0;  // the line the point is on
    int typed_ = 0;  // lines finished; the last line, typed_, is empty
};

// The screens at each step of the script, and everything the editor sent.
std::vector<Snapshot> run_script(const char* term, std::string& failure, std::string* output = nullptr) {
    SessionOptions o;
    o.term = term;
    if (std::string(term).rfind("pw-", 0) == 0) o.terminfo_source = kTerminfo;
    PtySession s(o);
    std::vector<Snapshot> shots;
    if (!s.wait_for_row(22, expected_mode_line("====", 80)) || !s.settle()) {
        failure = "did not start\n" + s.dump();
        return shots;
    }
    ScrollScript script(s);
    struct Step {
        const char* what;
        std::function<bool()> run;
    };
    const Step steps[] = {
        {"typing lines past the bottom", [&] { return script.type_lines(); }},
        {"moving up past the top", [&] { return script.move("\x10", -1, 20); }},
        {"split, then down past the bottom of the smaller window",
         [&] { return script.split() && script.move("\x0e", 1, 20); }},
        {"up past its top again", [&] { return script.move("\x10", -1, 25); }},
    };
    for (const Step& step : steps) {
        if (!step.run() || !s.settle(100)) {
            failure = std::string("stuck while ") + step.what + "\n" + s.dump();
            return shots;
        }
        shots.push_back(snapshot(s));
    }
    if (output != nullptr) *output = s.output();
    return shots;
}

TEST(RowScrolling, OneWindowShowsTheLinesAroundThePoint) {
    std::string failure;
    std::vector<Snapshot> shots = run_script("xterm-256color", failure);
    ASSERT_EQ(shots.size(), 4u) << failure;

    // Line 22 went below the window: it was brought to the middle row, and
    // the lines after it filled the window further.
    const Snapshot& down = shots[0];
    for (int r = 0; r < 19; ++r) EXPECT_EQ(down.rows[r].substr(0, 4), line_text(11 + r) + " ") << describe(down);
    for (int r = 19; r < 22; ++r) EXPECT_EQ(down.rows[r], std::string(80, ' ')) << describe(down);
    EXPECT_EQ(down.cursor_row, 19);

    // Line 10 went above it: the middle row would be above the first line,
    // so the window starts at the first line.
    const Snapshot& up = shots[1];
    for (int r = 0; r < 22; ++r) EXPECT_EQ(up.rows[r].substr(0, 4), line_text(r) + " ") << describe(up);
    EXPECT_EQ(up.cursor_row, 10);
}

struct ScrollingCase {
    const char* name;
    const char* term;
    const char* moves_rows;  // a pattern only the terminal's own row moving sends
};

std::ostream& operator<<(std::ostream& o, const ScrollingCase& c) { return o << c.name; }

class RowScrollingTerminals : public ::testing::TestWithParam<ScrollingCase> {};

// Whichever way the terminal moves rows, the screen must be the one a
// terminal that cannot move them gets by rewriting.
TEST_P(RowScrollingTerminals, GiveTheScreenOfATerminalThatCannotScroll) {
    std::string failure;
    std::vector<Snapshot> reference = run_script("pw-fixed", failure);
    ASSERT_EQ(reference.size(), 4u) << failure;
    std::string output;
    std::vector<Snapshot> shots = run_script(GetParam().term, failure, &output);
    ASSERT_EQ(shots.size(), 4u) << failure;
    // Otherwise this compares two rewrites.
    EXPECT_TRUE(std::regex_search(output, std::regex(GetParam().moves_rows))) << "the terminal never moved rows";
    const char* steps[] = {"after typing", "after moving up", "after the split and moving down", "after moving up"};
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_TRUE(shots[i] == reference[i])
            << steps[i] << "\n" << GetParam().term << ":\n" << describe(shots[i]) << "pw-fixed:\n" << describe(reference[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Termcap, RowScrollingTerminals,
                         ::testing::Values(ScrollingCase{"RegionWithCountedIndex", "xterm-256color", "\x1b\\[\\d+[ST]"},
                                           ScrollingCase{"RegionWithSingleIndex", "pw-region", "\x1bM"},
                                           ScrollingCase{"InsertAndDeleteLine", "pw-lines", "\x1b\\[\\d*[LM]"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColourCase {
    const char* name;
    const char* term;
    std::optional<int> fg, bg;  // after add-mode with "Blue" and "red"
};

std::ostream& operator<<(std::ostream& o, const ColourCase& c) { return o << c.name; }

class Colours : public ::testing::TestWithParam<ColourCase> {};

// The editor starts in the terminal's own colours; a colour asked for goes
// out through the terminal's colour strings (the older ones number the
// colours blue-first), and the mode line is reverse video whatever the
// colours.
TEST_P(Colours, ComeFromTheTerminalsColourStrings) {
    const ColourCase& c = GetParam();
    SessionOptions o;
    o.term = c.term;
    if (std::string(c.term).rfind("pw-", 0) == 0) o.terminfo_source = kTerminfo;
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_row(22, expected_mode_line("====", 80))) << s.dump();
    s.type("colour");
    ASSERT_TRUE(s.wait_for_row(0, "colour")) << s.dump();
    s.settle();
    EXPECT_EQ(s.fg_index(0, 0), std::nullopt);
    EXPECT_EQ(s.bg_index(0, 0), std::nullopt);
    EXPECT_EQ(s.bg_index(10, 0), std::nullopt);
    EXPECT_TRUE(s.standout_at(22, 10));

    s.type("\x18MBlue\r\x18Mred\r");
    s.settle();
    EXPECT_EQ(s.fg_index(0, 0), c.fg) << s.dump();
    EXPECT_EQ(s.bg_index(0, 0), c.bg);
    EXPECT_EQ(s.bg_index(10, 0), c.bg) << "the window's empty rows too";
    EXPECT_TRUE(s.standout_at(22, 10));
}

INSTANTIATE_TEST_SUITE_P(
    Termcap, Colours,
    ::testing::Values(ColourCase{"ParameterisedAnsiStrings", "pw-region", 4, 1},
                      // Its "setf" puts the blue-first number into an ANSI
                      // string: blue goes out as 1, red as 4.
                      ColourCase{"OlderParameterisedStrings", "pw-setf", 1, 4},
                      ColourCase{"NoColourStrings", "vt100", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A session that only types and saves leaves the terminal's colours alone:
// no colour goes out but the terminal's defaults.
TEST(Colours, ASessionInTheDefaultColoursSendsOnlyTheTerminalsDefaults) {
    SessionOptions o;
    o.files = {{"notes.txt", "first\n"}};
    o.args = {"notes.txt"};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_row(0, "first")) << s.dump();
    s.type("typed ");
    s.type("\x18\x13");  // ^X^S
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(23) == "[Wrote 1 line]"; })) << s.dump();
    s.type("\x18\x03");
    ASSERT_EQ(s.wait_exit(), 0) << s.dump();
    const std::regex sgr("\x1b\\[([0-9;]*)m");
    const std::string& out = s.output();
    for (auto m = std::sregex_iterator(out.begin(), out.end(), sgr); m != std::sregex_iterator(); ++m) {
        std::string params = (*m)[1];
        for (size_t at = 0; at <= params.size();) {
            size_t end = params.find(';', at);
            if (end == std::string::npos) end = params.size();
            std::string p = params.substr(at, end - at);
            bool colour = p.size() == 2 && (p[0] == '3' || p[0] == '4') && p[1] != '9';
            EXPECT_FALSE(colour) << "sent " << m->str().substr(1);
            at = end + 1;
        }
    }
}

}  // namespace
