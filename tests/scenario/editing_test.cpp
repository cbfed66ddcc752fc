// Character and line commands: inserting, breaking and deleting lines,
// kills, transposing, strings, the position report, modes and colours, the
// message line, fences and C mode.
#include <string>
#include <utility>
#include <vector>

#include "core/bindings.h"
#include "core/editor.h"
#include "edit/editing.h"
#include "display/update.h"
#include "edit/modes.h"
#include "scenario.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

class Editing : public testing::TestWithParam<Scenario> {};

TEST_P(Editing, Run) {
    run_scenario(GetParam(), [](TestEditor&) {
        // Commands with no key of their own, on keys no default binding uses.
        bind_key(Key::function | '1', istring, nullptr);
        bind_key(Key::function | '2', ovstring, nullptr);
        bind_key(Key::function | '3', writemsg, nullptr);
        bind_key(Key::function | '4', clear_message_line, nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Insertion, Editing,
    testing::Values(
        Scenario{"insert_space_goes_before_the_point", "ab|c\n", "^C", "ab| c\n", nullptr},
        Scenario{"insert_space_with_a_count", "ab|c\n", "^U 3 ^C", "ab|   c\n", nullptr},
        Scenario{"quote_inserts_a_control_character", "a|b\n", "^Q ^A", "a\x01|b\n", nullptr},
        Scenario{"quote_a_return_inserts_it_without_a_break", "a|b\n", "^Q ^M", "a\r|b\n", nullptr},
        Scenario{"quote_with_a_count", "a|b\n", "^U 2 ^Q x", "axx|b\n", nullptr},
        Scenario{"quote_a_function_key_inserts_its_name", "a|\n", "^U 2 ^Q FN1", "aFN1FN1|\n", nullptr},
        Scenario{"quote_with_zero_count_reads_the_key_only", "a|\n", "^U 0 ^Q x", "a|\n", nullptr},
        Scenario{"tab_inserts_a_tab", "ab|\n", "^I", "ab\t|\n", nullptr},
        Scenario{"soft_tab_to_the_next_stop", "abcdef|\n", "^I", "abcdef  |\n", nullptr, [] { ed->edit.softtab = 4; }},
        Scenario{"tab_argument_sets_the_soft_tab_only", "ab|\n", "^U 4 ^I", "ab|\n", nullptr},
        Scenario{"tab_argument_then_a_soft_tab", "ab|\n", "^U 4 ^I ^I", "ab  |\n", nullptr},
        Scenario{"zero_tab_argument_turns_soft_tabs_off", "ab|\n", "^U 0 ^I ^I", "ab\t|\n", nullptr,
                 [] { ed->edit.softtab = 4; }},
        Scenario{"negative_tab_argument_does_nothing", "ab|\n", "^U - ^I ^I", "ab\t|\n", nullptr},
        Scenario{"insert_string", "a|b\n", "FN1 xyz ESC", "axyz|b\n", nullptr},
        Scenario{"insert_string_twice", "a|b\n", "^U 2 FN1 xy ESC", "axyxy|b\n", nullptr},
        Scenario{"insert_string_negative_count_is_its_size", "a|b\n", "^U - 2 FN1 xy ESC", "axyxy|b\n", nullptr},
        Scenario{"insert_string_with_a_line_break", "a|b\n", "FN1 x ^Q ^M y ESC", "ax\ny|b\n", nullptr},
        Scenario{"insert_string_empty_reply_inserts_nothing", "a|b\n", "FN1 ESC", "a|b\n", nullptr},
        Scenario{"insert_string_return_does_not_end_the_reply", "a|b\n", "FN1 x RET y ESC", "ax\ny|b\n", nullptr},
        Scenario{"overwrite_string", "a|bcd\n", "FN2 xy ESC", "axy|d\n", nullptr},
        Scenario{"overwrite_string_runs_past_the_line_end", "a|b\n", "FN2 xyz ESC", "axyz|\n", nullptr}),
    scenario_name);

void wrap_hook_moves_back() {
    curbp()->modes |= Mode::wrap;
    ed->edit.fillcol = 3;
    set_key(&ed->bindings.wraphook, "backward-character");
}

INSTANTIATE_TEST_SUITE_P(
    LineBreaks, Editing,
    testing::Values(
        Scenario{"open_line_keeps_the_point", "ab|cd\n", "^O", "ab|\ncd\n", nullptr},
        Scenario{"open_line_twice", "ab|cd\n", "^U 2 ^O", "ab|\n\ncd\n", nullptr},
        Scenario{"open_line_zero", "ab|cd\n", "^U 0 ^O", "ab|cd\n", nullptr},
        Scenario{"newline_splits", "ab|cd\n", "RET", "ab\n|cd\n", nullptr},
        Scenario{"newline_three", "ab|\n", "^U 3 RET", "ab\n\n\n|\n", nullptr},
        Scenario{"newline_at_the_end_of_the_buffer", "ab\n|", "RET", "ab\n\n|", nullptr},
        Scenario{"newline_past_the_fill_column_runs_the_wrap_hook", "abcdef|\n", "RET", "abcde\n|f\n", nullptr,
                 wrap_hook_moves_back},
        Scenario{"newline_within_the_fill_column_does_not", "ab|\n", "RET", "ab\n|\n", nullptr, wrap_hook_moves_back},
        Scenario{"newline_and_indent_copies_spaces", "    ab|\n", "^J", "    ab\n    |\n", nullptr},
        Scenario{"newline_and_indent_tabs_then_spaces", "\t  ab|cd\n", "^J", "\t  ab\n\t  |cd\n", nullptr},
        Scenario{"newline_and_indent_makes_tabs_of_spaces", "      ab|\n", "^J", "      ab\n\t  |\n", nullptr,
                 [] { ed->edit.hardtab = 4; }},
        Scenario{"newline_and_indent_without_tab_width_stops_at_a_tab", " \tab|\n", "^J", " \tab\n |\n", nullptr,
                 [] { ed->edit.hardtab = 0; }},
        Scenario{"newline_and_indent_twice", "  a|\n", "^U 2 ^J", "  a\n  \n  |\n", nullptr},
        Scenario{"blank_lines_run_becomes_one", "a\n|\n\n\nb\n", "^X^O", "a\n\n|b\n", nullptr},
        Scenario{"blank_lines_from_inside_the_run", "a\n\n\n|\nb\n", "^X^O", "a\n\n|b\n", nullptr},
        Scenario{"blank_lines_below_a_text_line_all_go", "a|\n\n\nb\n", "^X^O", "a\n|b\n", nullptr},
        Scenario{"blank_lines_none_to_delete", "a|\nb\n", "^X^O", "a|\nb\n", nullptr},
        Scenario{"blank_lines_single_stays", "a\n|\nb\n", "^X^O", "a\n|\nb\n", nullptr},
        Scenario{"blank_lines_at_the_end_of_the_buffer", "a\n\n\n|", "^X^O", "a\n\n|", nullptr}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Deletion, Editing,
    testing::Values(
        Scenario{"delete_next", "a|bc\n", "^D", "a|c\n", nullptr},
        Scenario{"delete_next_joins_lines", "ab|\ncd\n", "^D", "ab|cd\n", nullptr},
        Scenario{"delete_next_with_argument_kills", "a|bcd\n", "^U 2 ^D ^Y", "abc|d\n", nullptr},
        Scenario{"delete_next_without_argument_does_not_kill", "|ab\nc\n", "^K ^D ^Y", "ab|c\n", nullptr},
        Scenario{"delete_next_negative_deletes_backward", "abc|d\n", "^U - 2 ^D", "a|d\n", nullptr},
        Scenario{"delete_previous", "ab|c\n", "^H", "a|c\n", nullptr},
        Scenario{"delete_previous_joins_lines", "ab\n|cd\n", "^H", "ab|cd\n", nullptr},
        Scenario{"delete_previous_at_the_start", "|ab\n", "^H", "|ab\n", nullptr},
        Scenario{"delete_previous_with_argument_kills", "abc|d\n", "^U 2 ^H ^Y", "abc|d\n", nullptr},
        Scenario{"deletions_in_a_row_make_one_kill", "ab|cdef\n", "^U 2 ^D ^U 2 ^H ^Y", "cdab|ef\n", nullptr},
        Scenario{"delete_previous_negative_deletes_forward", "a|bcd\n", "^U - 2 ^H", "a|d\n", nullptr},
        Scenario{"transpose_in_the_middle", "ab|cd\n", "^T", "ac|bd\n", nullptr},
        Scenario{"transpose_at_the_end", "ab|\n", "^T", "ba|\n", nullptr},
        Scenario{"transpose_one_character", "a|\n", "^T", "a|\n", nullptr},
        Scenario{"transpose_at_the_start", "|ab\n", "^T", "|ab\n", nullptr}),
    scenario_name);

// The four argument forms of kill-to-end-of-line, with what the kill holds.
INSTANTIATE_TEST_SUITE_P(
    KillToEndOfLine, Editing,
    testing::Values(
        Scenario{"rest_of_the_line", "ab|cd\nef\n", "^K", "ab|\nef\n", nullptr},
        Scenario{"rest_of_the_line_is_the_kill", "ab|cd\nef\n", "^K ^Y", "abcd|\nef\n", nullptr},
        Scenario{"at_the_end_the_line_break", "ab|\ncd\n", "^K", "ab|cd\n", nullptr},
        Scenario{"twice_is_the_text_and_the_break", "|ab\ncd\n", "^K ^K ^Y", "ab\n|cd\n", nullptr},
        Scenario{"zero_kills_back_to_the_line_start", "ab|cd\n", "^U 0 ^K", "|cd\n", nullptr},
        Scenario{"zero_kill", "ab|cd\n", "^U 0 ^K ^Y", "ab|cd\n", nullptr},
        Scenario{"two_lines_with_their_breaks", "a|b\ncd\nef\n", "^U 2 ^K", "a|ef\n", nullptr},
        Scenario{"two_lines_kill", "a|b\ncd\nef\n", "^U 2 ^K ^Y", "ab\ncd\n|ef\n", nullptr},
        Scenario{"more_lines_than_there_are", "a|b\ncd\n", "^U 3 ^K", "a|b\ncd\n", nullptr},
        // A kill that cannot be made empties no kill, and a kill after it
        // adds to the kill before it when that one was a kill too.
        Scenario{"failed_count_keeps_the_last_kill", "|ab\ncd\n", "^K ^N ^U 5 ^K ^Y", "\nab|cd\n", nullptr},
        Scenario{"failed_count_keeps_the_kill_chain", "|ab\ncd\n", "^K ^U 5 ^K ^K ^Y", "ab\n|cd\n", nullptr},
        Scenario{"failed_negative_count_keeps_the_kill_chain", "ab|cd\n", "^K ^U - 3 ^K ^U 0 ^K ^Y", "abcd|\n",
                 nullptr},
        Scenario{"failed_count_after_a_motion_starts_no_chain", "|ab\ncd\n", "^K ^F ^U 5 ^K ^K ^Y", "\ncd|\n", nullptr},
        Scenario{"negative_back_to_a_line_above", "ab\ncd|ef\n", "^U - ^K", "|ef\n", nullptr},
        Scenario{"negative_kill", "ab\ncd|ef\n", "^U - ^K ^Y", "ab\ncd|ef\n", nullptr},
        Scenario{"negative_beyond_the_first_line", "ab\ncd|ef\n", "^U - 2 ^K", "ab\ncd|ef\n", nullptr}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Position, Editing,
    testing::Values(
        Scenario{"empty_buffer", "", "^X=", "|", "Line 1/1 Col 0/0 Char 0/0 (0%) char = 0xD"},
        Scenario{"inside_a_line", "ab\nc|d\n", "^X=", "ab\nc|d\n", "Line 2/3 Col 1/2 Char 4/6 (66%) char = 0x64"},
        Scenario{"end_of_the_buffer", "ab\n|", "^X=", "ab\n|", "Line 2/2 Col 0/0 Char 3/3 (100%) char = 0xD"},
        Scenario{"columns_count_tabs", "\t|x\n", "^X=", "\t|x\n", "Line 1/2 Col 8/9 Char 1/3 (33%) char = 0x78"},
        Scenario{"high_characters_in_hex", "|\xe9\n", "^X=", "|\xe9\n", "Line 1/2 Col 0/1 Char 0/2 (0%) char = 0xE9"}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    MessageLine, Editing,
    testing::Values(
        Scenario{"write_message_is_plain_text", "a|\n", "FN3 100%d RET", "a|\n", "100%d"},
        Scenario{"write_message_empty_reply_writes_nothing", "a|\n", "M-. FN3 RET", "a|\n", "Message to write: "},
        Scenario{"clear_message_line", "a|\n", "M-. FN4", "a|\n", ""}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Fences, Editing,
    testing::Values(
        Scenario{"forward_over_a_nested_pair", "|(a(b)c)\n", "M-^F", "(a(b)c|)\n", nullptr},
        Scenario{"backward_over_a_nested_pair", "(a(b)c|)\n", "M-^F", "|(a(b)c)\n", nullptr},
        Scenario{"forward_across_lines", "x|[ab\ncd]\n", "M-^F", "x[ab\ncd|]\n", nullptr},
        Scenario{"backward_across_lines", "{ a\n|}\n", "M-^F", "|{ a\n}\n", nullptr},
        Scenario{"other_kinds_do_not_count", "|{ ( ] }\n", "M-^F", "{ ( ] |}\n", nullptr},
        Scenario{"no_match_stays", "x|(ab\n", "M-^F", "x|(ab\n", nullptr},
        Scenario{"not_a_fence", "|ab\n", "M-^F", "|ab\n", nullptr}),
    scenario_name);

void cmode() { curbp()->modes |= Mode::cmode; }

INSTANTIATE_TEST_SUITE_P(
    CMode, Editing,
    testing::Values(
        Scenario{"return_after_a_brace_indents_one_step_more", "    if (x) {|\n", "RET", "    if (x) {\n    \t|\n",
                 nullptr, cmode},
        Scenario{"return_keeps_the_indentation", "  foo;|\n", "RET", "  foo;\n  |\n", nullptr, cmode},
        Scenario{"return_drops_trailing_blanks", "  foo; \t |\n", "RET", "  foo;\n  |\n", nullptr, cmode},
        Scenario{"return_takes_the_nearest_text_line_above", "\tfoo;\n|\n", "RET", "\tfoo;\n\n\t|\n", nullptr, cmode},
        Scenario{"return_before_text_does_not_indent", "  a|b\n", "RET", "  a\n|b\n", nullptr, cmode},
        Scenario{"return_with_a_count_is_plain", "  a|\n", "^U 2 RET", "  a\n\n|\n", nullptr, cmode},
        Scenario{"return_at_the_end_of_the_buffer_is_plain", "  a\n|", "RET", "  a\n\n|", nullptr, cmode},
        Scenario{"return_after_a_brace_with_soft_tabs", "  {|\n", "RET", "  {\n    |\n", nullptr,
                 [] { cmode(); ed->edit.softtab = 4; }},
        Scenario{"brace_goes_back_to_the_opening_line", "{\n\tx;\n\t|\n", "}", "{\n\tx;\n}|\n", nullptr, cmode},
        Scenario{"brace_moves_out_to_the_opening_line", "\t{\n\t\tx;\n|\n", "}", "\t{\n\t\tx;\n\t}|\n", nullptr, cmode},
        Scenario{"brace_indents_with_spaces_below_a_tab_width", "    {\n|\n", "}", "    {\n    }|\n", nullptr, cmode},
        Scenario{"brace_skips_nested_pairs", "{\n  {\n  }\n    |\n", "}", "{\n  {\n  }\n}|\n", nullptr, cmode},
        Scenario{"brace_after_text_is_plain", "\t{\n  x|\n", "}", "\t{\n  x}|\n", nullptr, cmode},
        Scenario{"brace_without_a_match_is_plain", "   |\n", "}", "   }|\n", nullptr, cmode},
        Scenario{"brace_with_a_count", "{\n\t|\n", "^U 2 }", "{\n}}|\n", nullptr, cmode},
        Scenario{"brace_is_plain_outside_c_mode", "{\n\t|\n", "}", "{\n\t}|\n", nullptr},
        // Without a tab width a tab is two columns and never a tab stop.
        Scenario{"brace_without_a_tab_width", "\t{\n \t|\n", "}", "\t{\n  }|\n", nullptr,
                 [] { cmode(); ed->edit.hardtab = 0; }},
        Scenario{"hash_goes_to_column_zero", "    |\n", "#", "#|\n", nullptr, cmode},
        Scenario{"hash_after_text_is_plain", "  x|\n", "#", "  x#|\n", nullptr, cmode},
        Scenario{"hash_once_whatever_the_count", " |\n", "^U 3 #", "#|\n", nullptr, cmode},
        Scenario{"closing_parenthesis_is_plain", "(a\n  |\n", ")", "(a\n  )|\n", nullptr, cmode}),
    scenario_name);

// Every command here that changes text refuses in VIEW mode, before it
// asks or reads anything.
TEST(Editing, TextChangesAreRefusedInViewMode) {
    const char* keys[] = {"^C", "^Q x", "^I", "^O", "RET", "^J", "^X^O", "^D", "^H", "^U 2 ^D", "^K",
                          "^U 0 ^K", "^T", "FN1 x ESC", "FN2 x ESC"};
    for (const char* k : keys) {
        TestEditor t;
        bind_key(Key::function | '1', istring, nullptr);
        bind_key(Key::function | '2', ovstring, nullptr);
        t.set_text("a\n\nb|c\n\n");
        curbp()->modes |= Mode::view;
        t.type(k);
        EXPECT_EQ(t.text_with_point(), "a\n\nb|c\n\n") << k;
        EXPECT_EQ(t.last_message(), "[Key illegal in VIEW mode]") << k;
        EXPECT_EQ(curbp()->flags & BufferFlag::changed, 0) << k;
    }
}

// The electric characters of C mode refuse once: one beep.
TEST(Editing, ElectricCharactersRefuseOnceInViewMode) {
    for (const char* k : {"}", "#", "^U 2 }"}) {
        TestEditor t;
        t.set_text("{\n\t\t|\n");
        curbp()->modes |= Mode::cmode | Mode::view;
        int before = t.terminal().beeps();
        t.type(k);
        EXPECT_EQ(t.text_with_point(), "{\n\t\t|\n") << k;
        EXPECT_EQ(t.last_message(), "[Key illegal in VIEW mode]") << k;
        EXPECT_EQ(t.terminal().beeps() - before, 1) << k;
    }
}

// A line at the length limit has no room for even one more byte: the
// characters change places in it.
TEST(Editing, TransposeOnAFullLine) {
    const struct {
        int point;  // offset of the point; the line is "ab" and then x's
        int a, b;   // where the two characters end up
    } cases[] = {{1, 1, 0}, {kMaxLineLength, kMaxLineLength - 1, kMaxLineLength - 2}};
    for (const auto& c : cases) {
        TestEditor t;
        std::string line = std::string(static_cast<size_t>(kMaxLineLength), 'x');
        line[0] = 'a';
        line[1] = 'b';
        if (c.point == kMaxLineLength) {
            line[kMaxLineLength - 2] = 'a';
            line[kMaxLineLength - 1] = 'b';
        }
        std::string marked = line;
        marked.insert(static_cast<size_t>(c.point), "|");
        t.set_text(marked + "\n");
        t.type("^T");
        std::string text = t.text();
        ASSERT_EQ(text.size(), line.size() + 1) << c.point;
        EXPECT_EQ(text[static_cast<size_t>(c.a)], 'a') << c.point;
        EXPECT_EQ(text[static_cast<size_t>(c.b)], 'b') << c.point;
        EXPECT_EQ(curwp()->pos.dot_offset, c.point) << c.point;
        EXPECT_NE(t.last_message(), "%Line too long");
    }
}

TEST(Editing, AbortedStringReplyInsertsNothing) {
    TestEditor t;
    bind_key(Key::function | '1', istring, nullptr);
    t.set_text("a|b\n");
    t.type("FN1 xyz ^G");
    EXPECT_EQ(t.text_with_point(), "a|b\n");
    EXPECT_EQ(t.last_message(), "[Aborted]");
}

// The fence search itself is one loop; these are the beeps that tell a
// user there was nothing to find.
TEST(Fences, GotoMatchingFenceBeepsWithoutAMatch) {
    const struct {
        const char* text;
        int beeps;
    } cases[] = {{"|(a(b)c)\n", 0}, {"x|(ab\n", 1}, {"|ab\n", 1}, {"ab|\n", 1}, {"|", 1}};
    for (const auto& c : cases) {
        TestEditor t;
        t.set_text(c.text);
        int before = t.terminal().beeps();
        t.type("M-^F");
        EXPECT_EQ(t.terminal().beeps() - before, c.beeps) << c.text;
    }
}

struct ModeCase {
    const char* name;
    int modes;  // of the buffer before
    int gmode;  // $gmode before
    const char* keys;
    int expect_modes;
    int expect_gmode;
    int fg, bg;                // the window's colours afterwards
    int global_fg, global_bg;  // the colours new windows get
    const char* message;       // nullptr when it does not matter
};

class Modes : public testing::TestWithParam<ModeCase> {};

TEST_P(Modes, Run) {
    const ModeCase& c = GetParam();
    TestEditor t;
    t.set_text("a|\n");
    curbp()->modes = c.modes;
    ed->text.gmode = c.gmode;
    t.type(c.keys);
    EXPECT_EQ(curbp()->modes, c.expect_modes);
    EXPECT_EQ(ed->text.gmode, c.expect_gmode);
    EXPECT_EQ(curwp()->fg_color, c.fg);
    EXPECT_EQ(curwp()->bg_color, c.bg);
    EXPECT_EQ(ed->edit.fg_color, c.global_fg);
    EXPECT_EQ(ed->edit.bg_color, c.global_bg);
    if (c.message != nullptr) {
        EXPECT_EQ(t.last_message(), c.message);
    }
    EXPECT_FALSE(t.terminal().ran_dry());
}

INSTANTIATE_TEST_SUITE_P(
    Editing, Modes,
    testing::Values(
        ModeCase{"add_mode_in_any_case", 0, 0, "^XM cmode RET", Mode::cmode, 0, 7, 0, 7, 0, nullptr},
        ModeCase{"add_over_turns_rep_off", Mode::rep | Mode::wrap, 0, "^XM OVER RET", Mode::over | Mode::wrap, 0, 7, 0,
                 7, 0, nullptr},
        ModeCase{"add_rep_turns_over_off", Mode::over, 0, "^XM rep RET", Mode::rep, 0, 7, 0, 7, 0, nullptr},
        ModeCase{"delete_mode", Mode::cmode | Mode::wrap, 0, "^X^M Cmode RET", Mode::wrap, 0, 7, 0, 7, 0, nullptr},
        ModeCase{"unknown_mode", Mode::wrap, 0, "^XM nosuch RET", Mode::wrap, 0, 7, 0, 7, 0, "No such mode!"},
        ModeCase{"empty_reply_changes_nothing", Mode::wrap, 0, "^XM RET", Mode::wrap, 0, 7, 0, 7, 0, nullptr},
        ModeCase{"add_global_mode", 0, 0, "M-M magic RET", 0, Mode::magic, 7, 0, 7, 0, nullptr},
        ModeCase{"add_global_over_turns_global_rep_off", 0, Mode::rep, "M-M over RET", 0, Mode::over, 7, 0, 7, 0,
                 nullptr},
        ModeCase{"delete_global_mode", Mode::magic, Mode::magic | Mode::exact, "M-^M MAGIC RET", Mode::magic,
                 Mode::exact, 7, 0, 7, 0, nullptr},
        // A colour name in lower case is the background, capitalised the
        // foreground.
        ModeCase{"lower_case_colour_is_the_background", 0, 0, "^XM red RET", 0, 0, 7, 1, 7, 0, nullptr},
        ModeCase{"capitalised_colour_is_the_foreground", 0, 0, "^XM Red RET", 0, 0, 1, 0, 7, 0, nullptr},
        ModeCase{"grey_and_gray_are_two_colours", 0, 0, "^XM Grey RET ^XM gray RET", 0, 0, 7, 8, 7, 0, nullptr},
        ModeCase{"deleting_a_colour_sets_it_too", 0, 0, "^X^M lcyan RET", 0, 0, 7, 14, 7, 0, nullptr},
        ModeCase{"global_colour_is_for_new_windows", 0, 0, "M-M Blue RET M-^M white RET", 0, 0, 7, 0, 4, 15,
                 nullptr}),
    [](const testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

TEST(Modes, ColourNamesInTableOrder) {
    const char* names[] = {"BLACK", "RED",   "GREEN",  "YELLOW", "BLUE",  "MAGENTA",  "CYAN",  "GREY",
                           "GRAY",  "LRED",  "LGREEN", "LYELLOW", "LBLUE", "LMAGENTA", "LCYAN", "WHITE"};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(color_index(names[i]), i) << names[i];
    EXPECT_EQ(color_index("red"), -1);  // callers upper-case first
    EXPECT_EQ(color_index("PURPLE"), -1);
    EXPECT_EQ(color_index(""), -1);
}

TEST(Modes, ColourRedrawsTheWindowAndModesItsModeLine) {
    TestEditor t;
    t.set_text("a|\n");
    curwp()->flags = 0;
    t.type("^XM green RET");
    EXPECT_NE(curwp()->flags & Hint::color, 0);
    curwp()->flags = 0;
    t.type("^XM wrap RET");
    EXPECT_NE(curwp()->flags & Hint::mode, 0);
    EXPECT_EQ(curwp()->flags & Hint::color, 0);
}

// Where the terminal cursor went while a closing fence was shown: the
// cursor moves are recorded by wrapping the terminal's move operation.
std::vector<std::pair<int, int>>* recorded_moves = nullptr;
int (*real_move)(int, int) = nullptr;

int recording_move(int row, int col) {
    recorded_moves->emplace_back(row, col);
    return real_move(row, col);
}

// Types keys and gives the cursor moves they caused.
std::vector<std::pair<int, int>> moves_while_typing(TestEditor& t, const char* keys) {
    std::vector<std::pair<int, int>> moves;
    recorded_moves = &moves;
    real_move = term().move;
    term().move = recording_move;
    t.type(keys);
    term().move = real_move;
    recorded_moves = nullptr;
    return moves;
}

struct FenceShowCase {
    const char* name;
    const char* text;
    const char* keys;
    bool rests;  // the cursor rests on the opening fence at (0, 2)
};

class FenceDisplay : public testing::TestWithParam<FenceShowCase> {};

TEST_P(FenceDisplay, RestsOnTheOpeningFence) {
    const FenceShowCase& c = GetParam();
    TestEditor t;
    t.terminal().set_typeahead_visible(false);
    t.set_text(c.text);
    curbp()->modes |= Mode::cmode;
    term().fence_pause = 3;
    update(false);  // the first screen
    auto moves = moves_while_typing(t, c.keys);
    bool rested = false;
    for (const auto& m : moves) rested = rested || m == std::make_pair(0, 2);
    EXPECT_EQ(rested, c.rests);
    // The point itself is back after the fence.
    std::string text = t.text_with_point();
    EXPECT_EQ(text.substr(text.size() - 3), std::string(1, c.keys[0]) + "|\n");
}

INSTANTIATE_TEST_SUITE_P(
    CMode, FenceDisplay,
    testing::Values(FenceShowCase{"parenthesis", "ab(x|\n", ")", true},
                    FenceShowCase{"bracket", "ab[x|\n", "]", true},
                    FenceShowCase{"brace", "ab{x|\n", "}", true},
                    FenceShowCase{"nested_pair_skipped", "ab(x(y)|\n", ")", true},
                    FenceShowCase{"other_kind_is_no_match", "ab[x|\n", ")", false},
                    FenceShowCase{"no_opening_fence", "abcx|\n", ")", false}),
    [](const testing::TestParamInfo<FenceShowCase>& i) { return std::string(i.param.name); });

TEST(FenceDisplay, LooksOnlyAtTheLinesInTheWindow) {
    TestEditor t;
    t.terminal().set_typeahead_visible(false);
    std::string text = "(\n";
    for (int i = 0; i < 40; ++i) text += "x\n";
    t.set_text(text + "|\n");
    curbp()->modes |= Mode::cmode;
    curbp()->flags |= BufferFlag::changed;  // so the mode line stays as it is
    update(false);  // reframes: the "(" is above the window now
    Line* top = curwp()->top_line;
    ASSERT_NE(top, curbp()->header_line->next);
    auto moves = moves_while_typing(t, ")");
    // Had the search left the window, the window would have been reframed
    // to show the "(" and every row redrawn; only the point's row changes.
    EXPECT_EQ(curwp()->top_line, top);
    for (const auto& m : moves) EXPECT_EQ(m.first, t.terminal().cursor_row());
}

}  // namespace
