// The mouse commands on a 24-row, 80-column terminal: one window of 22 text
// rows, its mode line on row 22, the message line on row 23. Mouse events go
// in as the terminal reports them (ESC [ < button ; column ; row M or m,
// counted from 1) and through the editor's own sequence reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/editor.h"
#include "input/key_input.h"
#include "scenario.h"
#include "term/key_queue.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/mouse.h"
#include "window/mouse_commands.h"
#include "window/screen.h"
#include "window/window.h"
#include "window/window_commands.h"

namespace {

// What the default bindings name, bound to the functions themselves.
void bind_mouse_commands() {
    bind_key(Key::mouse | 'a', mouse_move_down, nullptr);
    bind_key(Key::mouse | 'b', mouse_move_up, nullptr);
    bind_key(Key::mouse | 'e', mouse_region_down, nullptr);
    bind_key(Key::mouse | 'f', mouse_region_up, nullptr);
    bind_key(Key::mouse | 'm', mouse_move, nullptr);
    bind_key(Key::mouse | '1', mouse_resize_screen, nullptr);
}

std::string report(int button, int row, int col, char final) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + final;
}

// Types keys in key-name notation, where a token of the form Xk@row,col is
// a mouse event at that (0-based) screen position: X is L (move button), R
// (region button) or S (region button with shift), k is d (press), u
// (release) or m (motion with the button held).
void type_with_mouse(TestEditor& t, const std::string& keys) {
    size_t start = 0;
    while (start < keys.size()) {
        size_t end = keys.find(' ', start);
        if (end == std::string::npos) end = keys.size();
        std::string token = keys.substr(start, end - start);
        start = end + 1;
        if (token.empty()) continue;
        size_t at = token.find('@');
        if (token.size() >= 4 && at == 2 && std::string("LRS").find(token[0]) != std::string::npos) {
            int button = token[0] == 'L' ? 0 : token[0] == 'R' ? 2 : 6;
            if (token[1] == 'm') button |= 32;
            int row = std::stoi(token.substr(3));
            int col = std::stoi(token.substr(token.find(',') + 1));
            for (char c : report(button, row, col, token[1] == 'u' ? 'm' : 'M'))
                t.terminal().push_input(static_cast<unsigned char>(c));
        } else {
            t.push_keys(token);
        }
    }
    t.type("");
}

void run_mouse_scenario(const Scenario& s) {
    TestEditor t;
    t.set_text(s.start);
    bind_mouse_commands();
    if (s.setup != nullptr) s.setup();
    type_with_mouse(t, s.keys);
    EXPECT_EQ(t.text_with_point(), s.expect) << "keys: " << s.keys;
    if (s.message != nullptr) {
        EXPECT_EQ(t.last_message(), s.message) << "keys: " << s.keys;
    }
    EXPECT_FALSE(t.terminal().ran_dry());
}

void tab_width_4() { ed->edit.hardtab = 4; }
void disphigh() { ed->display.disphigh = true; }
void no_mode_lines() { ed->windows.modeflag = false; }

class MouseKeys : public testing::TestWithParam<Scenario> {};

