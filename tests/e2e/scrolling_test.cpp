// Scrolling by lines and by pages in the real terminal, with one window and
// with two: after every key the screen must be what redrawing the windows
// from scratch would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "pty_session.h"

namespace {

constexpr int kLines = 60;
constexpr int kEnd = kLines + 1;  // the end of the buffer, as a line number

std::string line_text(int n) {
    char s[16];
    std::snprintf(s, sizeof s, "P%02d", n);
    return s;
}

// A window as the screen should show it: its first row, its text rows, the
// line at its top (kEnd when it shows only the end of the buffer).
struct WindowView {
    int first_row;
    int rows;
    int top;
};

std::string current_mode_line() { return expected_mode_line("=*==", 80); }

// Another window's mode line has blanks where the current one has "=".
std::string other_mode_line() {
    std::string s = current_mode_line();
    std::replace(s.begin(), s.end(), '=', ' ');
    return s.substr(0, s.find_last_not_of(' ') + 1);  // as row_text gives it
}

// The rows of the screen a full redraw gives, the current window first.
std::vector<std::string> expected_screen(const std::vector<WindowView>& windows, int current) {
    std::vector<std::string> rows(24, "");
    for (size_t w = 0; w < windows.size(); ++w) {
        const WindowView& v = windows[w];
        for (int i = 0; i < v.rows; ++i) {
            int n = v.top + i;
            rows[v.first_row + i] = n < kEnd ? line_text(n) : "";
        }
        rows[v.first_row + v.rows] = static_cast<int>(w) == current ? current_mode_line() : other_mode_line();
    }
    return rows;
}

class Scroller {
public:
    explicit Scroller(PtySession& s) : s_(s) {}

    // Sends keys, then waits until the screen and the cursor are as a full
    // redraw would leave them. False, after recording what was on the
    // screen, when they never get there.
    bool step(const std::string& keys, const std::vector<WindowView>& windows, int current, int cursor_row) {
        s_.type(keys);
        std::vector<std::string> want = expected_screen(windows, current);
        bool ok = s_.wait_for([&] {
            for (int r = 0; r < 23; ++r)
                if (s_.row_text(r) != want[r]) return false;
            return s_.cursor_row() == cursor_row && s_.cursor_col() == 0;
        });
        if (!ok) {
            failure_ = "after keys " + printable(keys) + " expected cursor row " + std::to_string(cursor_row) +
                       " and rows:\n";
            for (int r = 0; r < 23; ++r) failure_ += std::to_string(r) + "|" + want[r] + "|\n";
            failure_ += "screen:\n" + s_.dump();
        }
        return ok;
    }

    // The same key n times, each waited for; the views after each press.
    template <typename ViewsAt>
    bool repeat(const std::string& key, int n, ViewsAt views_at) {
        for (int i = 1; i <= n; ++i) {
            auto [windows, current, cursor_row] = views_at(i);
            if (!step(key, windows, current, cursor_row)) return false;
        }
        return true;
    }

