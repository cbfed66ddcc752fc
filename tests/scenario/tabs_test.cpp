// handle-tab's neighbours: tabs to spaces and back, and trimming, on the
// lines of the region or on a counted run of lines.
#include "core/editor.h"
#include "scenario.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

struct Row {
    Scenario s;
    int hardtab = 8;
};

std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.s.name; }

class LineTabs : public testing::TestWithParam<Row> {};

TEST_P(LineTabs, Run) {
    const Row& r = GetParam();
    run_scenario(r.s, [&](TestEditor&) { ed->edit.hardtab = r.hardtab; });
}

INSTANTIATE_TEST_SUITE_P(
    Detab, LineTabs,
    testing::Values(
        Row{{"region_lines", "|\tx\nab\tc\n", "M-. ^N ^N ^X^D", "        x\nab      c\n|", nullptr}},
        Row{{"region_in_the_other_order", "\tx\nab\tc\n|", "M-. M-< ^X^D", "        x\nab      c\n|", nullptr}},
        Row{{"region_end_at_a_line_start_leaves_that_line", "|\tx\n\ty\n", "M-. ^N ^X^D", "        x\n|\ty\n",
             nullptr}},
        Row{{"counted_lines_down", "|\tx\n\ty\n\tz\n", "^U 2 ^X^D", "        x\n        y\n|\tz\n", nullptr}},
        Row{{"counted_lines_up", "\tx\n\ty\n|\tz\n", "^U - 2 ^X^D", "|\tx\n        y\n        z\n", nullptr}},
        Row{{"count_beyond_the_buffer", "|\tx\n", "^U 5 ^X^D", "        x\n|", nullptr}},
        Row{{"tab_stops_by_offset", "|a\tb\tc\n", "^U 1 ^X^D", "a   b   c\n|", nullptr}, 4},
        Row{{"no_tab_width_refuses", "|\tx\n", "^U 1 ^X^D", "|\tx\n", nullptr}, 0},
        Row{{"no_region_is_reported", "\t|x\n", "^X^D", "|\tx\n", "No mark set in this window"}}),
    [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.s.name); });

INSTANTIATE_TEST_SUITE_P(
    Entab, LineTabs,
    testing::Values(
        Row{{"eight_spaces_make_a_tab", "|        text\n", "^U 1 ^X^E", "\ttext\n|", nullptr}},
        Row{{"two_stops", "|                x\n", "^U 1 ^X^E", "\t\tx\n|", nullptr}},
        Row{{"spaces_then_a_tab", "|  \t  x\n", "^U 1 ^X^E", "\t  x\n|", nullptr}},
        Row{{"run_after_text_up_to_a_stop", "|abc     x\n", "^U 1 ^X^E", "abc\tx\n|", nullptr}},
        Row{{"one_blank_before_a_stop_stays", "|abcdefg x\n", "^U 1 ^X^E", "abcdefg x\n|", nullptr}},
        Row{{"run_short_of_a_stop_stays", "|ab    x\n", "^U 1 ^X^E", "ab    x\n|", nullptr}},
        Row{{"run_reaching_a_stop_at_the_line_end_stays", "|a       \n", "^U 1 ^X^E", "a       \n|", nullptr}},
        Row{{"trailing_tab_is_expanded", "|a\t\n", "^U 1 ^X^E", "a       \n|", nullptr}},
        Row{{"tab_width_four", "|    x   y\n", "^U 1 ^X^E", "\tx\ty\n|", nullptr}, 4},
        Row{{"region_lines", "|        a\n        b\n", "M-. M-> ^X^E", "\ta\n\tb\n|", nullptr}},
        Row{{"no_tab_width_refuses", "|        x\n", "^U 1 ^X^E", "|        x\n", nullptr}, 0}),
    [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.s.name); });

INSTANTIATE_TEST_SUITE_P(
    Trim, LineTabs,
    testing::Values(
        Row{{"region_lines", "|ab  \ncd\t \n", "M-. M-> ^X^T", "ab\ncd\n|", nullptr}},
        Row{{"never_left_of_the_point", "ab  |  \n", "^U 1 ^X^T", "ab  \n|", nullptr}},
        // Later lines are trimmed from the offset the line motion chose.
        Row{{"later_lines_from_the_goal_column", "ab|  \nc     \n", "^U 2 ^X^T", "ab\nc \n|", nullptr}},
        Row{{"nothing_to_trim", "|ab\n", "^U 1 ^X^T", "ab\n|", nullptr}},
        Row{{"blank_line_becomes_empty", "| \t \nx\n", "^U 1 ^X^T", "\n|x\n", nullptr}}),
    [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.s.name); });

TEST(LineTabs, TrimMovesPositionsPastTheNewEnd) {
    TestEditor t;
    t.set_text("|ab   \n");
    Window* wp = curwp();
    wp->mark_line[3] = wp->dot_line;
    wp->mark_offset[3] = 5;
    t.type("^U 1 ^X^T");
    EXPECT_EQ(t.text(), "ab\n");
    EXPECT_EQ(wp->mark_offset[3], 2);
}

TEST(LineTabs, RefusedInViewMode) {
    for (const char* keys : {"^U 1 ^X^D", "^U 1 ^X^E", "^U 1 ^X^T"}) {
        TestEditor t;
        t.set_text("|\tx  \n");
        curbp()->modes |= Mode::view;
        t.type(keys);
        EXPECT_EQ(t.text(), "\tx  \n") << keys;
        EXPECT_EQ(t.last_message(), "[Key illegal in VIEW mode]") << keys;
        EXPECT_EQ(curbp()->flags & BufferFlag::changed, 0) << keys;
    }
}

}  // namespace