TEST_P(MouseKeys, Row) { run_mouse_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Click, MouseKeys,
    testing::Values(
        Scenario{"click_moves_the_point", "|one\ntwo\nthree\n", "Ld@1,2 Lu@1,2", "one\ntw|o\nthree\n", nullptr},
        Scenario{"click_past_the_line_end_goes_to_its_end", "|one\ntwo\n", "Ld@0,40 Lu@0,40", "one|\ntwo\n", nullptr},
        Scenario{"click_below_the_last_line_goes_to_the_end", "|one\ntwo\n", "Ld@2,5", "one\ntwo\n|", nullptr},
        Scenario{"click_further_down_changes_nothing", "o|ne\ntwo\n", "Ld@5,0", "o|ne\ntwo\n", nullptr},
        Scenario{"click_on_the_mode_line_moves_no_point", "o|ne\n", "Ld@22,3", "o|ne\n", nullptr},
        Scenario{"click_on_the_message_line_hits_no_window", "o|ne\n", "Ld@23,3", "o|ne\n", nullptr},
        // A tab reaches to the next tab stop; the click lands on the tab
        // until its last column.
        Scenario{"click_inside_a_tab", "|\tx\n", "Ld@0,7", "|\tx\n", nullptr},
        Scenario{"click_after_a_tab", "|\tx\n", "Ld@0,8", "\t|x\n", nullptr},
        Scenario{"tab_stops_follow_hardtab", "|\tx\n", "Ld@0,4", "\t|x\n", nullptr, tab_width_4},
        // A control character shows as two columns, ^A.
        Scenario{"control_character_is_two_columns", "|a\x01" "b\n", "Ld@0,2", "a|\x01" "b\n", nullptr},
        Scenario{"after_a_control_character", "|a\x01" "b\n", "Ld@0,3", "a\x01|b\n", nullptr},
        // With $disphigh a high byte shows as ~ and the byte 128 lower.
        Scenario{"high_byte_is_one_column", "|\xe9x\n", "Ld@0,1", "\xe9|x\n", nullptr},
        Scenario{"high_byte_with_disphigh", "|\xe9x\n", "Ld@0,2", "|\xe9x\n", nullptr, disphigh},
        Scenario{"high_byte_with_disphigh_then_after", "|\xe9x\n", "Ld@0,3", "\xe9|x\n", nullptr, disphigh},
        // An eight-bit control shows as "^!^[" with or without $disphigh:
        // a click lands where it is drawn.
        Scenario{"eight_bit_control_is_four_columns", "|\x9bx\n", "Ld@0,3", "|\x9bx\n", nullptr},
        Scenario{"after_an_eight_bit_control", "|\x9bx\n", "Ld@0,4", "\x9b|x\n", nullptr},
        // Without mode lines the mode line's row holds a text row.
        Scenario{"without_mode_lines_the_last_row_holds_text", "|" "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n"
                 "17\n18\n19\n20\n21\n22\n23\n24\n", "Ld@22,1", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n"
                 "17\n18\n19\n20\n21\n22\n2|3\n24\n", nullptr, no_mode_lines}),
    scenario_name);

// Clicks in both text modes: in UTF-8 mode the column names the whole
// character drawn there, however many cells and bytes it takes.
class MouseKeysBothModes : public testing::TestWithParam<TwoModeScenario> {};

TEST_P(MouseKeysBothModes, Row) {
    const TwoModeScenario& s = GetParam();
    for (bool utf8 : {false, true}) {
        TestEditor t;
        if (utf8) t.use_utf8();
        t.set_text(s.start);
        bind_mouse_commands();
        if (s.setup != nullptr) s.setup();
        type_with_mouse(t, s.keys);
        EXPECT_EQ(t.text_with_point(), utf8 ? s.utf8 : s.latin1) << (utf8 ? "UTF-8" : "Latin-1") << ", keys: " << s.keys;
        EXPECT_FALSE(t.terminal().ran_dry());
    }
}

void scrolled_by_3() { curwp()->pos.first_col = 3; }

INSTANTIATE_TEST_SUITE_P(
    Characters, MouseKeysBothModes,
    testing::Values(
        // "中" is one character of two cells in UTF-8 mode, three bytes of
        // one cell each otherwise.
        TwoModeScenario{"click_on_the_left_half_of_a_wide_character", "|ab\xe4\xb8\xad" "cd\n", "Ld@0,2",
                        "ab|\xe4\xb8\xad" "cd\n", "ab|\xe4\xb8\xad" "cd\n"},
        TwoModeScenario{"click_on_the_right_half_of_a_wide_character", "|ab\xe4\xb8\xad" "cd\n", "Ld@0,3",
                        "ab\xe4|\xb8\xad" "cd\n", "ab|\xe4\xb8\xad" "cd\n"},
        TwoModeScenario{"click_after_a_wide_character", "|ab\xe4\xb8\xad" "cd\n", "Ld@0,4",
                        "ab\xe4\xb8|\xad" "cd\n", "ab\xe4\xb8\xad|cd\n"},
        TwoModeScenario{"click_in_a_scrolled_window", "ab\xe4\xb8\xad" "cd|\n", "Ld@0,0",
                        "ab\xe4|\xb8\xad" "cd\n", "ab|\xe4\xb8\xad" "cd\n", scrolled_by_3},
        // A combining mark has no cell of its own: the next cell is the
        // character after it.
        TwoModeScenario{"click_after_a_combining_mark", "|e\xcc\x81x\n", "Ld@0,1", "e|\xcc\x81x\n",
                        "e\xcc\x81|x\n"},
        // A stray byte is drawn escaped, three cells wide.
        TwoModeScenario{"click_on_an_escaped_stray_byte", "|\xe9x\n", "Ld@0,2", "\xe9x|\n", "|\xe9x\n"}),
    two_mode_name);

