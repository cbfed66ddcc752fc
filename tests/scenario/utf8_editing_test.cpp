// Characters in both text modes: the same text and keys, once read as
// Latin-1 (every byte a character) and once in UTF-8 mode, where a valid
// sequence is one character and any other byte a character of its own.
// Motion, deletion, transposition, quoting, typing, overwriting, line
// motion's goal column, $curcol and the position report.
#include <string>

#include "core/bindings.h"
#include "core/editor.h"
#include "edit/abbrev.h"
#include "edit/modes.h"
#include "edit/motion.h"
#include "scenario.h"
#include "text/buffer.h"

namespace {

// U+0301 COMBINING ACUTE ACCENT after an "e": two characters, one cell.
#define ACUTE "\xcc\x81"

class Utf8Editing : public testing::TestWithParam<TwoModeScenario> {};

TEST_P(Utf8Editing, Run) { run_in_both_modes(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Motion, Utf8Editing,
    testing::Values(
        TwoModeScenario{"forward_over_a_two_byte_character", "|\xc3\xa9x\n", "^F", "\xc3|\xa9x\n", "\xc3\xa9|x\n"},
        TwoModeScenario{"backward_over_a_wide_character", "\xe4\xb8\xad|x\n", "^B", "\xe4\xb8|\xadx\n",
                        "|\xe4\xb8\xadx\n"},
        TwoModeScenario{"a_count_counts_characters", "|\xc3\xa9\xe4\xb8\xadx\n", "^U 2 ^F",
                        "\xc3\xa9|\xe4\xb8\xadx\n", "\xc3\xa9\xe4\xb8\xad|x\n"},
        TwoModeScenario{"a_negative_count_goes_back", "\xc3\xa9\xe4\xb8\xad|x\n", "^U - 2 ^F",
                        "\xc3\xa9\xe4|\xb8\xadx\n", "|\xc3\xa9\xe4\xb8\xadx\n"},
        TwoModeScenario{"a_line_break_is_one_character", "|\xc3\xa9\nx\n", "^U 3 ^F", "\xc3\xa9\n|x\n",
                        "\xc3\xa9\nx|\n"},
        TwoModeScenario{"backward_over_a_line_break", "\xc3\xa9\n|x\n", "^U 2 ^B", "\xc3|\xa9\nx\n",
                        "|\xc3\xa9\nx\n"},
        // A lead byte that nothing continues is one character; so is a
        // continuation byte after a complete character.
        TwoModeScenario{"a_stray_lead_byte_is_one_character", "|\xc3x\n", "^F", "\xc3|x\n", "\xc3|x\n"},
        TwoModeScenario{"a_stray_after_a_character", "\xc3\xa9\xa9|\n", "^B ^B", "\xc3|\xa9\xa9\n",
                        "|\xc3\xa9\xa9\n"},
        TwoModeScenario{"a_combining_mark_is_a_character_of_its_own", "|e" ACUTE "x\n", "^F ^F", "e\xcc|\x81x\n",
                        "e" ACUTE "|x\n"},
        TwoModeScenario{"forward_stops_at_the_end_of_the_buffer", "\xc3\xa9|\n", "^U 5 ^F", "\xc3\xa9\n|",
                        "\xc3\xa9\n|"}),
    two_mode_name);

INSTANTIATE_TEST_SUITE_P(
    Deletion, Utf8Editing,
    testing::Values(
        TwoModeScenario{"delete_next_takes_the_whole_character", "|\xc3\xa9x\n", "^D", "|\xa9x\n", "|x\n"},
        TwoModeScenario{"delete_previous_takes_the_whole_character", "\xc3\xa9\xe4\xb8\xad|x\n", "^H",
                        "\xc3\xa9\xe4\xb8|x\n", "\xc3\xa9|x\n"},
        TwoModeScenario{"delete_previous_counts_characters", "\xc3\xa9\xe4\xb8\xad|x\n", "^U 2 ^H",
                        "\xc3\xa9\xe4|x\n", "|x\n"},
        TwoModeScenario{"delete_previous_over_a_line_break", "\xc3\xa9\n|x\n", "^U 2 ^H", "\xc3|x\n", "|x\n"},
        // With a count the deleted characters are killed, whole.
        TwoModeScenario{"killed_characters_yank_back_whole", "|\xc3\xa9\xe4\xb8\xadx\n", "^U 2 ^D ^E ^Y",
                        "\xe4\xb8\xadx\xc3\xa9|\n", "x\xc3\xa9\xe4\xb8\xad|\n"},
        TwoModeScenario{"delete_next_past_the_end_keeps_the_last_break", "a|\xc3\xa9\n", "^U 9 ^D", "a|\n", "a|\n"},
        TwoModeScenario{"a_stray_byte_goes_alone", "|\xe9\xa9x\n", "^D", "|\xa9x\n", "|\xa9x\n"},
        TwoModeScenario{"the_mark_goes_and_its_base_stays", "e" ACUTE "|x\n", "^H", "e\xcc|x\n", "e|x\n"},
        TwoModeScenario{"deleted_character_comes_back_with_undo", "|\xe4\xb8\xadx\n", "^D ^_", "\xe4|\xb8\xadx\n",
                        "\xe4\xb8\xad|x\n"}),
    two_mode_name);

INSTANTIATE_TEST_SUITE_P(
    Transposition, Utf8Editing,
    testing::Values(
        // The point stays between the two characters, wherever that
        // boundary falls once they have changed places.
        TwoModeScenario{"characters_of_different_lengths", "\xc3\xa9|\xe4\xb8\xad\n", "^T",
                        "\xc3\xe4|\xa9\xb8\xad\n", "\xe4\xb8\xad|\xc3\xa9\n"},
        TwoModeScenario{"a_mark_between_them_stays_between_them", "\xc3\xa9|\xe4\xb8\xadx\n", "M-. ^T ^E ^X^X",
                        "\xc3\xe4|\xa9\xb8\xadx\n", "\xe4\xb8\xad|\xc3\xa9x\n"},
        TwoModeScenario{"a_stray_byte_swaps_as_a_character", "\xe9|\xe4\xb8\xad\n", "^T", "\xe4|\xe9\xb8\xad\n",
                        "\xe4\xb8\xad|\xe9\n"},
        TwoModeScenario{"at_the_end_the_two_before_the_point", "a\xc3\xa9\xe4\xb8\xad|\n", "^T",
                        "a\xc3\xa9\xe4\xad\xb8|\n", "a\xe4\xb8\xad\xc3\xa9|\n"},
        TwoModeScenario{"a_line_of_one_character_has_nothing_to_swap", "\xc3\xa9|\n", "^T", "\xa9\xc3|\n",
                        "\xc3\xa9|\n"},
        TwoModeScenario{"a_combining_mark_swaps_as_a_character", "e" ACUTE "|x\n", "^T", "e\xccx|\x81\n",
                        "ex|" ACUTE "\n"},
        TwoModeScenario{"one_undo_takes_the_swap_back", "\xc3\xa9|\xe4\xb8\xadx\n", "^T ^_ ^E",
                        "\xc3\xa9\xe4\xb8\xadx|\n", "\xc3\xa9\xe4\xb8\xadx|\n"}),
    two_mode_name);

void overwrite() { curbp()->modes |= Mode::over; }
void word_wrap_at_10() {
    curbp()->modes |= Mode::wrap;
    ed->edit.fillcol = 10;
}
void abbreviations() {
    curbp()->modes |= Mode::abbrev;
    abbrev_add("x", "XX");
    abbrev_add("caf\xc3\xa9", "coffee");
}
void replace_mode() { curbp()->modes |= Mode::rep; }

INSTANTIATE_TEST_SUITE_P(
    Typing, Utf8Editing,
    testing::Values(
        // The keys of "é" are its two bytes: in UTF-8 mode they are one
        // character, so a count repeats the whole of it.
        TwoModeScenario{"a_typed_character_goes_in_whole", "a|b\n", "\xc3\xa9", "a\xc3\xa9|b\n", "a\xc3\xa9|b\n"},
        TwoModeScenario{"a_count_repeats_the_character", "a|b\n", "^U 3 \xc3\xa9", "a\xc3\xc3\xc3\xa9|b\n",
                        "a\xc3\xa9\xc3\xa9\xc3\xa9|b\n"},
        TwoModeScenario{"a_zero_count_reads_the_whole_character", "a|b\n", "^U 0 \xe4\xb8\xad", "a\xb8\xad|b\n",
                        "a|b\n"},
        TwoModeScenario{"typed_characters_undo_as_one_run", "a|b\n", "\xc3\xa9 \xe4\xb8\xad x ^_", "a|b\n",
                        "a|b\n"},
        // At the end of the buffer the first byte makes the line.
        TwoModeScenario{"typed_at_the_end_of_the_buffer_and_undone", "", "\xe4\xb8\xad ^_", "|", "|"},
        TwoModeScenario{"a_keyboard_macro_replays_the_whole_character", "|x\n", "^X( \xc3\xa9 ^B ^X) ^XE",
                        "\xc3\xc3|\xa9\xa9x\n", "|\xc3\xa9\xc3\xa9x\n"},
        // A bound key runs its command, lead byte or not.
        TwoModeScenario{"a_bound_lead_byte_runs_its_command", "|xy\n", "\xc3\xa9", "x\xa9|y\n", "x\xa9|y\n",
                        [] { bind_key(0xC3, forward_character, nullptr); }},
        // A sequence cut short by another key keeps every byte, and the
        // key that cut it runs as itself.
        TwoModeScenario{"a_cut_short_lead_stands_alone", "|x\n", "\xc3 ^F", "\xc3x|\n", "\xc3x|\n"},
        TwoModeScenario{"a_cut_short_sequence_keeps_its_bytes", "|\n", "\xe4\xb8 x ^B ^B", "\xe4|\xb8x\n",
                        "\xe4|\xb8x\n"},
        TwoModeScenario{"quote_reads_the_whole_character", "a|b\n", "^U 2 ^Q \xc3\xa9", "a\xc3\xc3\xa9|b\n",
                        "a\xc3\xa9\xc3\xa9|b\n"},
        TwoModeScenario{"quote_of_a_cut_short_sequence_keeps_its_byte", "a|b\n", "^Q \xc3 x", "a\xc3x|b\n",
                        "a\xc3x|b\n"},
        TwoModeScenario{"quote_of_a_zero_count_reads_it_all", "a|b\n", "^U 0 ^Q \xc3\xa9", "a\xa9|b\n", "a|b\n"},
        // A prefixed character is one key: none of it is left over as text.
        TwoModeScenario{"a_meta_character_is_one_key", "ab|\n", "ESC \xc3\xa9 x", "ab\xa9x|\n", "abx|\n"},
        // A multi-byte letter is part of the word an abbreviation is
        // looked up by; in Latin-1 the byte A9 ("©") ends a word.
        TwoModeScenario{"a_multi_byte_letter_is_part_of_the_typed_word", "|\n", "\xc3\xa9x SPC",
                        "\xc3\xa9XX |\n", "\xc3\xa9x |\n", abbreviations},
        TwoModeScenario{"an_abbreviation_ending_in_a_multi_byte_letter", "|\n", "caf\xc3\xa9 SPC",
                        "caf\xc3\xa9 |\n", "coffee |\n", abbreviations},
        // The space that ends a word wraps it past $fillcol in display
        // columns: seven "é" take seven columns in UTF-8 mode, fourteen
        // otherwise.
        TwoModeScenario{"word_wrap_compares_display_columns", "ab \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9|\n",
                        "SPC", "ab\n\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 |\n",
                        "ab \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 |\n", word_wrap_at_10},
        // Overwriting replaces one whole character by the typed one.
        TwoModeScenario{"overwrite_a_multi_byte_character", "a|\xc3\xa9" "b\n", "x", "ax|\xa9" "b\n", "ax|b\n",
                        overwrite},
        TwoModeScenario{"overwrite_with_a_multi_byte_character", "|xyz\n", "\xc3\xa9", "\xc3\xa9|z\n",
                        "\xc3\xa9|yz\n", overwrite},
        TwoModeScenario{"overwrite_with_a_count", "|\xe4\xb8\xad\xe6\x96\x87x\n", "^U 2 y", "yy|\xad\xe6\x96\x87x\n",
                        "yy|x\n", overwrite},
        TwoModeScenario{"replace_mode_takes_whole_characters_too", "|\xc3\xa9\xc3\xa9x\n", "^U 2 y",
                        "yy|\xc3\xa9x\n", "yy|x\n", replace_mode},
        // A tab gives way only to the character typed in the column
        // before its stop; "é" is one column in UTF-8 mode, two bytes of
        // one column each otherwise.
        TwoModeScenario{"overwrite_keeps_a_tab_by_display_column", "abcdef\xc3\xa9|\tx\n", "y",
                        "abcdef\xc3\xa9y|\tx\n", "abcdef\xc3\xa9y|x\n", overwrite},
        TwoModeScenario{"typed_characters_overwritten_undo_back", "|\xc3\xa9x\n", "y ^_", "|\xc3\xa9x\n",
                        "|\xc3\xa9x\n", overwrite}),
    two_mode_name);

INSTANTIATE_TEST_SUITE_P(
    LineMotion, Utf8Editing,
    testing::Values(
        // A wide character is two columns; the point goes to the character
        // that covers the goal column's next cell, never into one.
        TwoModeScenario{"goal_column_over_wide_characters", "ab|cd\nx\n\xe4\xb8\xad\xe6\x96\x87\n", "^N ^N",
                        "abcd\nx\n\xe4\xb8|\xad\xe6\x96\x87\n", "abcd\nx\n\xe4\xb8\xad|\xe6\x96\x87\n"},
        TwoModeScenario{"goal_column_kept_back_up", "ab|cd\nx\n\xe4\xb8\xad\xe6\x96\x87\n", "^N ^N ^P ^P",
                        "ab|cd\nx\n\xe4\xb8\xad\xe6\x96\x87\n", "ab|cd\nx\n\xe4\xb8\xad\xe6\x96\x87\n"},
        TwoModeScenario{"goal_column_taken_after_a_wide_character", "\xe4\xb8\xad|x\nabcdef\n", "^N",
                        "\xe4\xb8\xadx\nabc|def\n", "\xe4\xb8\xadx\nab|cdef\n"},
        TwoModeScenario{"previous_line_after_a_wide_character", "abcdef\n\xe4\xb8\xad|x\n", "^P",
                        "abc|def\n\xe4\xb8\xadx\n", "ab|cdef\n\xe4\xb8\xadx\n"},
        TwoModeScenario{"a_combining_mark_stays_with_its_base", "a|bc\ne" ACUTE "xyz\n", "^N",
                        "abc\ne|" ACUTE "xyz\n", "abc\ne" ACUTE "|xyz\n"}),
    two_mode_name);

INSTANTIATE_TEST_SUITE_P(
    CurrentColumn, Utf8Editing,
    testing::Values(
        TwoModeScenario{"curcol_counts_display_columns", "\xe4\xb8\xad" "e" ACUTE "|x\n",
                        "M-^X insert-string SPC $curcol RET", "\xe4\xb8\xad" "e" ACUTE "9|x\n",
                        "\xe4\xb8\xad" "e" ACUTE "3|x\n"},
        TwoModeScenario{"setting_curcol_never_splits_a_character", "|\xe4\xb8\xad\xe6\x96\x87x\n",
                        "M-^X set SPC $curcol SPC 3 RET", "\xe4\xb8\xad|\xe6\x96\x87x\n",
                        "\xe4\xb8\xad\xe6\x96\x87|x\n"}),
    two_mode_name);

// buffer-position in both modes: Col is the display column, the character
// under the point is shown by its code point in UTF-8 mode, and the Char
// counts are bytes in both.
struct PositionCase {
    const char* name;
    const char* start;
    const char* latin1;
    const char* utf8;
};

std::ostream& operator<<(std::ostream& os, const PositionCase& c) { return os << c.name; }

class Utf8Position : public testing::TestWithParam<PositionCase> {};

TEST_P(Utf8Position, Report) {
    const PositionCase& c = GetParam();
    for (bool utf8 : {false, true}) {
        TestEditor t;
        if (utf8) t.use_utf8();
        t.set_text(c.start);
        t.type("^X=");
        EXPECT_EQ(t.last_message(), utf8 ? c.utf8 : c.latin1) << (utf8 ? "UTF-8" : "Latin-1");
    }
}

INSTANTIATE_TEST_SUITE_P(
    BufferPosition, Utf8Position,
    testing::Values(
        PositionCase{"on_a_wide_character", "a|\xe4\xb8\xadx\n", "Line 1/2 Col 1/5 Char 1/6 (16%) char = 0xE4",
                     "Line 1/2 Col 1/4 Char 1/6 (16%) char = 0x4E2D"},
        PositionCase{"after_a_two_byte_character", "\xc3\xa9|x\n", "Line 1/2 Col 2/3 Char 2/4 (50%) char = 0x78",
                     "Line 1/2 Col 1/2 Char 2/4 (50%) char = 0x78"},
        PositionCase{"on_a_stray_byte", "|\xe9x\n", "Line 1/2 Col 0/2 Char 0/3 (0%) char = 0xE9",
                     "Line 1/2 Col 0/4 Char 0/3 (0%) char = 0xE9"},
        PositionCase{"at_the_end_of_the_line", "\xc3\xa9|\n", "Line 1/2 Col 2/2 Char 2/3 (66%) char = 0xD",
                     "Line 1/2 Col 1/1 Char 2/3 (66%) char = 0xD"}),
    [](const testing::TestParamInfo<PositionCase>& i) { return std::string(i.param.name); });

}  // namespace