    const std::string& failure() const { return failure_; }

private:
    static std::string printable(const std::string& keys) {
        std::string out;
        for (unsigned char c : keys) {
            if (c < 0x20) {
                out += '^';
                out += static_cast<char>(c ^ 0x40);
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

    PtySession& s_;
    std::string failure_;
};

constexpr char kNextLine[] = "\x0e";      // ^N
constexpr char kPreviousLine[] = "\x10";  // ^P
constexpr char kNextPage[] = "\x16";      // ^V
constexpr char kPreviousPage[] = "\x1a";  // ^Z

// Types the lines, then goes to the start of the buffer, which brings the
// window to its first line however far the typing had scrolled it.
bool type_lines(PtySession& s, Scroller& sc) {
    if (!s.wait_for_row(22, expected_mode_line("====", 80)) || !s.settle()) return false;
    std::string text;
    for (int n = 1; n <= kLines; ++n) text += line_text(n) + (n < kLines ? "\r" : "");
    s.type(text);
    if (!s.wait_for_row(22, current_mode_line())) return false;
    s.settle();
    return sc.step("\x1b<", {{0, 22, 1}}, 0, 0);
}

// xterm with no way to move the cursor but its absolute address (the old
// "bs" flag, which says a backspace moves left, taken away too).
constexpr char kAddressOnlyTerminfo[] =
    "pw-address|xterm that moves the cursor only by its address,\n"
    "\tOTbs@, home@, cr@, cud1@, cuu1@, cub1@, cuf1@, cud@, cuu@, cub@, cuf@, hpa@, vpa@, use=xterm-256color,\n";

// Each terminal moves rows its own way (or not at all), and the cursor by
// the moves it has; the screen must come out the same.
class Scrolling : public testing::TestWithParam<const char*> {
protected:
    SessionOptions options() const {
        SessionOptions o;
        o.term = GetParam();
        if (std::string(GetParam()) == "pw-address") o.terminfo_source = kAddressOnlyTerminfo;
        return o;
    }
};

TEST_P(Scrolling, OneWindowByPagesAndLines) {
    PtySession s(options());
    Scroller sc(s);
    ASSERT_TRUE(type_lines(s, sc)) << sc.failure() << s.dump();

    // 22 text rows less an overlap of 2: a page is 20 lines.
    ASSERT_TRUE(sc.step(kNextPage, {{0, 22, 21}}, 0, 0)) << sc.failure();
    ASSERT_TRUE(sc.step(kNextPage, {{0, 22, 41}}, 0, 0)) << sc.failure();
    // From line 41 the page runs into the end of the buffer, which is then
    // both the window's top and the point.
    ASSERT_TRUE(sc.step(kNextPage, {{0, 22, kEnd}}, 0, 0)) << sc.failure();
    ASSERT_TRUE(sc.step(kPreviousPage, {{0, 22, 41}}, 0, 0)) << sc.failure();
    ASSERT_TRUE(sc.step(kPreviousPage, {{0, 22, 21}}, 0, 0)) << sc.failure();

    // Down to the last row, then one more: the point comes to the middle.
    ASSERT_TRUE(sc.repeat(kNextLine, 21, [](int i) {
        return std::make_tuple(std::vector<WindowView>{{0, 22, 21}}, 0, i);
    })) << sc.failure();
    ASSERT_TRUE(sc.step(kNextLine, {{0, 22, 32}}, 0, 11)) << sc.failure();
    // Up past the top: the middle again.
    ASSERT_TRUE(sc.repeat(kPreviousLine, 11, [](int i) {
        return std::make_tuple(std::vector<WindowView>{{0, 22, 32}}, 0, 11 - i);
    })) << sc.failure();
    ASSERT_TRUE(sc.step(kPreviousLine, {{0, 22, 20}}, 0, 11)) << sc.failure();

    // With an argument a page is that many lines.
    ASSERT_TRUE(sc.step("\x15" "5" "\x16", {{0, 22, 25}}, 0, 0)) << sc.failure();
    ASSERT_TRUE(sc.step("\x15" "3" "\x1a", {{0, 22, 22}}, 0, 0)) << sc.failure();
    ASSERT_TRUE(sc.step("\x1bv", {{0, 22, 2}}, 0, 0)) << sc.failure();  // M-V pages back too
    ASSERT_TRUE(sc.step(kPreviousPage, {{0, 22, 1}}, 0, 0)) << sc.failure();
}

TEST_P(Scrolling, TwoWindowsScrollOnlyTheCurrentOne) {
    PtySession s(options());
    Scroller sc(s);
    ASSERT_TRUE(type_lines(s, sc)) << sc.failure() << s.dump();
    ASSERT_TRUE(sc.step("\x15" "2" "1" "\x16", {{0, 22, 22}}, 0, 0)) << sc.failure();

    // The upper window keeps the point: 10 rows and its mode line, then
    // the new window's 11 rows, both from the same top line.
    const WindowView lower{11, 11, 22};
    ASSERT_TRUE(sc.step("\x18" "2", {{0, 10, 22}, lower}, 0, 0)) << sc.failure();

    // A page of the small window is 10 - 2 lines.
    ASSERT_TRUE(sc.step(kNextPage, {{0, 10, 30}, lower}, 0, 0)) << sc.failure();
    ASSERT_TRUE(sc.repeat(kNextLine, 9, [&](int i) {
        return std::make_tuple(std::vector<WindowView>{{0, 10, 30}, lower}, 0, i);
    })) << sc.failure();
    // Past its bottom: the point to its middle row.
    ASSERT_TRUE(sc.step(kNextLine, {{0, 10, 35}, lower}, 0, 5)) << sc.failure();
    ASSERT_TRUE(sc.step(kPreviousPage, {{0, 10, 27}, lower}, 0, 0)) << sc.failure();
    // Past its top.
    ASSERT_TRUE(sc.step(kPreviousLine, {{0, 10, 21}, lower}, 0, 5)) << sc.failure();
    ASSERT_TRUE(sc.step(kPreviousLine, {{0, 10, 21}, lower}, 0, 4)) << sc.failure();

    // The end of the buffer in the middle row, then a page beyond it.
    ASSERT_TRUE(sc.step("\x1b>", {{0, 10, 56}, lower}, 0, 5)) << sc.failure();
    ASSERT_TRUE(sc.step(kNextPage, {{0, 10, kEnd}, lower}, 0, 0)) << sc.failure();
    ASSERT_TRUE(sc.step(kPreviousPage, {{0, 10, 53}, lower}, 0, 0)) << sc.failure();
}

INSTANTIATE_TEST_SUITE_P(Terminals, Scrolling, testing::Values("xterm-256color", "vt100", "pw-address"),
                         [](const testing::TestParamInfo<const char*>& i) {
                             std::string name = i.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
