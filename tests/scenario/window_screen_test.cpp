// What the terminal shows after the window commands: every mode line on its
// row, the current window's marked by its fill, each window's text, and a
// screen no different from one drawn from scratch.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/editor.h"
#include "display/update.h"
#include "test_editor.h"
#include "window/window.h"

namespace {

std::string numbered_lines(int n) {
    std::string text = "|";
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> window_rows(FakeTerminal& f) {
    std::vector<std::string> rows;
    for (int r = 0; r < term().last_row; ++r) {
        std::string row;
        for (int c = 0; c < f.cols(); ++c) row += f.cell(r, c).reverse ? static_cast<char>(f.cell(r, c).ch | 0x80) : f.cell(r, c).ch;
        rows.push_back(row);
    }
    return rows;
}

struct ScreenCase {
    const char* name;
    const char* keys;
    // The mode-line rows: '=' for the current window's, '-' for another's.
    std::map<int, char> mode_rows;
    // Rows that show a given text.
    std::map<int, std::string> text_rows;
};

std::ostream& operator<<(std::ostream& os, const ScreenCase& c) { return os << c.name; }

class WindowScreens : public testing::TestWithParam<ScreenCase> {};

TEST_P(WindowScreens, ModeLinesAndTextOnTheirRows) {
    const ScreenCase& c = GetParam();
    TestEditor t;
    t.set_text(numbered_lines(60));
    update(true);
    t.type(c.keys);
    update(false);
    FakeTerminal& f = t.terminal();
    for (int r = 0; r < term().last_row; ++r) {
        auto mode = c.mode_rows.find(r);
        bool is_mode = f.cell(r, 0).reverse;
        EXPECT_EQ(is_mode, mode != c.mode_rows.end()) << "row " << r << ": " << f.row_text(r);
        if (mode != c.mode_rows.end()) {
            EXPECT_EQ(f.row_text(r)[1] == '=', mode->second == '=') << "row " << r << ": " << f.row_text(r);
        }
    }
    for (const auto& [row, text] : c.text_rows) EXPECT_EQ(f.row_text(row).substr(0, text.size()), text) << row;

    // The same as a screen drawn from nothing.
    std::vector<std::string> incremental = window_rows(f);
    ed->display.screen_garbled = true;
    mark_windows_redraw();
    update(true);
    EXPECT_EQ(incremental, window_rows(f));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowScreens,
    testing::Values(
        ScreenCase{"one_window", "", {{22, '='}}, {{0, "line 1 "}}},
        ScreenCase{"split", "^X 2", {{10, '='}, {22, '-'}}, {{0, "line 1 "}, {11, "line 1 "}}},
        ScreenCase{"split_and_select_the_lower", "^X 2 ^X O", {{10, '-'}, {22, '='}}, {{11, "line 1 "}}},
        ScreenCase{"split_twice", "^X 2 ^X 2", {{4, '='}, {10, '-'}, {22, '-'}}, {{5, "line 1 "}}},
        ScreenCase{"grow_moves_the_lower_text_with_its_border", "^X 2 ^X O ^U 5 ^N ^X O ^U 3 ^X Z", {{13, '='}, {22, '-'}},
                   {{14, "line 4 "}}},
        ScreenCase{"shrink", "^X 2 ^U 3 ^X ^Z", {{7, '='}, {22, '-'}}, {{8, "line 1 "}}},
        ScreenCase{"delete_the_upper", "^X 2 ^N ^N ^X O ^X 0", {{22, '='}}, {{0, "line 1 "}}},
        ScreenCase{"delete_the_lower", "^X 2 ^X O ^X 0", {{22, '='}}, {{0, "line 1 "}}},
        ScreenCase{"scrolled_lower_window", "^X 2 ^X O ^U 5 ^X ^N", {{10, '-'}, {22, '='}}, {{11, "line 6 "}}},
        ScreenCase{"resize_keeps_one_window", "^X 2 ^X 2 RESIZE=12x80", {{10, '='}}, {{0, "line 1 "}}}),
    [](const testing::TestParamInfo<ScreenCase>& i) { return std::string(i.param.name); });

// A window whose text only moves on the terminal (the window above it
// deleted, a border moved) has its rows moved by the terminal, not written
// again: fewer bytes than on a terminal that cannot scroll, the same screen.
struct MoveCase {
    const char* name;
    const char* setup;
    const char* command;
};

std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

class MovedWindowText : public testing::TestWithParam<MoveCase> {};

TEST_P(MovedWindowText, IsScrolledNotRewritten) {
    const MoveCase& c = GetParam();
    std::vector<std::string> screens[2];
    long bytes[2] = {0, 0};
    int scrolls = 0;
    for (bool can_scroll : {true, false}) {
        TestEditor t;
        FakeTerminal& f = t.terminal();
        f.set_can_scroll(can_scroll);
        // Lines that share little, so that rewriting one costs its length.
        std::string text = "|";
        for (int i = 1; i <= 100; ++i) {
            for (int j = 0; j < 40; ++j) text += static_cast<char>('a' + (i * 7 + j * j * 3 + i * j) % 26);
            text += '\n';
        }
        t.set_text(text);
        update(true);
        t.type(c.setup);
        update(false);
        f.reset_counts();
        t.type(c.command);
        update(false);
        bytes[can_scroll ? 0 : 1] = f.bytes();
        if (can_scroll) scrolls = f.scrolls();
        screens[can_scroll ? 0 : 1] = window_rows(f);
    }
    EXPECT_EQ(screens[0], screens[1]);
    EXPECT_GT(scrolls, 0);
    EXPECT_LT(bytes[0], bytes[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MovedWindowText,
    testing::Values(MoveCase{"delete_the_upper_of_two", "^X 2 ^X O ^U 30 ^X ^N ^X O", "^X 0"},
                    MoveCase{"delete_the_top_of_three", "^X 2 ^X 2 ^X O ^U 30 ^X ^N ^X O ^U 40 ^X ^N ^X O", "^X 0"}),
    [](const testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

}  // namespace