INSTANTIATE_TEST_SUITE_P(
    Region, MouseKeys,
    testing::Values(
        // Pressed at one spot and released at another: the region between
        // goes to the kill ring, the point stays at the release.
        Scenario{"drag_copies_the_region", "x\n|one two three\n", "Rd@1,4 Ru@1,7", "x\none two| three\n",
                 "[region copied]"},
        Scenario{"what_a_drag_copied_yanks_back", "x\n|one two three\n", "Rd@1,4 Ru@1,7 ^E ^Y",
                 "x\none two threetwo|\n", nullptr},
        // A click (press and release on one spot) pastes the last kill there.
        Scenario{"click_pastes_the_last_kill", "|abc def\n", "M-D Rd@0,3 Ru@0,3", "defabc |\n", nullptr},
        // Pressing there once more kills the region, as a new kill: the
        // yank after it brings back that text alone.
        Scenario{"third_click_kills_the_region", "|abc def\n", "M-D Rd@0,3 Ru@0,3 ^E M-. Rd@0,3", "def|\n", nullptr},
        Scenario{"third_click_starts_a_new_kill", "|abc def\n", "M-D Rd@0,3 Ru@0,3 ^E M-. Rd@0,3 ^Y", "defabc |\n",
                 nullptr},
        // A press elsewhere starts a new series: it only sets the mark.
        Scenario{"press_elsewhere_after_a_click_sets_the_mark", "|abc def\n", "M-D Rd@0,3 Ru@0,3 Rd@0,1",
                 "d|efabc \n", "[Mark 0 set]"},
        Scenario{"press_on_another_row_after_a_click_sets_the_mark", "|abc def\nxyz\n", "M-D Rd@0,3 Ru@0,3 Rd@1,3",
                 "defabc \nxyz|\n", "[Mark 0 set]"},
        Scenario{"press_below_the_text_sets_the_mark_at_the_end", "|ab\n", "Rd@1,0 ^A ^X^X", "ab\n|", nullptr}),
    scenario_name);

// The windows top to bottom as "first row+rows", the current one marked "*".
std::string layout() {
    std::string s;
    for (Window* w = first_window(); w != nullptr; w = w->next) {
        if (!s.empty()) s += " ";
        s += std::to_string(w->top_row) + "+" + std::to_string(w->rows);
        if (w == curwp()) s += "*";
    }
    return s;
}

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

struct DragCase {
    const char* name;
    const char* keys;
    const char* layout;
    int top_first_col;  // the top window's horizontal scroll afterwards
    int top_line;       // the number of the top window's first line afterwards
};

std::ostream& operator<<(std::ostream& os, const DragCase& c) { return os << c.name; }

class MouseDrags : public testing::TestWithParam<DragCase> {};

// Two windows after ^X2: rows 0..9 with the mode line on 10, rows 11..21
// with the mode line on 22, the upper one current.
TEST_P(MouseDrags, Layout) {
    const DragCase& c = GetParam();
    TestEditor t;
    t.set_text("|" + numbered_lines(60));
    bind_mouse_commands();
    t.type("^X2");
    ASSERT_EQ(layout(), "0+10* 11+11");
    type_with_mouse(t, c.keys);
    EXPECT_EQ(layout(), c.layout);
    Window* top = first_window();
    EXPECT_EQ(top->pos.first_col, c.top_first_col);
    EXPECT_EQ(std::string(top->top_line->text(), top->top_line->used), "line " + std::to_string(c.top_line));
}

void diagonal() { ed->variables.diagflag = true; }

