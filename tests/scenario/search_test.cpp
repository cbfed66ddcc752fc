// Searching: the pattern prompt with its default, the four search
// commands, where the point lands ($searchpnt), repeated hunts, counts, and
// patterns holding a line break.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/editor.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "search/search_commands.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

void magic() { curbp()->modes |= Mode::magic; }
void exact() { curbp()->modes |= Mode::exact; }
void view() { curbp()->modes |= Mode::view; }
void point_at_start() { ed->search.searchpnt = 1; }
void point_after() { ed->search.searchpnt = 2; }

class SearchKeys : public testing::TestWithParam<Scenario> {};

TEST_P(SearchKeys, Row) { run_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Commands, SearchKeys,
    testing::Values(
        Scenario{"forward_lands_after_the_match", "|foo bar foo\n", "^S bar ESC", "foo bar| foo\n", nullptr},
        Scenario{"forward_finds_a_match_that_starts_at_the_point", "|foo\n", "^S foo ESC", "foo|\n", nullptr},
        Scenario{"forward_passes_a_match_begun_before_the_point", "f|oo bar foo\n", "^S foo ESC", "foo bar foo|\n",
                 nullptr},
        Scenario{"reverse_lands_at_the_start_of_the_match", "foo bar foo|\n", "^R foo ESC", "foo bar |foo\n", nullptr},
        Scenario{"reverse_finds_a_match_that_ends_at_the_point", "x foo|\n", "^R foo ESC", "x |foo\n", nullptr},
        Scenario{"control_backslash_searches_too", "|ab ab\n", "^\\ b ESC", "ab| ab\n", nullptr},
        Scenario{"case_folded_without_exact", "|x FOO\n", "^S foo ESC", "x FOO|\n", nullptr},
        Scenario{"exact_case", "|x FOO foo\n", "^S foo ESC", "x FOO foo|\n", nullptr, exact},
        Scenario{"search_in_view_mode_is_allowed", "|a b\n", "^S b ESC", "a b|\n", nullptr, view},
        Scenario{"not_found_leaves_the_point", "a|b\n", "^S zz ESC", "a|b\n", "Not found "},
        Scenario{"reverse_not_found_leaves_the_point", "a|b\n", "^R zz ESC", "a|b\n", "Not found "},
        // No wrap-around in either direction.
        Scenario{"forward_does_not_wrap", "foo x|\n", "^S foo ESC", "foo x|\n", "Not found "},
        Scenario{"reverse_does_not_wrap", "x|y foo\n", "^R foo ESC", "x|y foo\n", "Not found "},
        Scenario{"nothing_after_the_last_line_end", "foo|\n", "^S foo ESC", "foo|\n", "Not found "},
        Scenario{"nothing_from_the_end_of_the_buffer", "foo\n|", "^S foo ESC", "foo\n|", "Not found "}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Prompt, SearchKeys,
    testing::Values(
        // Just the terminator: the previous pattern again.
        Scenario{"empty_reply_searches_for_the_last_pattern", "|ab ab ab\n", "^S ab ESC ^S ESC", "ab ab| ab\n", nullptr},
        Scenario{"empty_reply_after_a_reverse_search", "ab ab ab|\n", "^R ab ESC ^S ESC", "ab ab ab|\n", nullptr},
        // Nothing is written after the prompt.
        Scenario{"empty_reply_without_a_pattern_does_nothing", "a|b\n", "^S ESC", "a|b\n", "Search <META>: "},
        Scenario{"abort_at_the_prompt", "a|b\n", "^S a ^G", "a|b\n", "[Aborted]"},
        // Return is text in a pattern: it matches a line break.
        Scenario{"pattern_with_a_line_break", "|foo\nbar\nfoo bar\n", "^S o RET b ESC", "foo\nb|ar\nfoo bar\n", nullptr},
        Scenario{"reverse_pattern_with_a_line_break", "foo\nbar\n|", "^R o RET b ESC", "fo|o\nbar\n", nullptr},
        Scenario{"line_break_pattern_after_the_last_line", "a\nb|\n", "^S RET ESC", "a\nb\n|", nullptr},
        Scenario{"magic_pattern", "|abd a.c abc\n", "^S a.c ESC", "abd a.c| abc\n", nullptr, magic},
        Scenario{"dot_is_plain_without_magic", "|abc a.c\n", "^S a.c ESC", "abc a.c|\n", nullptr},
        Scenario{"magic_pattern_that_does_not_compile", "|a[b\n", "^S a[ ESC", "|a[b\n",
                 "%Character class not ended", magic},
        Scenario{"magic_compile_error_for_a_group", "|ab\n", "^S \\(a ESC", "|ab\n", "Group not ended", magic}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Hunt, SearchKeys,
    testing::Values(
        Scenario{"hunt_forward_walks_through_the_matches", "|a x a x a\n", "^S a ESC A-S A-S", "a x a x a|\n", nullptr},
        Scenario{"hunt_backward_walks_back", "a x a x a|\n", "^R a ESC A-R A-R", "|a x a x a\n", nullptr},
        Scenario{"hunt_backward_after_a_forward_search", "a x a x |a\n", "^S a ESC A-R", "a x a x |a\n", nullptr},
        Scenario{"hunt_without_a_pattern", "a|b\n", "A-S", "a|b\n", "No pattern set"},
        Scenario{"hunt_backward_without_a_pattern", "a|b\n", "A-R", "a|b\n", "No pattern set"},
        Scenario{"hunt_past_the_last_match", "|a x a\n", "^S a ESC A-S A-S", "a x a|\n", "Not found "},
        // A MAGIC pattern that came in while MAGIC mode was off is
        // compiled when a hunt needs it.
        Scenario{"hunt_compiles_on_demand", "|abc a.c\n", "^S a.c ESC ^A ^X M magic ^M A-S", "abc| a.c\n", nullptr}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Counts, SearchKeys,
    testing::Values(
        Scenario{"count_goes_to_the_third_match", "|a a a a\n", "^U 3 ^S a ESC", "a a a| a\n", nullptr},
        Scenario{"count_beyond_the_matches", "|a a\n", "^U 3 ^S a ESC", "|a a\n", "Not found "},
        Scenario{"reverse_count", "a a a a|\n", "^U 2 ^R a ESC", "a a |a a\n", nullptr},
        Scenario{"negative_count_searches_back", "a a a a|\n", "^U - 2 ^S a ESC", "a a |a a\n", nullptr},
        Scenario{"negative_reverse_count_searches_forward", "|a a a a\n", "^U - 2 ^R a ESC", "a a| a a\n", nullptr},
        Scenario{"negative_hunt_forward_hunts_back", "|a a a\n", "^S a ESC ^E ^U - 2 A-S", "a |a a\n", nullptr},
        Scenario{"negative_hunt_backward_hunts_forward", "|a a a\n", "^R a ESC ^U - 2 A-R", "a a| a\n", nullptr},
        Scenario{"count_zero_is_the_first_match", "|a a\n", "^U 0 ^S a ESC", "a| a\n", nullptr},
        // Matches are counted after the end of the one before: "ab" does
        // not begin again inside "abab".
        Scenario{"count_resumes_after_the_match", "|aaa\n", "^U 2 ^S aa ESC", "|aaa\n", "Not found "}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    SearchPoint, SearchKeys,
    testing::Values(
        // $searchpnt 1: the point goes to the start of a forward match;
        // a repeated hunt passes over the match at the point.
        Scenario{"one_puts_the_point_at_the_start", "x|yz a\n", "^S a ESC", "xyz |a\n", nullptr, point_at_start},
        Scenario{"one_repeated_hunts_move_on", "|a x a x a\n", "^S a ESC A-S A-S", "a x a x |a\n", nullptr,
                 point_at_start},
        Scenario{"one_repeat_by_an_empty_reply_moves_on", "|a x a\n", "^S a ESC ^S ESC", "a x |a\n", nullptr,
                 point_at_start},
        // A new pattern is not a repeat: the match at the point counts.
        Scenario{"one_new_pattern_takes_the_match_at_the_point", "|a x a\n", "^S a ESC ^S a ESC", "|a x a\n", nullptr,
                 point_at_start},
        // The search bit lasts one command: after a motion the match at the
        // point is found again.
        Scenario{"one_not_a_repeat_after_another_command", "|a x a\n", "^S a ESC ^F ^B A-S", "|a x a\n", nullptr,
                 point_at_start},
        Scenario{"one_repeat_with_a_count", "|a a a a\n", "^S a ESC ^U 2 A-S", "a a |a a\n", nullptr,
                 point_at_start},
        Scenario{"one_backward_is_unchanged", "a x a|\n", "^R a ESC A-R", "|a x a\n", nullptr, point_at_start},
        // $searchpnt 2: the point goes after a backward match too.
        Scenario{"two_puts_the_point_after_a_backward_match", "a x a x|\n", "^R a ESC", "a x a| x\n", nullptr,
                 point_after},
        Scenario{"two_repeated_hunts_move_back", "a x a x a|\n", "^R a ESC A-R A-R", "a| x a x a\n", nullptr,
                 point_after},
        Scenario{"two_forward_is_unchanged", "|a x a\n", "^S a ESC A-S", "a x a|\n", nullptr, point_after}),
    scenario_name);

// The same keys without and with a UTF-8 locale: in UTF-8 mode "é" (C3 A9)
// finds "É" (C3 89) with EXACT off; in Latin-1 they share no case pair.
class SearchBothModes : public testing::TestWithParam<TwoModeScenario> {};

TEST_P(SearchBothModes, Row) { run_in_both_modes(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Letters, SearchBothModes,
    testing::Values(
        TwoModeScenario{"forward_finds_the_other_case", "|xÉ é\n", "^S é ESC", "xÉ é|\n", "xÉ| é\n"},
        TwoModeScenario{"reverse_finds_the_other_case", "é É x|\n", "^R é ESC", "|é É x\n", "é |É x\n"},
        TwoModeScenario{"hunt_walks_through_both_cases", "|é É é\n", "^S É ESC A-S A-S", "é É| é\n", "é É é|\n"},
        TwoModeScenario{"exact_keeps_the_case", "|xÉ é\n", "^S é ESC", "xÉ é|\n", "xÉ é|\n", exact},
        TwoModeScenario{"magic_dot_takes_the_letter", "|aéb\n", "^S a.b ESC", "|aéb\n", "aéb|\n", magic}),
    two_mode_name);

TEST(SearchPrompt, ShowsTheLastPatternAndTheTerminator) {
    TestEditor t;
    t.set_text("|foo foo\n");
    KeyReadRecorder r(t);
    t.type("^S foo ESC ^R ESC");
    std::vector<std::string> rows = r.message_rows();
    auto shown = [&](const std::string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
    EXPECT_TRUE(shown("Search <META>:"));
    EXPECT_TRUE(shown("Reverse search [foo]<META>:"));
    EXPECT_EQ(t.text_with_point(), "|foo foo\n");
}

TEST(SearchPrompt, ALongDefaultIsCut) {
    TestEditor t;
    t.set_text("|x\n");
    std::string pattern(100, 'p');
    std::strcpy(ed->search.pattern, pattern.c_str());
    KeyReadRecorder r(t);
    t.type("^S ^G");
    // "Search [" is 8 columns; the default is cut at column 64.
    std::vector<std::string> rows = r.message_rows();
    std::string expected = "Search [" + std::string(56, 'p') + "$]<META>:";
    EXPECT_NE(std::find(rows.begin(), rows.end(), expected), rows.end());
}

// readpattern as the replace commands call it: the replacement text, with
// its own default, and MAGIC compiling.
TEST(ReadPattern, ReplacementTextAndItsDefault) {
    TestEditor t;
    t.set_text("|x\n");
    t.push_keys("abc ESC");
    EXPECT_EQ(readpattern("with ", ed->search.replacement, false), TRUE);
    EXPECT_STREQ(ed->search.replacement, "abc");
    EXPECT_EQ(ed->search.pattern[0], '\0');  // the search pattern is not touched

    t.push_keys("ESC");
    EXPECT_EQ(readpattern("with ", ed->search.replacement, false), TRUE);
    EXPECT_STREQ(ed->search.replacement, "abc");

    // In MAGIC mode the replacement is compiled: "&" makes it magic.
    curbp()->modes |= Mode::magic;
    t.push_keys("<&> ESC");
    EXPECT_EQ(readpattern("with ", ed->search.replacement, false), TRUE);
    EXPECT_TRUE(ed->search.replacement_magic);
    ASSERT_NE(ed->search.compiled_replacement, nullptr);

    // Outside MAGIC mode the compiled forms go.
    curbp()->modes &= ~Mode::magic;
    t.push_keys("ESC");
    EXPECT_EQ(readpattern("with ", ed->search.replacement, false), TRUE);
    EXPECT_FALSE(ed->search.replacement_magic);
    EXPECT_EQ(ed->search.compiled_replacement, nullptr);
}

TEST(ReadPattern, AtMostAPatternsLength) {
    TestEditor t;
    t.set_text("|x\n");
    t.push_keys(std::string(kPatternMax + 10, 'q') + " ESC");
    EXPECT_EQ(readpattern("Search ", ed->search.pattern, true), TRUE);
    EXPECT_EQ(std::string(ed->search.pattern), std::string(kPatternMax, 'q'));
}

}  // namespace
