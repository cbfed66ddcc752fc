// Cursor motion and marks: characters, lines, the goal column, line
// numbers, paragraphs, pages and the 16 marks of a window.
#include <cstdio>

#include "core/editor.h"
#include "edit/word_chars.h"
#include "edit/motion.h"
#include "scenario.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// Drives cursor motion through tables of small cases and compares where the point ends up, written
// as "|" in the text. Most rows are a start text, keys in key-name notation and the expected text,
// with a message and a setup function where needed; one shared body runs them all. Two further
// tables need more than that: one calls the command functions directly to see their return values,
// the other builds terminals of a given height to see which line a page command leaves on top. The
// commands and the helpers work on the live editor through ed, curwp() and curbp(), so a
// TestEditor has to exist before any of these is touched.
class Motion : public testing::TestWithParam<Scenario> {};

TEST_P(Motion, Run) { run_scenario(GetParam()); }

// The columns behind the tab rows: in "\tab" the tab fills columns 0 to 7, so the point after b is
// at column 10, which is offset 10 in the digits line. The other way round, column 4 falls inside
// the tab, and the point stays before it. In the row with ^B, the short line holds the point at
// column 2, ^B makes that 1, and the next ^N aims for 1 and no longer for 4.
INSTANTIATE_TEST_SUITE_P(
    CharactersAndLines, Motion,
    testing::Values(
        Scenario{"beginning_of_line", "ab|cd\n", "^A", "|abcd\n", nullptr},
        Scenario{"end_of_line", "ab|cd\nef\n", "^E", "abcd|\nef\n", nullptr},
        Scenario{"forward_off_the_last_line_reaches_the_end", "ab|\n", "^F", "ab\n|", nullptr},
        Scenario{"forward_stops_at_the_end_of_the_buffer", "abc|def\n", "^U 5 ^F", "abcdef\n|", nullptr},
        Scenario{"backward_over_a_line_break", "ab\n|cd\n", "^B", "ab|\ncd\n", nullptr},
        Scenario{"backward_stops_at_the_start", "a|b\n", "^U 9 ^B", "|ab\n", nullptr},
        Scenario{"beginning_of_file", "ab\ncd|\n", "M-<", "|ab\ncd\n", nullptr},
        Scenario{"end_of_file", "|ab\ncd\n", "M->", "ab\ncd\n|", nullptr},
        Scenario{"next_line_keeps_the_column", "ab|cd\nefgh\n", "^N", "abcd\nef|gh\n", nullptr},
        Scenario{"next_line_off_the_last_line", "ab|\n", "^N", "ab\n|", nullptr},
        Scenario{"previous_line_on_the_first_line_stays", "ab|cd\n", "^P", "ab|cd\n", nullptr},
        Scenario{"next_line_with_a_count_stops_at_the_end", "|a\nb\n", "^U 9 ^N", "a\nb\n|", nullptr},
        Scenario{"previous_line_with_a_count_stops_at_the_first", "a\nb\nc|\n", "^U 9 ^P", "a|\nb\nc\n", nullptr},
        Scenario{"negative_next_line_goes_up", "a\nb|\n", "^U - ^N", "a|\nb\n", nullptr},
        // The goal column survives a shorter line between two line motions.
        Scenario{"goal_column_through_a_shorter_line", "abcd|ef\nab\nabcdef\n", "^N ^N", "abcdef\nab\nabcd|ef\n",
                 nullptr},
        Scenario{"goal_column_is_taken_again_after_another_command", "abcd|ef\nab\nabcdef\n", "^N ^B ^N",
                 "abcdef\nab\na|bcdef\n", nullptr},
        // Columns, not offsets: a tab is 8 columns wide.
        Scenario{"goal_column_counts_display_columns", "\tab|\n0123456789x\n", "^N", "\tab\n0123456789|x\n",
                 nullptr},
        Scenario{"goal_column_inside_a_tab_stops_before_it", "0123|4567\n\tab\n", "^N", "01234567\n|\tab\n",
                 nullptr}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    GotoLine, Motion,
    testing::Values(
        Scenario{"argument_is_the_line_number", "|a\nbb\ncc\n", "^U 3 M-G", "a\nbb\n|cc\n", nullptr},
        Scenario{"line_one_is_the_first_line", "a\nbb|\n", "^U 1 M-G", "|a\nbb\n", nullptr},
        Scenario{"beyond_the_last_line_is_the_end", "|a\nb\n", "^U 9 M-G", "a\nb\n|", nullptr},
        Scenario{"zero_stays", "a\nb|b\n", "^U 0 M-G", "a\nb|b\n", nullptr},
        Scenario{"negative_stays", "a\nb|b\n", "^U - 3 M-G", "a\nb|b\n", nullptr},
        Scenario{"typed_line_number", "|a\nb\nc\n", "M-G 2 RET", "a\n|b\nc\n", nullptr},
        Scenario{"reply_is_converted_as_a_number", "|a\nb\nc\n", "M-G SPC + 3 x RET", "a\nb\n|c\n", nullptr},
        Scenario{"empty_reply_is_aborted", "a\nb|\n", "M-G RET", "a\nb|\n", "[Aborted]"},
        Scenario{"aborted_reply", "a\nb|\n", "M-G 1 ^G", "a\nb|\n", "[Aborted]"},
        // Right after a line motion the goal column of that motion holds.
        Scenario{"keeps_the_goal_column_after_a_line_motion", "abc|def\nx\nabcdef\n", "^N ^U 3 M-G",
                 "abcdef\nx\nabc|def\n", nullptr}),
    scenario_name);

// Mark numbers wrap into 0 to 15 for negative arguments too: 17 gives 1, -1 gives 15 and -16 gives
// 0. C++'s % alone would leave -1 negative. The -16 row proves its mark by use: ^X^X without an
// argument works on mark 0 and returns to the spot. A command that finds its mark unset reports it
// and leaves the point alone.
INSTANTIATE_TEST_SUITE_P(
    Marks, Motion,
    testing::Values(
        Scenario{"set_mark_zero", "ab|c\n", "M-.", "ab|c\n", "[Mark 0 set]"},
        Scenario{"mark_number_is_modulo_16", "ab|c\n", "^U 17 M-.", "ab|c\n", "[Mark 1 set]"},
        Scenario{"negative_mark_number_counts_down_from_15", "ab|c\n", "^U - M-.", "ab|c\n", "[Mark 15 set]"},
        Scenario{"minus_sixteen_is_mark_zero", "ab|c\n", "^U - 1 6 M-. ^F ^F ^X^X", "ab|c\n", nullptr},
        Scenario{"exchange_swaps_point_and_mark", "a|bc\nde\n", "M-. ^N ^X^X", "a|bc\nde\n", nullptr},
        Scenario{"exchange_twice_is_back", "a|bc\nde\n", "M-. ^N ^X^X ^X^X", "abc\nd|e\n", nullptr},
        Scenario{"exchange_without_the_mark", "a|bc\n", "^U 3 ^X^X", "a|bc\n", "No mark 3 in this window"},
        Scenario{"goto_mark", "a|bc\nde\n", "^U 2 M-. ^N ^E ^U 2 M-^G", "a|bc\nde\n", nullptr},
        Scenario{"goto_mark_other_mark_not_set", "a|bc\n", "M-. ^U 5 M-^G", "a|bc\n", "No mark 5 in this window"},
        Scenario{"remove_mark", "a|bc\n", "M-. ^X SPC", "a|bc\n", "[Mark 0 removed]"},
        Scenario{"removed_mark_is_gone", "a|bc\n", "M-. ^X SPC ^X^X", "a|bc\n", "No mark 0 in this window"}),
    scenario_name);

// A second editor line of text in each paragraph keeps the cases honest
// about "the end of the paragraph's last line".
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, Motion,
    testing::Values(
        Scenario{"next_goes_to_the_end_of_the_paragraph", "|one two\nthree\n\nfour\nfive\n", "M-N",
                 "one two\nthree|\n\nfour\nfive\n", nullptr},
        Scenario{"next_from_inside_the_last_word", "one two\nthre|e\n\nfour\nfive\n", "M-N",
                 "one two\nthree|\n\nfour\nfive\n", nullptr},
        Scenario{"next_from_the_end_goes_to_the_next_one", "one\ntwo|\n\nthree\nfour\n", "M-N",
                 "one\ntwo\n\nthree\nfour|\n", nullptr},
        Scenario{"next_twice", "|a\n\nb\n\nc\n", "^U 2 M-N", "a\n\nb|\n\nc\n", nullptr},
        Scenario{"next_over_trailing_blank_lines", "a|\n\n\n", "M-N", "a|\n\n\n", nullptr},
        // A line starting with a blank starts a new paragraph.
        Scenario{"next_stops_before_an_indented_line", "|one\ntwo\n  three\n", "M-N", "one\ntwo|\n  three\n",
                 nullptr},
        Scenario{"previous_goes_to_the_first_word", "one\ntwo\n\nthree\nfo|ur\n", "M-P", "one\ntwo\n\n|three\nfour\n",
                 nullptr},
        Scenario{"previous_from_the_first_word_goes_up_one", "one\ntwo\n\n|three\nfour\n", "M-P",
                 "|one\ntwo\n\nthree\nfour\n", nullptr},
        Scenario{"previous_stops_at_an_indented_line", "one\n  two\nthr|ee\n", "M-P", "one\n  |two\nthree\n", nullptr},
        Scenario{"previous_at_the_start_stays", "|one\ntwo\n", "M-P", "|one\ntwo\n", nullptr},
        Scenario{"negative_next_is_previous", "one\n\ntwo\nthr|ee\n", "^U - M-N", "one\n\n|two\nthree\n", nullptr},
        Scenario{"zero_count_stays", "o|ne\n", "^U 0 M-N", "o|ne\n", nullptr}),
    scenario_name);