INSTANTIATE_TEST_SUITE_P(
    ModeLine, MouseDrags,
    testing::Values(
        DragCase{"drag_down_two_rows_grows_the_window_above", "Ld@10,5 Lu@12,5", "0+12* 13+9", 0, 1},
        DragCase{"drag_up_two_rows_shrinks_it", "Ld@10,5 Lu@8,5", "0+8* 9+13", 0, 1},
        DragCase{"drag_past_the_window_below_does_nothing", "Ld@10,5 Lu@23,5", "0+10* 11+11", 0, 1},
        DragCase{"purely_sideways_drag_scrolls_it", "Ld@10,10 Lu@10,4", "0+10* 11+11", 6, 1},
        DragCase{"sideways_drag_back_stops_at_column_0", "Ld@10,4 Lu@10,10", "0+10* 11+11", 0, 1},
        DragCase{"diagonal_drag_only_resizes", "Ld@10,10 Lu@11,4", "0+11* 12+10", 0, 1},
        DragCase{"bottom_mode_line_cannot_be_dragged", "Ld@22,5 Lu@20,5", "0+10 11+11*", 0, 1},
        // Text dragged up by three rows: the window shows three lines further on.
        DragCase{"dragging_text_scrolls_it", "Ld@5,5 Lu@2,5", "0+10* 11+11", 0, 4},
        DragCase{"dragging_text_into_another_window_does_nothing", "Ld@5,5 Lu@14,5", "0+10* 11+11", 0, 1}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(MouseDiagonal, DiagonalDragScrollsSidewaysWhenDiagflagIsOn) {
    TestEditor t;
    t.set_text("|" + numbered_lines(60));
    bind_mouse_commands();
    diagonal();
    t.type("^X2");
    type_with_mouse(t, "Ld@10,10 Lu@11,4");
    EXPECT_EQ(layout(), "0+11* 12+10");
    EXPECT_EQ(first_window()->pos.first_col, 6);
}

std::string top_line_of(const Window* wp) { return std::string(wp->top_line->text(), wp->top_line->used); }

// The wheel scrolls the window under the pointer by three lines a notch;
// the current window stays current. A wheel over no window does nothing.
TEST(MouseWheel, ScrollsTheWindowUnderThePointer) {
    TestEditor t;
    t.set_text("|" + numbered_lines(60));
    t.type("^X2");
    Window* top = first_window();
    Window* bottom = top->next;
    for (char c : report(65, 15, 3, 'M') + report(65, 15, 3, 'M')) t.terminal().push_input(static_cast<unsigned char>(c));
    t.type("");
    EXPECT_EQ(top_line_of(bottom), "line 7");
    EXPECT_EQ(top_line_of(top), "line 1");
    EXPECT_EQ(curwp(), top);
    for (char c : report(64, 15, 3, 'M') + report(64, 30, 3, 'M')) t.terminal().push_input(static_cast<unsigned char>(c));
    t.type("");
    EXPECT_EQ(top_line_of(bottom), "line 4");
    EXPECT_EQ(top_line_of(top), "line 1");
}

TEST(MouseHighlight, MotionMovesTheSecondHighlightMark) {
    TestEditor t;
    t.set_text("|one two\nthree\n");
    bind_mouse_commands();
    type_with_mouse(t, "Rd@0,1 Rm@1,3");
    const Positions& pos = curwp()->pos;
    ASSERT_NE(pos.mark_line[10], nullptr);
    EXPECT_EQ(pos.mark_offset[10], 1);
    ASSERT_NE(pos.mark_line[11], nullptr);
    EXPECT_EQ(std::string(pos.mark_line[11]->text(), pos.mark_line[11]->used), "three");
    EXPECT_EQ(pos.mark_offset[11], 3);
    EXPECT_EQ(t.text_with_point(), "o|ne two\nthree\n");  // the point stays at the press
}

TEST(MouseHighlight, MotionWithHilightOutOfRangeDoesNothing) {
    TestEditor t;
    t.set_text("|one two\nthree\n");
    bind_mouse_commands();
    ed->display.hilight = 15;
    type_with_mouse(t, "Rd@0,1 Rm@1,3");
    EXPECT_EQ(curwp()->pos.mark_line[15], nullptr);
    ed->mouse.last_mouse_action = 2;
    EXPECT_EQ(mouse_move(false, 1), TRUE);
    EXPECT_EQ(curwp()->pos.mark_line[15], nullptr);
}

TEST(MouseHighlight, MotionAfterAPressOnAModeLineFails) {
    TestEditor t;
    t.set_text("|one\n");
    bind_mouse_commands();
    type_with_mouse(t, "Rd@22,1");
    ed->input.xpos = 1, ed->input.ypos = 0;
    EXPECT_EQ(mouse_move(false, 1), FALSE);
    EXPECT_EQ(curwp()->pos.mark_line[11], nullptr);
}

std::vector<std::string> screen_names() {
    std::vector<std::string> names;
    for (Screen* sp = first_screen(); sp != nullptr; sp = sp->next) names.emplace_back(sp->name);
    return names;
}

TEST(MouseScreens, TopLeftPressesMakeNumberedScreensSkippingNamesInUse) {
    TestEditor t;
    t.set_text("|one\n");
    bind_mouse_commands();
    type_with_mouse(t, "Rd@0,0");
    EXPECT_EQ(screen_names(), (std::vector<std::string>{"SCREEN0", "MAIN"}));
    // SCREEN1 made by hand: the next press skips it.
    ASSERT_NE(create_screen("SCREEN1", curbp()), nullptr);
    type_with_mouse(t, "Rd@0,0");
    EXPECT_EQ(screen_names()[0], "SCREEN2");
    EXPECT_EQ(ed->mouse.new_screen_counter, 3);
}

TEST(MouseScreens, ClickOnTheMessageLineWithOneScreenLeaves) {
    TestEditor t;
    t.set_text("|one\n");
    bind_mouse_commands();
    type_with_mouse(t, "Rd@23,5 Ru@23,5");
    EXPECT_TRUE(ed->core.exit_requested);
}

TEST(MouseScreens, ClickOnTheMessageLineWithSeveralDeletesTheCurrentOne) {
    TestEditor t;
    t.set_text("|one\n");
    bind_mouse_commands();
    type_with_mouse(t, "Rd@0,0");
    ASSERT_EQ(screen_names().size(), 2u);
    type_with_mouse(t, "Rd@23,5 Ru@23,5");
    EXPECT_FALSE(ed->core.exit_requested);
    EXPECT_EQ(screen_names(), std::vector<std::string>{"MAIN"});
}

TEST(MouseScreens, ReleaseOnTheModeLineAfterAPressThereDeletesTheWindow) {
    TestEditor t;
    t.set_text("|" + numbered_lines(30));
    bind_mouse_commands();
    t.type("^X2");
    type_with_mouse(t, "Rd@10,3 Ru@10,3");
    EXPECT_EQ(window_count_on_screen(), 1);
}

TEST(MouseScreens, ResizeReportMakesTheScreenThatSize) {
    TestEditor t;
    t.set_text("|one\n");
    bind_mouse_commands();
    ed->input.xpos = 59, ed->input.ypos = 19;
    EXPECT_EQ(mouse_resize_screen(false, 1), TRUE);
    EXPECT_EQ(term().cols, 60);
    EXPECT_EQ(term().last_row, 19);
}

TEST(MouseScreens, DragFromTheBottomRightCornerResizesTheScreen) {
    TestEditor t;
    t.set_text("|one\n");
    bind_mouse_commands();
    type_with_mouse(t, "Ld@23,79 Lu@15,49");
    EXPECT_EQ(term().cols, 50);
    EXPECT_EQ(term().last_row, 15);
}

// What the sequence reader makes of a report: the key, and the position
// left in $xpos and $ypos.
struct DecodeCase {
    const char* name;
    const char* bytes;
    KeyCode key;
    int xpos, ypos;
};

std::ostream& operator<<(std::ostream& os, const DecodeCase& c) { return os << c.name; }

class MouseReports : public testing::TestWithParam<DecodeCase> {};

TEST_P(MouseReports, Decode) {
    const DecodeCase& c = GetParam();
    TestEditor t;
    for (const char* p = c.bytes; *p != '\0'; ++p) t.terminal().push_input(static_cast<unsigned char>(*p));
    t.terminal().push_input('x');
    EXPECT_EQ(read_key(), c.key);
    EXPECT_EQ(ed->input.xpos, c.xpos);
    EXPECT_EQ(ed->input.ypos, c.ypos);
    EXPECT_EQ(read_key(), 'x');  // nothing of the report is left over
}

INSTANTIATE_TEST_SUITE_P(
    Sgr, MouseReports,
    testing::Values(DecodeCase{"left_press", "\x1b[<0;5;3M", Key::mouse | 'a', 4, 2},
                    DecodeCase{"left_release", "\x1b[<0;5;3m", Key::mouse | 'b', 4, 2},
                    DecodeCase{"right_press", "\x1b[<2;1;1M", Key::mouse | 'e', 0, 0},
                    DecodeCase{"right_release", "\x1b[<2;80;24m", Key::mouse | 'f', 79, 23},
                    DecodeCase{"motion_with_a_button", "\x1b[<34;10;2M", Key::mouse | 'm', 9, 1},
                    DecodeCase{"shift_held", "\x1b[<6;3;4M", Key::shift | Key::mouse | 'e', 2, 3},
                    DecodeCase{"wheel_up", "\x1b[<64;7;8M", Key::mouse | 'y', 6, 7},
                    DecodeCase{"wheel_down", "\x1b[<65;7;8M", Key::mouse | 'z', 6, 7},
                    DecodeCase{"columns_past_223", "\x1b[<0;300;2M", Key::mouse | 'a', 299, 1}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Bytes that only start like a report stay ordinary keys.
TEST(MouseReports, BrokenReportStaysKeys) {
    TestEditor t;
    for (char c : std::string("\x1b[<0;5x")) t.terminal().push_input(static_cast<unsigned char>(c));
    std::vector<int> keys;
    while (!t.terminal().script_empty() || !key_queue_empty()) keys.push_back(term().get_key());
    EXPECT_EQ(keys, (std::vector<int>{0x1b, '[', '<', '0', ';', '5', 'x'}));
}

}  // namespace
