// handle-tab's neighbours: tabs to spaces and back, and trimming, on the
// lines of the region or on a counted run of lines.
#include <string>

#include "core/editor.h"
#include "edit/tabs.h"
#include "scenario.h"
#include "term/memory.h"
#include "text/line.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

void tab_width_four() { ed->edit.hardtab = 4; }
void no_tab_width() { ed->edit.hardtab = 0; }

class LineTabs : public testing::TestWithParam<Scenario> {};

TEST_P(LineTabs, Run) { run_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Detab, LineTabs,
    testing::Values(
        Scenario{"region_lines", "|\tx\nab\tc\n", "M-. ^N ^N ^X^D", "        x\nab      c\n|", nullptr},
        Scenario{"region_in_the_other_order", "\tx\nab\tc\n|", "M-. M-< ^X^D", "        x\nab      c\n|", nullptr},
        Scenario{"region_end_at_a_line_start_leaves_that_line", "|\tx\n\ty\n", "M-. ^N ^X^D", "        x\n|\ty\n",
                 nullptr},
        Scenario{"counted_lines_down", "|\tx\n\ty\n\tz\n", "^U 2 ^X^D", "        x\n        y\n|\tz\n", nullptr},
        Scenario{"counted_lines_up", "\tx\n\ty\n|\tz\n", "^U - 2 ^X^D", "|\tx\n        y\n        z\n", nullptr},
        Scenario{"count_beyond_the_buffer", "|\tx\n", "^U 5 ^X^D", "        x\n|", nullptr},
        Scenario{"tab_stops_by_offset", "|a\tb\tc\n", "^U 1 ^X^D", "a   b   c\n|", nullptr, tab_width_four},
        Scenario{"no_tab_width_refuses", "|\tx\n", "^U 1 ^X^D", "|\tx\n", nullptr, no_tab_width},
        Scenario{"no_region_is_reported", "\t|x\n", "^X^D", "|\tx\n", "No mark set in this window"}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Entab, LineTabs,
    testing::Values(
        Scenario{"eight_spaces_make_a_tab", "|        text\n", "^U 1 ^X^E", "\ttext\n|", nullptr},
        Scenario{"two_stops", "|                x\n", "^U 1 ^X^E", "\t\tx\n|", nullptr},
        Scenario{"spaces_then_a_tab", "|  \t  x\n", "^U 1 ^X^E", "\t  x\n|", nullptr},
        Scenario{"run_after_text_up_to_a_stop", "|abc     x\n", "^U 1 ^X^E", "abc\tx\n|", nullptr},
        Scenario{"one_blank_before_a_stop_stays", "|abcdefg x\n", "^U 1 ^X^E", "abcdefg x\n|", nullptr},
        Scenario{"run_short_of_a_stop_stays", "|ab    x\n", "^U 1 ^X^E", "ab    x\n|", nullptr},
        Scenario{"run_reaching_a_stop_at_the_line_end_stays", "|a       \n", "^U 1 ^X^E", "a       \n|", nullptr},
        Scenario{"trailing_tab_is_expanded", "|a\t\n", "^U 1 ^X^E", "a       \n|", nullptr},
        Scenario{"tab_width_four", "|    x   y\n", "^U 1 ^X^E", "\tx\ty\n|", nullptr, tab_width_four},
        // After a run became a tab the offsets run behind the columns: a
        // later tab still ends at its stop on the screen.
        Scenario{"tab_after_a_replaced_run_keeps_its_column", "|        a\tb\n", "^U 1 ^X^E", "\ta\tb\n|", nullptr},
        Scenario{"expanded_tab_in_a_run_after_a_replaced_run", "|        ab  \t c\n", "^U 1 ^X^E", "\tab\t c\n|",
                 nullptr},
        Scenario{"region_lines", "|        a\n        b\n", "M-. M-> ^X^E", "\ta\n\tb\n|", nullptr},
        Scenario{"no_tab_width_refuses", "|        x\n", "^U 1 ^X^E", "|        x\n", nullptr, no_tab_width}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Trim, LineTabs,
    testing::Values(
        Scenario{"region_lines", "|ab  \ncd\t \n", "M-. M-> ^X^T", "ab\ncd\n|", nullptr},
        Scenario{"never_left_of_the_point", "ab  |  \n", "^U 1 ^X^T", "ab  \n|", nullptr},
        // Later lines are trimmed from the offset the line motion chose.
        Scenario{"later_lines_from_the_goal_column", "ab|  \nc     \n", "^U 2 ^X^T", "ab\nc \n|", nullptr},
        Scenario{"nothing_to_trim", "|ab\n", "^U 1 ^X^T", "ab\n|", nullptr},
        Scenario{"blank_line_becomes_empty", "| \t \nx\n", "^U 1 ^X^T", "\n|x\n", nullptr}),
    scenario_name);

TEST(LineTabs, TrimMovesPositionsPastTheNewEnd) {
    TestEditor t;
    t.set_text("|ab   \n");
    Window* wp = curwp();
    wp->pos.mark_line[3] = wp->pos.dot_line;
    wp->pos.mark_offset[3] = 5;
    t.type("^U 1 ^X^T");
    EXPECT_EQ(t.text(), "ab\n");
    EXPECT_EQ(wp->pos.mark_offset[3], 2);
}

// A position just after a tab stays in front of the same character when
// the tab becomes spaces; one on the tab stays at the start of the spaces.
TEST(LineTabs, PositionsAroundAnExpandedTabKeepTheirCharacter) {
    const struct {
        const char* name;
        int (*command)(bool, int);
        const char* text;
        int tab;  // offset of the tab
        const char* expect;
        int after;  // where the position after the tab ends
    } cases[] = {
        {"detab", detab_region, "a\tx", 1, "a       x\n", 8},
        {"entab_one_space", entab_region, "abcdefg\tx", 7, "abcdefg x\n", 8},
    };
    for (const auto& c : cases) {
        TestEditor t;
        t.set_text(std::string("|") + c.text + "\n");
        Window* wp = curwp();
        wp->pos.mark_line[1] = wp->pos.mark_line[2] = wp->pos.dot_line;
        wp->pos.mark_offset[1] = static_cast<int16_t>(c.tab);
        wp->pos.mark_offset[2] = static_cast<int16_t>(c.tab + 1);
        ASSERT_EQ(c.command(true, 1), TRUE) << c.name;
        EXPECT_EQ(t.text(), c.expect) << c.name;
        EXPECT_EQ(wp->pos.mark_offset[1], c.tab) << c.name;
        EXPECT_EQ(wp->pos.mark_offset[2], c.after) << c.name;
    }
}

// A tab whose spaces do not fit in a line stays a tab, and the line stays
// as it was; one whose spaces just fill the line is expanded.
TEST(LineTabs, TabsNearTheLineLimit) {
    const struct {
        const char* name;
        int (*command)(bool, int);
        int before, after;  // characters around the tab
        bool fits;
    } cases[] = {
        {"detab_past_the_limit", detab_region, 0, kMaxLineLength - 1, false},
        {"detab_up_to_the_limit", detab_region, 0, kMaxLineLength - 8, true},
        {"detab_mid_line_past_the_limit", detab_region, 16000, kMaxLineLength - 16001, false},
        {"entab_past_the_limit", entab_region, 5, kMaxLineLength - 6, false},
        // One space for the tab: the full line stays full.
        {"entab_a_full_line", entab_region, 7, kMaxLineLength - 8, true},
    };
    for (const auto& c : cases) {
        TestEditor t;
        std::string head(static_cast<size_t>(c.before), 'a');
        std::string tail(static_cast<size_t>(c.after), 'b');
        std::string line = head + "\t" + tail;
        t.set_text("|" + line + "\n");
        int status = c.command(true, 1);
        std::string expanded = head + std::string(static_cast<size_t>(8 - c.before % 8), ' ') + tail;
        EXPECT_EQ(status, c.fits ? TRUE : FALSE) << c.name;
        EXPECT_TRUE(t.text() == (c.fits ? expanded : line) + "\n") << c.name;
        if (!c.fits) {
            EXPECT_EQ(t.last_message(), "%Line too long") << c.name;
        }
    }
}

TEST(LineTabs, TabStaysWhenItsSpacesFindNoMemory) {
    for (auto command : {detab_region, entab_region}) {
        TestEditor t;
        t.set_text("|a\tb\n");  // a line made to its size: the spaces need a new one
        fail_allocation_after(1, true);
        int status = command(true, 1);
        fail_allocation_after(0);
        EXPECT_EQ(status, FALSE);
        EXPECT_EQ(t.text(), "a\tb\n");
    }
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
