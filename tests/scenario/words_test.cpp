// Words and paragraphs: moving over words, changing their case, killing
// them, wrapping while typing, filling and killing paragraphs, counting.
#include <string>

#include "core/bindings.h"
#include "core/editor.h"
#include "edit/word_chars.h"
#include "edit/words.h"
#include "scenario.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

// end-of-word has no key of its own.
void end_of_word_on_fn9() { bind_key(Key::function | '9', end_of_word, nullptr); }
// With these characters X is no word character, so M-F from the a of "aXb" stops at the b. The
// Count group uses the same setup to show that its command pays no heed to it.
void only_abc_are_word_characters() { set_word_chars("abc"); }
// The first call has to be there: without it the row would pass even if an empty string did
// nothing. Under the default set "foo_1" is one word, so M-F passes over the underscore and the
// digit.
void word_characters_set_and_reset() {
    set_word_chars("abc");
    set_word_chars("");
}
// Adds the bit to the modes of the buffer that is current when the setup runs, leaving its other
// modes as they are.
void view() { curbp()->modes |= Mode::view; }
// Wrapping needs both the mode and a fill column, so both are set here; fill_at_10 sets the column
// alone.
void wrap_at_10() {
    curbp()->modes |= Mode::wrap;
    ed->edit.fillcol = 10;
}
// Column 3 is less than the length of "abcdef", so the very first word of the line is already too
// long.
void wrap_at_3() {
    curbp()->modes |= Mode::wrap;
    ed->edit.fillcol = 3;
}
// Leaves wrap mode alone: M-Q needs only the column, and the Wrap group uses this to show that the
// column by itself breaks no line.
void fill_at_10() { ed->edit.fillcol = 10; }
void fill_at_3() { ed->edit.fillcol = 3; }
// A fill column of 0 counts as none: M-Q then leaves the text alone and answers with a message.
void no_fill_column() { ed->edit.fillcol = 0; }

// The refused_in_view_mode rows expect this text on the message line, brackets included.
constexpr const char* kViewRefusal = "[Key illegal in VIEW mode]";

// Holds no state of its own; it ties the groups of rows below to the one test body.
class WordKeys : public testing::TestWithParam<Scenario> {};

TEST_P(WordKeys, Row) { run_scenario(GetParam()); }

// M-F stops at the start of the next word, while FN9 stops just after the end of one. A count
// repeats the step: from a in "a b c d", 3 goes by way of b and c to d. With no further word M-F
// passes the last line end too, so the point is after the newline.
INSTANTIATE_TEST_SUITE_P(
    Motion, WordKeys,
    testing::Values(
        Scenario{"next_word_from_inside_a_word", "f|oo bar\n", "M-F", "foo |bar\n", nullptr},
        Scenario{"end_of_word_lands_after_it", "foo |bar\n", "FN9", "foo bar|\n", nullptr, end_of_word_on_fn9},
        Scenario{"previous_word_lands_on_its_first_character", "foo bar|\n", "M-B", "foo |bar\n", nullptr},
        Scenario{"next_word_over_an_empty_line", "|foo\n\nbar\n", "M-F", "foo\n\n|bar\n", nullptr},
        Scenario{"next_word_with_a_count", "|a b c d\n", "^U 3 M-F", "a b c |d\n", nullptr},
        Scenario{"negative_previous_word_goes_forward", "|foo bar\n", "^U - M-B", "foo |bar\n", nullptr},
        // A step that runs into an end of the buffer leaves the point there.
        Scenario{"next_word_runs_into_the_end", "foo b|ar\n", "M-F", "foo bar\n|", nullptr},
        Scenario{"previous_word_runs_into_the_start", "fo|o\n", "M-B", "|foo\n", nullptr},
        Scenario{"previous_word_over_a_line_end", "one\n|two\n", "M-B", "|one\ntwo\n", nullptr},
        Scenario{"previous_word_count_of_zero_stays", "foo b|ar\n", "^U 0 M-B", "foo b|ar\n", nullptr},
        Scenario{"word_characters_from_wchars", "|aXb\n", "M-F", "aX|b\n", nullptr, only_abc_are_word_characters},
        Scenario{"empty_wchars_brings_back_the_default", "|foo_1 bar\n", "M-F", "foo_1 |bar\n", nullptr,
                 word_characters_set_and_reset}),
    scenario_name);

