// Display figures on the fake terminal (80x24, default settings): bytes
// sent for the first screen, per typed character, per scrolled line, and
// the time of one command-loop turn. The fake counts the bytes an ANSI
// terminal (xterm) needs for each operation.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/command_loop.h"
#include "core/editor.h"
#include "display/update.h"
#include "test_editor.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// Lines of words that differ from line to line, as real text does (rows
// that share long runs would flatter the row comparison).
std::string lines(int n, int width) {
    static const char* const kWords[] = {"pond", "reed", "heron", "ripple", "mud", "lily", "frog", "stone",
                                         "willow", "current", "bank", "moss", "drift", "eel", "sedge"};
    unsigned seed = 12345;
    std::string text;
    for (int i = 1; i <= n; ++i) {
        std::string line;
        while (static_cast<int>(line.size()) < width) {
            seed = seed * 1103515245u + 12345u;
            line += kWords[(seed >> 16) % 15];
            line += ' ';
        }
        line.resize(static_cast<size_t>(width));
        text += line + "\n";
    }
    return text;
}

void figure(const char* name, double value, const char* unit) { std::printf("%-44s %10.2f %s\n", name, value, unit); }

// Types one key through the loop and lets the display catch up, as it does
// when the user waits for the screen.
void key_and_update(TestEditor& t, const char* key) {
    t.type(key);
    update(false);
}

}  // namespace

int main() {
    {
        TestEditor t;
        t.terminal().set_typeahead_visible(false);
        t.terminal().reset_counts();
        update(false);
        figure("bytes to the first screen (empty buffer)", static_cast<double>(t.terminal().bytes()), "bytes");
    }
    {
        TestEditor t;
        t.terminal().set_typeahead_visible(false);
        std::string text = lines(40, 40);
        size_t mid = 11 * 41;  // the start of line 12
        size_t eol = text.find('\n', mid);
        t.set_text(text.substr(0, eol) + "|" + text.substr(eol));
        update(false);
        key_and_update(t, "x");
        const int n = 20;
        t.terminal().reset_counts();
        for (int i = 0; i < n; ++i) key_and_update(t, "x");
        figure("bytes per typed character, end of a mid-screen line", static_cast<double>(t.terminal().bytes()) / n,
               "bytes");

        t.set_text(text.substr(0, mid + 20) + "|" + text.substr(mid + 20));
        update(false);
        key_and_update(t, "x");
        t.terminal().reset_counts();
        for (int i = 0; i < n; ++i) key_and_update(t, "x");
        figure("bytes per typed character, middle of a mid-screen line",
               static_cast<double>(t.terminal().bytes()) / n, "bytes");
    }
    for (bool can_scroll : {true, false}) {
        TestEditor t;
        t.terminal().set_typeahead_visible(false);
        t.terminal().set_can_scroll(can_scroll);
        t.set_text("|" + lines(100, 40));
        update(false);
        t.terminal().reset_counts();
        Line* first_top = curwp()->top_line;
        for (int i = 0; i < 99; ++i) key_and_update(t, "^N");
        int scrolled = 0;
        for (Line* lp = first_top; lp != curwp()->top_line; lp = lp->next) ++scrolled;
        figure(can_scroll ? "bytes per scrolled line, 40-column lines (terminal scrolls)" : "bytes per scrolled line, 40-column lines (rows rewritten)",
               static_cast<double>(t.terminal().bytes()) / scrolled, "bytes");
    }
    {
        TestEditor t;
        t.terminal().set_typeahead_visible(false);
        t.set_text("|" + lines(40, 60));
        update(false);
        const int n = 20000;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            t.terminal().push_input('x');
            command_loop_turn();
            if (i % 40 == 39) t.type("M-0 ^K");  // keeps the line short; not timed apart
        }
        auto end = std::chrono::steady_clock::now();
        double us = std::chrono::duration<double, std::micro>(end - start).count() / n;
        figure("time per command-loop turn (typed character)", us, "us");
    }
    return 0;
}
