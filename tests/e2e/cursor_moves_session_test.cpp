// Cursor moves in the real terminal. The driver moves the cursor by
// whatever the terminal type offers (line feeds, returns, backspaces,
// counted steps, column and row addresses, writing again what a cell
// shows) and forgets where the cursor is wherever it cannot follow it. Two
// sessions take the same steps: one redraws the whole screen after each,
// the other never does. After every step both must show the same rows and
// put the cursor in the same place.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "pty_session.h"

namespace {

// xterm with no way to move the cursor but its absolute address (the old
// "bs" flag, which says a backspace moves left, taken away too).
constexpr char kTerminfo[] =
    "pw-address|xterm that moves the cursor only by its address,\n"
    "\tOTbs@, home@, cr@, cud1@, cuu1@, cub1@, cuf1@, cud@, cuu@, cub@, cuf@, hpa@, vpa@, use=xterm-256color,\n";

// Lines of words, some empty, some starting with a tab or two spaces, one
// wider than the screen and one with bytes from 128 on.
std::string file_text() {
    static const char* const kWords[] = {"pond", "reed", "heron", "ripple", "mud", "lily", "frog", "stone"};
    std::string text;
    for (int i = 1; i <= 60; ++i) {
        std::string line;
        if (i % 7 == 0) {
        } else if (i % 5 == 0) {
            line = "\tindented " + std::to_string(i);
        } else if (i % 11 == 0) {
            line = "  two spaces in " + std::to_string(i);
        } else if (i == 9) {
            line = "caf\xc3\xa9 au lait";
        } else {
            int width = i == 12 ? 130 : 20 + (i * 13) % 40;
            for (int w = i; static_cast<int>(line.size()) < width; ++w) line += std::string(kWords[w % 8]) + " ";
            line.resize(static_cast<size_t>(width));
        }
        text += line + "\n";
    }
    return text;
}

// A screen: all rows but the message line, which a redraw erases.
struct Shot {
    std::vector<std::string> rows;
    // Each row's cells as standout ("R" or ".") and the colour indexes of
    // foreground and background ("-" for the terminal's default).
    std::vector<std::string> looks;
    int cursor_row, cursor_col;
    bool operator==(const Shot&) const = default;
};

std::string colour(std::optional<int> index) { return index ? std::to_string(*index) : "-"; }

Shot shot(const PtySession& s) {
    Shot out{{}, {}, s.cursor_row(), s.cursor_col()};
    for (int r = 0; r < s.rows() - 1; ++r) {
        out.rows.push_back(s.row(r));
        std::string look;
        for (int c = 0; c < s.cols(); ++c)
            look += (s.standout_at(r, c) ? "R" : ".") + colour(s.fg_index(r, c)) + colour(s.bg_index(r, c)) + " ";
        out.looks.push_back(look);
    }
    return out;
}

std::string describe(const Shot& shot) {
    std::string out = "cursor (" + std::to_string(shot.cursor_row) + "," + std::to_string(shot.cursor_col) + ")\n";
    for (size_t r = 0; r < shot.rows.size(); ++r) out += std::to_string(r) + "|" + shot.rows[r] + "|\n";
    return out;
}

// The rows whose standout or colours differ, cell by cell.
std::string describe_looks(const Shot& a, const Shot& b) {
    std::string out;
    for (size_t r = 0; r < a.looks.size() && r < b.looks.size(); ++r)
        if (a.looks[r] != b.looks[r])
            out += "row " + std::to_string(r) + ":\n  " + a.looks[r] + "\n  " + b.looks[r] + "\n";
    return out;
}

bool stopped(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// The editor stopped, by a stop it sees (which the test's session, having
// no shell, may not let happen) or by one it does not; while it is, the
// shell writes elsewhere on the screen. Then it is continued.
void stop_and_continue(PtySession& s, int signal_number) {
    s.send_signal(signal_number);
    if (s.wait_for([&] { return stopped(s.pid()); }, signal_number == SIGSTOP ? 5000 : 300)) {
        s.set_attributes(s.initial_attributes());
        s.write_as_another_program("\x1b[5;5Hthe shell was here");
    }
    s.send_signal(SIGCONT);
}

struct Step {
    const char* what;
    std::string keys;
    std::function<void(PtySession&)> action = nullptr;  // instead of keys
    bool redraw = true;  // the redrawing session may redraw after it
};

// A step that begins with a line motion follows one that ended with some
// other command, or left the point in the column the line motions keep to:
// it then goes to the same column whether or not a redraw came in between.
const std::vector<Step>& steps() {
    static const std::vector<Step> kSteps = {
        {"the first screen", ""},
        {"to the last row", "\x15" "21\x0e"},
        // Just above the mode line, which now shows the change.
        {"typed on the last row", "x"},
        {"back to the top", "\x1b<"},
        {"down", "\x0e"},
        {"down again", "\x0e"},
        {"right three", "\x06\x06\x06"},
        {"down in column 3", "\x0e"},
        {"over a tab and on", "\x0e\x0e"},
        {"the end of the line", "\x05"},
        {"up, in the same column", "\x10"},
        {"back two", "\x02\x02"},
        {"typed in the middle of a line", "abc"},
        {"one deleted", "\x7f"},
        {"a word forward", "\x1b" "f"},
        {"the rest of the line above killed", "\x10\x01\x1b" "f\x0b"},
        // Where the line was cut the terminal shows blanks.
        {"spaces typed after the cut", "   x"},
        {"down over the line with bytes from 128", "\x01\x0e\x0e\x0e\x0e"},
        {"along that line", "\x05\x02\x02"},
        {"typed at its start, then along it", "\x01y\x05\x02\x02"},
        {"bytes from 128 on typed into a line", "\x1b<\x0e\x06\x06\xc3\xa9"},
        {"the start of that line", "\x01"},
        {"right over them", "\x06\x06\x06"},
        {"the line wider than the screen", "\x1b<\x15" "11\x0e"},
        {"its end: the window shifts sideways", "\x05"},
        {"its start again", "\x01"},
        {"a page down", "\x16"},
        {"past the bottom", "\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e\x0e"},
        {"a page up", "\x1a"},
        {"the window in colour", "\x18" "Mblue\r"},
        {"two windows", "\x18" "2"},
        {"down in the upper one", "\x0e\x0e\x0e\x06"},
        {"the other window", "\x18" "o"},
        {"a new line", "\r"},
        {"the line killed", "\x0b"},
        {"and yanked back", "\x19"},
        {"a prompt given up", "\x1bx\x07"},
        {"one window", "\x18" "1"},
        // A redraw would be the key that ends the list.
        {"the buffer list", "\x18\x02", nullptr, false},
        {"a key ends it", "\x06"},
        {"a smaller terminal", "", [](PtySession& s) { s.resize(20, 70); }},
        {"moves at that size", "\x01\x0e\x0e\x05"},
        {"the full size again", "", [](PtySession& s) { s.resize(24, 80); }},
        {"stopped and continued", "", [](PtySession& s) { stop_and_continue(s, SIGTSTP); }},
        {"down in column 2", "\x01\x06\x06\x0e\x0e"},
        {"to the end and up", "\x05\x10"},
        {"stopped from outside while the shell writes", "", [](PtySession& s) { stop_and_continue(s, SIGSTOP); }},
        {"moves after that", "\x01\x0e\x0e\x06"},
    };
    return kSteps;
}

struct TerminalCase {
    const char* name;
    const char* term;
    // The line passes line feeds as they are ("stty -opost"), instead of
    // adding a return to each: a line feed is then a plain step down.
    bool raw_output;
    bool utf8;  // the terminal decodes UTF-8
    // What the session without redraws must have sent (one of the
    // terminal's own moves), and what it must never have sent.
    const char* sends;
    const char* never;
};

std::ostream& operator<<(std::ostream& o, const TerminalCase& c) { return o << c.name; }

SessionOptions options(const TerminalCase& c) {
    SessionOptions o;
    o.term = c.term;
    if (std::string(c.term) == "pw-address") o.terminfo_source = kTerminfo;
    o.files = {{"text.txt", file_text()}};
    o.utf8 = c.utf8;
    if (c.raw_output) {
        o.program = "/bin/sh";
        o.args = {"-c", "stty -opost && exec \"$0\" text.txt", PW_BINARY};
    } else {
        o.args = {"text.txt"};
    }
    return o;
}

bool ready(PtySession& s) { return s.wait_for([&] { return s.row_text(0).rfind("reed", 0) == 0; }) && s.settle(50); }

class CursorMoves : public testing::TestWithParam<TerminalCase> {};

// The two sessions run side by side. The redrawing one gets ^L right after
// each step's keys: the update for the step itself may then be left out,
// and only the full redraw shows.
TEST_P(CursorMoves, EveryStepShowsWhatARedrawShows) {
    PtySession moved(options(GetParam()));
    PtySession redrawn(options(GetParam()));
    ASSERT_TRUE(ready(moved)) << moved.dump();
    ASSERT_TRUE(ready(redrawn)) << redrawn.dump();
    for (const Step& step : steps()) {
        if (step.action) {
            step.action(moved);
            step.action(redrawn);
            ASSERT_TRUE(redrawn.settle(50)) << "stuck after " << step.what << "\n" << redrawn.dump();
            if (step.redraw) redrawn.type("\x0c");
        } else {
            moved.type(step.keys);
            redrawn.type(step.keys + (step.redraw ? "\x0c" : ""));
        }
        ASSERT_TRUE(moved.settle(50)) << "stuck after " << step.what << "\n" << moved.dump();
        ASSERT_TRUE(redrawn.settle(50)) << "stuck after " << step.what << "\n" << redrawn.dump();
        Shot a = shot(moved), b = shot(redrawn);
        ASSERT_TRUE(a == b) << "after " << step.what << "\nwithout redrawing:\n"
                            << describe(a) << "redrawn:\n"
                            << describe(b) << describe_looks(a, b);
    }
    const TerminalCase& c = GetParam();
    EXPECT_TRUE(std::regex_search(moved.output(), std::regex(c.sends))) << "never sent " << c.sends;
    if (c.never != nullptr) {
        EXPECT_FALSE(std::regex_search(moved.output(), std::regex(c.never))) << "sent " << c.never;
    }
    for (PtySession* s : {&moved, &redrawn}) {
        s->type("\x18\x03y");  // leave without saving
        EXPECT_EQ(s->wait_exit(), 0) << s->dump();
    }
}

// Backspaces, a plain line feed with the column kept, a counted step down;
// and, with only an address, none of the other moves.
INSTANTIATE_TEST_SUITE_P(
    Terminals, CursorMoves,
    testing::Values(TerminalCase{"xterm", "xterm-256color", false, false, "\b\b", nullptr},
                    TerminalCase{"xterm_raw_output", "xterm-256color", true, false, "[^\r]\n", nullptr},
                    // "é" is two bytes and one column.
                    TerminalCase{"xterm_utf8", "xterm-256color", false, true, "\b\b", nullptr},
                    TerminalCase{"vt100", "vt100", false, false, "\x1b\\[1B", nullptr},
                    TerminalCase{"vt100_raw_output", "vt100", true, false, "[^\r]\n", nullptr},
                    TerminalCase{"address_only", "pw-address", false, false, "\x1b\\[\\d+;\\d+H",
                                 "[\r\n\b]|\x1b\\[[0-9;]*[ABCDGd]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