// The point ends just after the last word changed, not at the start of the next. In "a_1b" the
// underscore and the digit have no case but belong to the word, so the b behind them is raised by
// the same M-U.
INSTANTIATE_TEST_SUITE_P(
    Case, WordKeys,
    testing::Values(
        Scenario{"capitalize_two_words", "|hELLO world\n", "^U 2 M-C", "Hello World|\n", nullptr},
        Scenario{"upper_one_word", "|foo bar\n", "M-U", "FOO| bar\n", nullptr},
        Scenario{"lower_two_words_across_a_line", "|FOO\nBAR BAZ\n", "^U 2 M-L", "foo\nbar| BAZ\n", nullptr},
        Scenario{"digits_and_underscore_unchanged", "|a_1b c\n", "M-U", "A_1B| c\n", nullptr},
        Scenario{"no_word_left", "foo |\n", "M-U", "foo \n|", nullptr},
        Scenario{"negative_count_changes_nothing", "|foo\n", "^U - M-U", "|foo\n", nullptr},
        Scenario{"refused_in_view_mode", "|foo\n", "M-C", "|foo\n", kViewRefusal, view}),
    scenario_name);

// M-D kills up to the start of the next word, so the blanks go too; a count of 0 stops at the end
// of the word. Killing twice in a row joins "one " and "two " in text order, and ^E ^Y puts them
// after "three".
INSTANTIATE_TEST_SUITE_P(
    DeleteNext, WordKeys,
    testing::Values(
        Scenario{"word_and_the_blanks_after_it", "|foo   bar\n", "M-D", "|bar\n", nullptr},
        Scenario{"what_went_is_the_kill", "|foo   bar\n", "M-D ^E ^Y", "barfoo   |\n", nullptr},
        Scenario{"across_an_empty_line", "|foo\n\nbar\n", "M-D", "|bar\n", nullptr},
        Scenario{"from_between_words", "foo| bar baz\n", "M-D", "foo|baz\n", nullptr},
        Scenario{"count_of_two", "|one two three\n", "^U 2 M-D", "|three\n", nullptr},
        Scenario{"count_of_zero_takes_the_word_alone", "|foo bar\n", "^U 0 M-D", "| bar\n", nullptr},
        Scenario{"two_in_a_row_make_one_kill", "|one two three\n", "M-D M-D ^E ^Y", "threeone two |\n", nullptr},
        // No word before the end: nothing goes, the point stops at the end.
        Scenario{"nothing_left_to_delete", "foo |\nx\n", "^N ^E M-D", "foo \nx\n|", nullptr},
        Scenario{"refused_in_view_mode", "|foo\n", "M-D", "|foo\n", kViewRefusal, view}),
    scenario_name);

// Backward kills must join in front: "bar" goes first, then "foo ", and ^Y gives "foo bar"; joined
// behind, it would read "barfoo ". A row that yanks at once ends with the text it began with, so
// it can't show that anything was removed; first_word_of_the_buffer_taken checks that without a
// yank. Unlike M-D, a count of 0 kills nothing.
INSTANTIATE_TEST_SUITE_P(
    DeletePrevious, WordKeys,
    testing::Values(
        Scenario{"word_before_the_point", "foo bar|\n", "M-^H", "foo |\n", nullptr},
        Scenario{"two_in_a_row_make_one_kill", "foo bar|\n", "M-^H M-^H ^Y", "foo bar|\n", nullptr},
        Scenario{"from_inside_a_word", "foo ba|r\n", "M-^H", "foo |r\n", nullptr},
        Scenario{"over_a_line_end", "x one\n|two\n", "M-^H", "x |two\n", nullptr},
        // The first word of the buffer goes whole, its first character too.
        Scenario{"first_word_of_the_buffer", "foo|\n", "M-^H ^Y", "foo|\n", nullptr},
        Scenario{"first_word_of_the_buffer_taken", "foo|\nbar\n", "M-^H", "|\nbar\n", nullptr},
        Scenario{"blanks_back_to_the_start", "  |x\n", "M-^H", "|x\n", nullptr},
        Scenario{"at_the_start_nothing_goes", "|foo\n", "M-^H", "|foo\n", nullptr},
        Scenario{"count_of_zero_does_nothing", "foo|\n", "^U 0 M-^H", "foo|\n", nullptr},
        Scenario{"count_of_two", "a bb cc|\n", "^U 2 M-^H", "a |\n", nullptr},
        Scenario{"refused_in_view_mode", "foo|\n", "M-^H", "foo|\n", kViewRefusal, view}),
    scenario_name);

// "the quick" takes 9 columns and fits in 10; with " brown" it would take 15. The blank before
// "brown" turns into the line break, so no blank is left at the end of the first line, and the
// space typed last stays after "brown".
INSTANTIATE_TEST_SUITE_P(
    Wrap, WordKeys,
    testing::Values(
        Scenario{"line_breaks_before_the_word_past_the_fill_column", "|\n", "the SPC quick SPC brown SPC",
                 "the quick\nbrown |\n", nullptr, wrap_at_10},
        Scenario{"wrapped_then_typing_goes_on", "|\n", "the SPC quick SPC brown SPC fox",
                 "the quick\nbrown fox|\n", nullptr, wrap_at_10},
        // A word that starts its line is not broken: the space starts a new line.
        Scenario{"long_first_word_kept_whole", "|\n", "abcdef SPC", "abcdef\n |\n", nullptr, wrap_at_3},
        Scenario{"no_wrap_without_wrap_mode", "|\n", "the SPC quick SPC brown SPC", "the quick brown |\n", nullptr,
                 fill_at_10}),
    scenario_name);

