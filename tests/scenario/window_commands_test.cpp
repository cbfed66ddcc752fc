// The window commands on a 24-row terminal: one window of 22 text rows to
// begin with, its mode line on row 22, the message line on row 23.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.h"
#include "display/update.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"
#include "window/window_commands.h"

namespace {

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The windows top to bottom: "first row+rows:top line", "*" after the
// current one, "$" for a top line at the end of the buffer.
std::string layout() {
    std::string s;
    for (Window* w = first_window(); w != nullptr; w = w->next) {
        if (!s.empty()) s += " ";
        s += std::to_string(w->top_row) + "+" + std::to_string(w->rows) + ":";
        s += w->top_line == w->buffer->header_line ? "$" : std::string(w->top_line->text(), w->top_line->used);
        if (w == curwp()) s += "*";
    }
    return s;
}

struct WindowCase {
    const char* name;
    int lines;          // "line 1" ... in the buffer
    int point_line;     // the point starts at the start of this line
    const char* keys;
    const char* layout;
    const char* message = nullptr;  // nullptr: not checked
    // A command without a key of its own, run after the keys as with ^U n.
    int (*then)(bool f, int n) = nullptr;
    int n = 0;
    bool f = true;
};

std::ostream& operator<<(std::ostream& os, const WindowCase& c) { return os << c.name; }

class WindowCommands : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowCommands, Layout) {
    const WindowCase& c = GetParam();
    TestEditor t;
    std::string text = numbered_lines(c.lines);
    size_t at = 0;
    for (int i = 1; i < c.point_line; ++i) at = text.find('\n', at) + 1;
    text.insert(at, "|");
    t.set_text(text);
    update(true);
    t.type(c.keys);
    if (c.then != nullptr) c.then(c.f, c.n);
    EXPECT_EQ(layout(), c.layout) << c.keys;
    if (c.message != nullptr) {
        EXPECT_EQ(t.last_message(), c.message);
    }
    // Whatever the commands did, the list still tiles the rows above the
    // message line.
    int row = 0;
    for (Window* w = first_window(); w != nullptr; w = w->next) {
        EXPECT_EQ(w->top_row, row);
        EXPECT_GE(w->rows, 1);
        row = w->top_row + w->rows + 1;
    }
    EXPECT_EQ(row, term().last_row);
    EXPECT_EQ(curbp(), curwp()->buffer);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowCommands,
    testing::Values(
        // Splitting: 22 rows give 10 above, a new mode line, 11 below.
        WindowCase{"split_point_above_the_middle_stays_on_top", 30, 3, "^X 2", "0+10:line 1* 11+11:line 1"},
        WindowCase{"split_point_below_the_middle_goes_below", 30, 16, "^X 2",
                   "0+10:line 12 11+11:line 12*"},
        WindowCase{"split_point_on_the_new_mode_line", 30, 11, "^X 2", "0+10:line 2* 11+11:line 2"},
        WindowCase{"split_count_one_keeps_the_top", 30, 16, "^U 1 ^X 2", "0+10:line 1* 11+11:line 1"},
        WindowCase{"split_other_count_goes_below", 30, 1, "^U 2 ^X 2", "0+10:line 12 11+11:line 12*"},
        WindowCase{"split_twice_more", 30, 1, "^X 2 ^X 2 ^X 2", "0+1:line 1* 2+2:line 1 5+5:line 1 11+11:line 1"},
        WindowCase{"split_three_row_window", 30, 1, "^X 2 ^U 3 ^X W ^X 2", "0+1:line 1* 2+1:line 1 4+18:line 1"},
        WindowCase{"split_two_row_window_refused", 30, 1, "^X 2 ^U 2 ^X W ^X 2", "0+2:line 1* 3+19:line 1",
                   "Cannot split a 2 line window"},
        // Deleting: the rows go to the window above, or below for the top one.
        WindowCase{"delete_top_gives_rows_below", 30, 1, "^X 2 ^X 0", "0+22:line 1*"},
        WindowCase{"delete_bottom_gives_rows_above", 30, 1, "^X 2 ^X O ^X 0", "0+22:line 1*"},
        WindowCase{"delete_middle_gives_rows_above", 30, 1, "^X 2 ^X O ^X 2 ^X 0", "0+16:line 1* 17+5:line 1"},
        WindowCase{"delete_only_window_refused", 30, 1, "^X 0", "0+22:line 1*", "Can not delete this window"},
        WindowCase{"delete_others_keeps_the_text_in_place", 30, 16, "^X 2 ^X 1", "0+22:line 1*"},
        // Selecting by number: negative counts from the bottom.
        WindowCase{"next_wraps_to_the_top", 30, 1, "^X 2 ^X O ^X O", "0+10:line 1* 11+11:line 1"},
        WindowCase{"previous_wraps_to_the_bottom", 30, 1, "^X 2 ^X P", "0+10:line 1 11+11:line 1*"},
        WindowCase{"next_minus_one_is_the_bottom", 30, 1, "^X 2 ^U - 1 ^X O", "0+10:line 1 11+11:line 1*"},
        WindowCase{"next_zero_out_of_range", 30, 1, "^X 2 ^U 0 ^X O", "0+10:line 1* 11+11:line 1",
                   "Window number out of range"},
        WindowCase{"next_past_the_count_out_of_range", 30, 1, "^X 2 ^U 3 ^X O", "0+10:line 1* 11+11:line 1",
                   "Window number out of range"},
        WindowCase{"next_below_minus_count_out_of_range", 30, 1, "^X 2 ^U - 3 ^X O", "0+10:line 1* 11+11:line 1",
                   "Window number out of range"},
        WindowCase{"previous_one_is_the_bottom", 30, 1, "^X 2 ^U 1 ^X P", "0+10:line 1 11+11:line 1*"},
        // Growing and shrinking move the border; the lower window's text stays put.
        WindowCase{"grow_top_window", 30, 1, "^X 2 ^X Z", "0+11:line 1* 12+10:line 2"},
        WindowCase{"grow_bottom_window", 30, 1, "^X 2 ^X O ^U 3 ^X Z", "0+7:line 1 8+14:line 1*"},
        WindowCase{"shrink_top_window", 30, 1, "^X 2 ^X ^Z", "0+9:line 1* 10+12:line 1"},
        WindowCase{"grow_negative_shrinks", 30, 1, "^X 2 ^U - 2 ^X Z", "0+8:line 1* 9+13:line 1"},
        WindowCase{"grow_until_one_row_left", 30, 1, "^X 2 ^U 10 ^X Z", "0+20:line 1* 21+1:line 11"},
        WindowCase{"grow_beyond_the_neighbour_refused", 30, 1, "^X 2 ^U 11 ^X Z", "0+10:line 1* 11+11:line 1",
                   "Impossible change"},
        WindowCase{"grow_huge_refused", 30, 1, "^X 2 ^U 99999999999 ^X Z", "0+10:line 1* 11+11:line 1",
                   "Impossible change"},
        WindowCase{"grow_only_window_refused", 30, 1, "^X Z", "0+22:line 1*", "Only one window"},
        WindowCase{"resize_to_five_rows", 30, 1, "^X 2 ^U 5 ^X W", "0+5:line 1* 6+16:line 1"},
        WindowCase{"resize_to_zero_refused", 30, 1, "^X 2 ^U 0 ^X W", "0+10:line 1* 11+11:line 1",
                   "Impossible change"},
        // Scrolling a window: the point follows when it leaves the window.
        WindowCase{"move_window_down_takes_the_point_along", 60, 1, "^U 3 ^X ^N", "0+22:line 4*"},
        WindowCase{"move_window_down_past_the_end", 30, 1, "^U 100 ^X ^N", "0+22:$*"},
        WindowCase{"move_window_up_stops_at_the_first_line", 30, 1, "^U 5 ^X ^P", "0+22:line 1*"},
        WindowCase{"move_window_huge_counts", 30, 1, "^U 99999999999 ^X ^N ^U - 99999999999 ^X ^N", "0+22:line 1*"},
        // Paging the next window, and coming back.
        WindowCase{"scroll_next_down_pages_the_other_window", 60, 1, "^X 2 M-^V", "0+10:line 1* 11+11:line 10"},
        // The terminal rows in use: windows below the new bottom go.
        WindowCase{"screen_size_frees_the_windows_below", 30, 1, "^X 2 ^X 2", "0+4:line 1* 5+5:line 1", nullptr,
                   change_screen_size, 12},
        WindowCase{"screen_size_cuts_the_window_across", 30, 1, "^X 2", "0+10:line 1* 11+3:line 1", nullptr,
                   change_screen_size, 16},
        WindowCase{"screen_size_current_window_freed", 30, 1, "^X 2 ^X O", "0+10:line 1*", nullptr,
                   change_screen_size, 12},
        WindowCase{"screen_size_window_left_without_a_text_row", 30, 1, "^X 2", "0+11:line 1*", nullptr,
                   change_screen_size, 13},
        WindowCase{"screen_size_smallest", 30, 1, "^X 2", "0+1:line 1*", nullptr, change_screen_size, 3},
        WindowCase{"screen_size_without_count_is_the_terminal", 30, 1, "", "0+22:line 1*", nullptr,
                   change_screen_size, 0, false},
        WindowCase{"screen_size_too_small", 30, 1, "", "0+22:line 1*", "%Screen size out of range",
                   change_screen_size, 2},
        WindowCase{"screen_size_too_big", 30, 1, "", "0+22:line 1*", "%Screen size out of range",
                   change_screen_size, 25},
        WindowCase{"screen_width_too_small", 30, 1, "", "0+22:line 1*", "%Screen width out of range",
                   change_screen_width, 9},
        WindowCase{"row_origin_without_room", 30, 1, "", "0+22:line 1*", "%Row origin out of range",
                   change_screen_row, 1},
        WindowCase{"column_origin_negative", 30, 1, "", "0+22:line 1*", "%Column origin out of range",
                   change_screen_column, -1}),
    [](const testing::TestParamInfo<WindowCase>& i) { return std::string(i.param.name); });