// The paragraph settings a row runs with.
void paragraph_sets(const char* paralead, const char* fmtlead) {
    // Writes into the running editor's own settings, so it can only be called once one exists. The
    // "%s" keeps a percent sign in a set from being read as a format, and a set too long for the
    // field is cut but still terminated.
    std::snprintf(ed->motion.paralead, sizeof ed->motion.paralead, "%s", paralead);
    std::snprintf(ed->motion.fmtlead, sizeof ed->motion.fmtlead, "%s", fmtlead);
}

// Each row gives both sets, so that its result does not hang on the defaults. In the first two
// rows no blank line separates ".sp" from the text: only the "." in the second set makes it a
// boundary, once for a motion down and once for a motion up.
INSTANTIATE_TEST_SUITE_P(
    ParagraphSets, Motion,
    testing::Values(
        // A $fmtlead line belongs to no paragraph: it ends the one above.
        Scenario{"fmtlead_line_ends_the_paragraph", "|one\ntwo\n.sp\nthree\n", "M-N", "one\ntwo|\n.sp\nthree\n",
                 nullptr, [] { paragraph_sets(" \t", "."); }},
        Scenario{"previous_stops_below_a_fmtlead_line", ".sp\none\ntw|o\n", "M-P", ".sp\n|one\ntwo\n", nullptr,
                 [] { paragraph_sets(" \t", "."); }},
        // Without $paralead an indented line is part of the paragraph.
        Scenario{"empty_paralead_keeps_indented_lines", "|one\n  two\n\nthree\n", "M-N", "one\n  two|\n\nthree\n",
                 nullptr, [] { paragraph_sets("", ""); }},
        Scenario{"paralead_of_other_characters", "|one\ntwo\n*three\n", "M-N", "one\ntwo|\n*three\n", nullptr,
                 [] { paragraph_sets("*", ""); }}),
    scenario_name);