// The fill column itself may be used: "three four" is exactly 10 wide and stays on one line, while
// " five" would make it 15. Where lines are joined, the line end becomes one blank, so "ab", "cd"
// and "ef" make "ab cd ef", 8 wide.
INSTANTIATE_TEST_SUITE_P(
    Fill, WordKeys,
    testing::Values(
        Scenario{"one_line_broken_at_the_fill_column", "The quick brown |fox\n", "M-Q", "The quick\nbrown |fox\n",
                 nullptr, fill_at_10},
        Scenario{"point_kept_on_its_character", "one two\nthr|ee four five\n", "M-Q", "one two\nthr|ee four\nfive\n",
                 nullptr, fill_at_10},
        Scenario{"short_lines_joined", "a|b\ncd\nef\n", "M-Q", "a|b cd ef\n", nullptr, fill_at_10},
        Scenario{"only_the_point_s_paragraph", "aaa bbb\nccc\n\n|ddd\neee\n", "M-Q", "aaa bbb\nccc\n\n|ddd eee\n",
                 nullptr, fill_at_10},
        Scenario{"a_word_longer_than_the_line_stays_whole", "|abcdef gh\n", "M-Q", "|abcdef\ngh\n", nullptr,
                 fill_at_3},
        Scenario{"runs_of_blanks_stay", "|a  b\nc\n", "M-Q", "|a  b c\n", nullptr, fill_at_10},
        // A carriage return inside a line is text, never a line break.
        Scenario{"carriage_return_stays_text", "|a\rb\nc\n", "M-Q", "|a\rb c\n", nullptr, fill_at_10},
        Scenario{"no_fill_column", "|a\nb\n", "M-Q", "|a\nb\n", "No fill column set", no_fill_column},
        Scenario{"refused_in_view_mode", "|a\nb\n", "M-Q", "|a\nb\n", kViewRefusal, view}),
    scenario_name);

// The kill starts at the beginning of the paragraph, even with the point inside it. After a count
// of 2, ^Y brings back only "b" and its empty line, the last kill. In view mode the text stays,
// but the point still ends up at the start of the paragraph.
INSTANTIATE_TEST_SUITE_P(
    KillParagraph, WordKeys,
    testing::Values(
        Scenario{"paragraph_and_the_empty_line_after_it", "o|ne\ntwo\n\nthree\n", "M-^W", "|three\n", nullptr},
        Scenario{"what_went_is_the_kill", "o|ne\ntwo\n\nthree\n", "M-^W ^Y", "one\ntwo\n\n|three\n", nullptr},
        // Each paragraph of a count is a kill of its own.
        Scenario{"count_kills_each_apart", "|a\n\nb\n\nc\n", "^U 2 M-^W ^Y", "b\n\n|c\n", nullptr},
        // The next paragraph starts with a blank: that blank is not killed.
        Scenario{"indented_next_paragraph_kept", "|one\n  two\n", "M-^W", "|  two\n", nullptr},
        Scenario{"zero_count_does_nothing", "|one\n", "^U 0 M-^W", "|one\n", nullptr},
        Scenario{"refused_in_view_mode", "o|ne\n", "M-^W", "|one\n", kViewRefusal, view}),
    scenario_name);

// M-. sets the mark and M-^C counts from there to the point. Blanks and line ends count as
// characters: 7 for "one two", 1 for the line end and 5 for "three" make 13, and 13 / 3 gives
// 4.33. With no words the average is shown as 0.00, so nothing is divided by zero.
INSTANTIATE_TEST_SUITE_P(
    Count, WordKeys,
    testing::Values(
        Scenario{"words_chars_lines_average", "|one two\nthree\n", "M-. ^N ^E M-^C", "one two\nthree|\n",
                 "Words 3 Chars 13 Lines 2 Avg chars/word 4.33"},
        Scenario{"no_words", "|  \n", "M-. ^E M-^C", "  |\n", "Words 0 Chars 2 Lines 1 Avg chars/word 0.00"},
        // Only letters and digits make words here, whatever $wchars says.
        Scenario{"underscore_separates", "|a_b\n", "M-. ^E M-^C", "a_b|\n", "Words 2 Chars 3 Lines 1 Avg chars/word 1.50",
                 only_abc_are_word_characters}),
    scenario_name);

}  // namespace