TEST(Windows, ScreenSizeGrowsTheBottomWindowAgain) {
    TestEditor t;
    t.set_text("|" + numbered_lines(30));
    t.type("^X 2");
    ASSERT_EQ(change_screen_size(true, 12), TRUE);
    ASSERT_EQ(change_screen_size(false, 1), TRUE);
    EXPECT_EQ(layout(), "0+22:line 1*");
    EXPECT_EQ(term().last_row, 23);
}

// The smallest terminal: one window of two rows, which cannot be split;
// counts of every size leave it whole.
TEST(Windows, OnTheSmallestTerminal) {
    TestEditor t(true, 4, 80);
    t.set_text("|" + numbered_lines(10));
    t.type("^X 2");
    EXPECT_EQ(t.last_message(), "Cannot split a 2 line window");
    for (const char* keys : {"^U 99999999999 ^X O", "^U - 99999999999 ^X P", "^U 99999999999 ^X Z",
                             "^U - 99999999999 ^X ^Z", "^U 99999999999 ^X W", "^U 99999999999 ^X ^N",
                             "^U 99999999999 M-^L"}) {
        t.type(keys);
        EXPECT_EQ(layout().substr(0, 4), "0+2:") << keys;
        EXPECT_EQ(window_count_on_screen(), 1) << keys;
        update(false);
        EXPECT_GE(curwp()->rows, 1);
    }
    EXPECT_EQ(change_screen_size(true, 3), TRUE);
    EXPECT_EQ(layout().substr(0, 4), "0+1:");
    update(false);
    EXPECT_TRUE(t.terminal().cell(1, 0).reverse) << "the mode line just above the message line";
}

