// Display columns: what vertical motion, the position report, $curcol and
// the display all count.
#include <gtest/gtest.h>

#include "core/editor.h"
#include "edit/editing.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/window.h"

namespace {

struct ColumnCase {
    const char* name;
    const char* text;  // one line
    int hardtab;
    bool disphigh;
    int offset;
    int column;
};

class OffsetColumn : public testing::TestWithParam<ColumnCase> {};

TEST_P(OffsetColumn, Counts) {
    const ColumnCase& c = GetParam();
    TestEditor t;
    t.set_text(c.text);
    ed->edit.hardtab = c.hardtab;
    ed->display.disphigh = c.disphigh;
    EXPECT_EQ(offset_column(curbp()->header_line->next, c.offset), c.column);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, OffsetColumn,
    testing::Values(ColumnCase{"plain", "abc\n", 8, false, 3, 3},
                    ColumnCase{"tab_to_the_next_stop", "ab\tc\n", 8, false, 3, 8},
                    ColumnCase{"tab_at_a_stop_is_a_whole_width", "\t\tc\n", 8, false, 2, 16},
                    ColumnCase{"other_tab_width", "a\tb\n", 4, false, 2, 4},
                    ColumnCase{"tab_without_a_width_is_two", "a\tb\n", 0, false, 2, 3},
                    ColumnCase{"control_character_is_two", "a\x01" "b\n", 8, false, 2, 3},
                    ColumnCase{"delete_is_two", "\x7f" "b\n", 8, false, 1, 2},
                    ColumnCase{"high_character_is_one", "\xe9x\n", 8, false, 1, 1},
                    ColumnCase{"high_character_shown_high_is_three", "\xe9x\n", 8, true, 1, 3},
                    ColumnCase{"high_control_shown_high_is_four", "\x81x\n", 8, true, 1, 4},
                    // Bytes 128 to 159 are eight-bit controls: shown as "^!^X" always.
                    ColumnCase{"eight_bit_control_is_four", "\x9bx\n", 8, false, 1, 4},
                    ColumnCase{"eight_bit_tab_is_four", "\x89x\n", 8, false, 1, 4},
                    ColumnCase{"first_byte_after_them_is_one", "\xa0x\n", 8, false, 1, 1}),
    [](const testing::TestParamInfo<ColumnCase>& i) { return std::string(i.param.name); });

TEST(Columns, CurrentColumnLeadingOnlyStopsAtTheText) {
    TestEditor t;
    t.set_text("  \tab|c\n");
    EXPECT_EQ(current_column(false), 10);
    EXPECT_EQ(current_column(true), 8);
    t.set_text(" |  x\n");
    EXPECT_EQ(current_column(true), 1);
}

TEST(Columns, MoveToColumn) {
    const struct {
        const char* text;
        int column;
        int offset;
        int status;
    } cases[] = {
        {"abcdef\n", 3, 3, TRUE},
        {"abcdef\n", 0, 0, TRUE},
        {"ab\tcd\n", 5, 3, TRUE},   // inside the tab: the offset after it
        {"ab\tcd\n", 8, 3, TRUE},
        {"ab\tcd\n", 9, 4, TRUE},
        {"abc\n", 7, 3, FALSE},     // short line: its end, not reached
        {"", 2, 0, FALSE},          // the end of the buffer
    };
    for (const auto& c : cases) {
        TestEditor t;
        t.set_text(std::string("|") + c.text);
        curwp()->pos.dot_offset = 1;
        if (curwp()->pos.dot_offset > curwp()->pos.dot_line->used) curwp()->pos.dot_offset = 0;
        EXPECT_EQ(move_to_column(c.column), c.status) << c.text << " column " << c.column;
        EXPECT_EQ(curwp()->pos.dot_offset, c.offset) << c.text << " column " << c.column;
    }
}

// The offset line motion puts the point at for a goal column, in both text
// modes: in UTF-8 mode a character is as wide as it is drawn, and the point
// lands on a character's first byte, after any combining mark.
TEST(Columns, GoalOffsetInBothModes) {
    const struct {
        const char* text;
        int goal;
        int latin1;
        int utf8;
    } cases[] = {
        {"\xe4\xb8\xad\xe6\x96\x87\n", 2, 2, 3},  // the left half of the second wide character
        {"\xe4\xb8\xad\xe6\x96\x87\n", 1, 1, 0},  // the right half of the first
        {"e\xcc\x81x\n", 1, 1, 3},                // past the mark, onto the x
        {"\xe9x\n", 2, 2, 0},                      // a stray byte is three columns, "^!i"
        {"\xc2\x85x\n", 3, 1, 0},                  // U+0085 is four, "^!^E"
    };
    for (const auto& c : cases) {
        for (bool utf8 : {false, true}) {
            TestEditor t;
            if (utf8) t.use_utf8();
            t.set_text(c.text);
            ed->motion.goal_column = c.goal;
            EXPECT_EQ(goal_offset(curbp()->header_line->next), utf8 ? c.utf8 : c.latin1)
                << (utf8 ? "UTF-8 " : "Latin-1 ") << c.text << " goal " << c.goal;
        }
    }
}

TEST(Columns, LineNumbers) {
    TestEditor t;
    t.set_text("a\nb\nc\n");
    Buffer* bp = curbp();
    Line* header = bp->header_line;
    EXPECT_EQ(line_number(bp, header->next), 1);
    EXPECT_EQ(line_number(bp, header->next->next->next), 3);
    EXPECT_EQ(line_number(bp, header), 4);
    t.set_text("");
    EXPECT_EQ(line_number(bp, header), 1);
}

}  // namespace