TEST(Motion, ParagraphsFollowTheWordCharacters) {
    TestEditor t;
    // With only letters as word characters the digits line is not a paragraph.
    t.set_text("|ab\n\n12\n\ncd\n");
    // These four letters cover "ab" and "cd" and leave the digits out. The first M-N stops after
    // "ab", the second passes over "12" and stops after "cd".
    set_word_chars("abcd");
    t.type("M-N M-N");
    EXPECT_EQ(t.text_with_point(), "ab\n\n12\n\ncd|\n");
    set_word_chars("");
    // The point is at the end of "cd", so this first M-P only goes back to the start of the same
    // paragraph. It takes the second one to move up, and its stop on "12" shows that digits count
    // as word characters again.
    t.type("M-P");
    EXPECT_EQ(t.text_with_point(), "ab\n\n12\n\n|cd\n");
    t.type("M-P");
    EXPECT_EQ(t.text_with_point(), "ab\n\n|12\n\ncd\n");
}

// The statuses macros see: FALSE at the ends of the buffer, TRUE otherwise.
struct StatusCase {
    const char* name;
    const char* start;
    CommandFn fn;
    // Whether an argument was given, with n as its value; rows without one pass 1. The goto_line
    // rows need true here, because without an argument the command asks for the line number.
    bool f;
    int n;
    int status;
    const char* expect;
};

class MotionStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(MotionStatus, Run) {
    const StatusCase& c = GetParam();
    TestEditor t;
    t.set_text(c.start);
    // Called directly, not through a key, because the return value is what is being checked. The
    // command acts on the current window of t, which must already hold the text.
    EXPECT_EQ(c.fn(c.f, c.n), c.status);
    // FALSE does not mean that nothing moved: a count that runs into the end has still taken the
    // steps before it.
    EXPECT_EQ(t.text_with_point(), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Motion, MotionStatus,
    testing::Values(
        StatusCase{"forward_onto_the_end_is_true", "ab|\n", forward_character, false, 1, TRUE, "ab\n|"},
        StatusCase{"forward_past_the_end_is_false", "ab\n|", forward_character, false, 1, FALSE, "ab\n|"},
        // Four steps, the fourth onto the end, then the fifth fails.
        StatusCase{"forward_count_runs_into_the_end", "ab|c\n", forward_character, true, 5, FALSE, "abc\n|"},
        StatusCase{"backward_at_the_start_is_false", "|ab\n", backward_character, false, 1, FALSE, "|ab\n"},
        StatusCase{"next_line_at_the_end_is_false", "ab\n|", next_line, false, 1, FALSE, "ab\n|"},
        StatusCase{"next_line_onto_the_end_is_true", "a|b\n", next_line, false, 1, TRUE, "ab\n|"},
        StatusCase{"previous_line_on_the_first_is_false", "a|b\ncd\n", previous_line, false, 1, FALSE, "a|b\ncd\n"},
        StatusCase{"goto_line_zero_is_false", "a|b\n", goto_line, true, 0, FALSE, "a|b\n"},
        StatusCase{"goto_line_negative_is_false", "a|b\n", goto_line, true, -3, FALSE, "a|b\n"},
        StatusCase{"goto_line_in_an_empty_buffer_is_false", "", goto_line, true, 1, FALSE, "|"},
        StatusCase{"goto_line_one", "ab\nc|d\n", goto_line, true, 1, TRUE, "|ab\ncd\n"},
        StatusCase{"exchange_without_a_mark_is_false", "a|b\n", exchange_point_and_mark, false, 1, FALSE, "a|b\n"},
        StatusCase{"goto_mark_without_a_mark_is_false", "a|b\n", goto_mark, false, 1, FALSE, "a|b\n"}),
    [](const testing::TestParamInfo<StatusCase>& i) { return std::string(i.param.name); });

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The line number of the window's top line, 0 for the end of the buffer.
int top_line_number() {
    // The lines form a ring closed by header_line, which holds no text and stands for the end of
    // the buffer. The walk stops on coming back to it, so a window whose top line is the header
    // falls through to 0, which no real line can have as its number.
    int n = 1;
    Buffer* bp = curbp();
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next, ++n)
        if (lp == curwp()->top_line) return n;
    return 0;
}

struct PageCase {
    const char* name;
    int rows;  // of the terminal; the window has rows - 2 text rows
    // Lines of the old page that stay visible on the new one; they are taken off the page size.
    int overlap;
    bool modeflag;
    int top;  // the top line before
    const char* keys;
    int new_top;  // also the point's line; 0 for the end of the buffer
};

class Paging : public testing::TestWithParam<PageCase> {};

TEST_P(Paging, MovesTheTopLineAndThePoint) {
    const PageCase& c = GetParam();
    // The editor comes first: the settings below belong to it, and the window's height follows
    // from c.rows.
    TestEditor t(true, c.rows, 80);
    t.set_text("|" + numbered_lines(60));
    ed->motion.overlap = c.overlap;
    ed->windows.modeflag = c.modeflag;
    Window* wp = curwp();
    for (int i = 1; i < c.top; ++i) wp->top_line = wp->top_line->next;
    wp->pos.dot_line = wp->top_line;
    t.type(c.keys);
    EXPECT_EQ(top_line_number(), c.new_top);
    // Holds at the end of the buffer as well, where both are the header line.
    EXPECT_EQ(wp->pos.dot_line, wp->top_line);
    EXPECT_EQ(wp->pos.dot_offset, 0);
    EXPECT_FALSE(t.terminal().ran_dry());
}

INSTANTIATE_TEST_SUITE_P(
    Motion, Paging,
    testing::Values(
        // 24 text rows, an overlap of 2: 22 lines on.
        PageCase{"next_page_keeps_the_overlap", 26, 2, true, 1, "^V", 23},
        PageCase{"previous_page_keeps_the_overlap", 26, 2, true, 30, "^Z", 8},
        PageCase{"meta_v_is_previous_page", 26, 2, true, 30, "M-V", 8},
        PageCase{"without_mode_lines_one_more", 26, 2, false, 1, "^V", 24},
        PageCase{"overlap_beyond_the_window_moves_one_line", 26, 40, true, 1, "^V", 2},
        PageCase{"argument_counts_lines", 26, 2, true, 10, "^U 5 ^V", 15},
        PageCase{"negative_argument_pages_back", 26, 2, true, 10, "^U - 3 ^V", 7},
        PageCase{"next_page_stops_at_the_end", 26, 2, true, 50, "^V", 0},
        PageCase{"previous_page_stops_at_the_first_line", 26, 2, true, 10, "^Z", 1}),
    [](const testing::TestParamInfo<PageCase>& i) { return std::string(i.param.name); });

}  // namespace