// Without pop-ups a list takes a window of its own, in VIEW mode, and the
// current window stays current; shown again, it reuses that window.
TEST(Windows, ListBuffersInAWindowWithoutPopUps) {
    TestEditor t;
    ed->display.popflag = false;
    t.set_text("|" + numbered_lines(30));
    t.type("^X ^B");
    ASSERT_EQ(window_count_on_screen(), 2);
    Window* list = first_window()->next;
    EXPECT_EQ(curwp(), first_window());
    EXPECT_STREQ(list->buffer->name, "[Buffers]");
    EXPECT_NE(list->buffer->modes & Mode::view, 0);
    EXPECT_EQ(list->pos.dot_line, list->buffer->header_line->next);
    t.type("^X ^B");
    EXPECT_EQ(window_count_on_screen(), 2);
    EXPECT_EQ(first_window()->next, list);
}

// The remembered window is forgotten when it goes, never left dangling.
TEST(Windows, RestoreWindow) {
    const struct {
        const char* between;  // keys after save-window
        const char* layout;
        int result;
        const char* message;
    } cases[] = {
        {"^X O", "0+10:line 1* 11+11:line 1", TRUE, ""},
        {"^X 0", "0+22:line 1*", FALSE, "[No such window exists]"},
        {"^X 1", "0+22:line 1*", TRUE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        TestEditor t;
        t.set_text("|" + numbered_lines(30));
        t.type("^X 2");
        save_window(false, 1);
        t.type(c.between);
        EXPECT_EQ(restore_window(false, 1), c.result);
        EXPECT_EQ(layout(), c.layout);
        EXPECT_EQ(t.last_message(), c.message);
    }
}

// The point line goes to the row asked for, counted from either end.
TEST(Windows, RedrawDisplayPutsThePointLineOnTheRowAskedFor) {
    const struct {
        bool f;
        int n;
        int point_row;  // after the update
    } cases[] = {{true, 1, 0}, {true, 5, 4}, {true, -1, 21}, {true, -3, 19}, {false, 1, 11},
                 {true, 99999, 21}, {true, -99999, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n));
        TestEditor t;
        t.set_text(numbered_lines(100));
        t.type("^U 49 ^N");
        update(false);
        redraw_display(c.f, c.n);
        update(false);
        EXPECT_EQ(point_row_in_window() - 1, c.point_row);
        EXPECT_EQ(t.terminal().cursor_row(), c.point_row);
    }
}

}  // namespace
