// Words, letter case, fill and tabs over text beyond ASCII: the same text
// and keys without a UTF-8 locale (every byte a Latin-1 character) and in
// UTF-8 mode (a multi-byte letter is one word character, changes case
// without leaving its encoding, and fills by the columns it is drawn in).
#include <string>

#include "core/editor.h"
#include "edit/region.h"
#include "edit/word_chars.h"
#include "scenario.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

void wchars_with_accent() { set_word_chars("cafx\xc3\xa9"); }
void fill_at_10() { ed->edit.fillcol = 10; }
void fill_at_9() { ed->edit.fillcol = 9; }
void wrap_at_10() {
    curbp()->modes |= Mode::wrap;
    ed->edit.fillcol = 10;
}
void soft_tabs_of_4() { ed->edit.softtab = 4; }

class Utf8Words : public testing::TestWithParam<TwoModeScenario> {};

TEST_P(Utf8Words, Row) { run_in_both_modes(GetParam()); }

// "ï" is C3 AF, "é" C3 A9: to Latin-1 the first byte is a letter, the second
// a sign, so a word ends inside the character.
INSTANTIATE_TEST_SUITE_P(
    Motion, Utf8Words,
    testing::Values(
        TwoModeScenario{"next_word_over_accents", "|na\xc3\xafve caf\xc3\xa9\n", "M-F",
                        "na\xc3\xaf|ve caf\xc3\xa9\n", "na\xc3\xafve |caf\xc3\xa9\n"},
        TwoModeScenario{"two_words_back_from_the_end", "na\xc3\xafve caf\xc3\xa9|\n", "^U 2 M-B",
                        "na\xc3\xaf|ve caf\xc3\xa9\n", "|na\xc3\xafve caf\xc3\xa9\n"},
        TwoModeScenario{"delete_next_word_takes_the_whole_letter", "|caf\xc3\xa9 au\n", "M-D", "|\xa9 au\n", "|au\n"},
        TwoModeScenario{"delete_previous_word_takes_the_whole_letter", "caf\xc3\xa9x|\n", "M-^H", "caf\xc3\xa9|\n",
                        "|\n"},
        // A combining acute (CC 81) stays with its "e"; to Latin-1, CC is a letter.
        TwoModeScenario{"delete_next_word_takes_its_combining_mark", "|cafe\xcc\x81 au\n", "M-D", "|\x81 au\n",
                        "|au\n"},
        // C3 before "x" is no sequence: a stray, not a letter.
        TwoModeScenario{"a_stray_byte_ends_a_word", "|caf\xc3x au\n", "M-D", "|au\n", "|\xc3x au\n"},
        TwoModeScenario{"a_stray_byte_ends_a_word_whatever_wchars_says", "|caf\xc3x au\n", "M-D", "|au\n",
                        "|\xc3x au\n", wchars_with_accent},
        // é is in $wchars, è (C3 A8) is not.
        TwoModeScenario{"wchars_holding_a_multi_byte_letter", "|x\xc3\xa9\xc3\xa8 a\n", "M-D", "|\xa8 a\n",
                        "|\xc3\xa8 a\n", wchars_with_accent}),
    two_mode_name);

// Latin-1 changes the bytes one by one ("É" C3 89 lower-cased is E3 89);
// UTF-8 mode changes the letter or leaves it.
INSTANTIATE_TEST_SUITE_P(
    WordCase, Utf8Words,
    testing::Values(
        TwoModeScenario{"upper", "|\xc3\xa9lan\n", "M-U", "\xc3|\xa9lan\n", "\xc3\x89LAN|\n"},
        TwoModeScenario{"lower", "|\xc3\x89LAN\n", "M-L", "\xe3|\x89LAN\n", "\xc3\xa9lan|\n"},
        TwoModeScenario{"capitalize_two", "|\xc3\xa9lan \xc3\x89""COLE\n", "^U 2 M-C",
                        "\xc3\xa9Lan| \xc3\x89""COLE\n", "\xc3\x89lan \xc3\x89""cole|\n"},
        // ÿ (C3 BF) upper-cases to Ÿ (C5 B8): the lead byte changes too.
        TwoModeScenario{"lead_byte_changes", "|\xc3\xbf\n", "M-U", "\xc3|\xbf\n", "\xc5\xb8|\n"},
        // ı (U+0131, two bytes) upper-cases to I (one byte); Ⱥ (U+023A, two
        // bytes) lower-cases to ⱥ (U+2C65, three): such letters stay.
        TwoModeScenario{"dotless_i_stays", "|\xc4\xb1i\n", "M-U", "\xc4|\xb1i\n", "\xc4\xb1I|\n"},
        TwoModeScenario{"a_with_stroke_stays", "|\xc8\xba""B\n", "M-L", "\xe8|\xba""B\n", "\xc8\xba""b|\n"},
        // Undo leaves the point after the last byte it put back.
        TwoModeScenario{"undone_as_one_command", "|\xc3\x89LAN\n", "M-L ^_", "\xc3|\x89LAN\n", "\xc3\x89|LAN\n"}),
    two_mode_name);

INSTANTIATE_TEST_SUITE_P(
    RegionCase, Utf8Words,
    testing::Values(
        TwoModeScenario{"lower_capital_e_acute", "|\xc3\x89\n", "M-. ^E ^X^L", "\xe3\x89|\n", "\xc3\xa9|\n"},
        TwoModeScenario{"upper_small_e_acute", "|\xc3\xa9\n", "M-. ^E ^X^U", "\xc3\xa9|\n", "\xc3\x89|\n"},
        // Point and mark stay on their characters; ^X^X shows the mark.
        TwoModeScenario{"marks_stay", "\xc3\xa9|lan \xc3\xa9\n", "M-. ^E ^X^U ^X^X", "\xc3\xa9|LAN \xc3\xa9\n",
                        "\xc3\xa9|LAN \xc3\x89\n"},
        TwoModeScenario{"greek_and_y_diaeresis_lower", "|\xce\x91\xce\x92 \xc5\xb8\n", "M-. ^E ^X^L",
                        "\xee\x91\xee\x92 \xe5\xb8|\n", "\xce\xb1\xce\xb2 \xc3\xbf|\n"},
        TwoModeScenario{"undone", "|\xc3\x89 x\n", "M-. ^E ^X^L ^_", "\xc3|\x89 x\n", "\xc3\x89| x\n"}),
    two_mode_name);

// By bytes, "é" is two columns wide; by what the terminal draws, one, as
// in the ASCII look-alike "cafe creme brulee au lait".
INSTANTIATE_TEST_SUITE_P(
    Fill, Utf8Words,
    testing::Values(
        TwoModeScenario{"accented_words", "caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbb|l\xc3\xa9""e au lait\n", "M-Q",
                        "caf\xc3\xa9\ncr\xc3\xa8me\nbr\xc3\xbb|l\xc3\xa9""e\nau lait\n",
                        "caf\xc3\xa9 cr\xc3\xa8me\nbr\xc3\xbb|l\xc3\xa9""e au\nlait\n", fill_at_10},
        TwoModeScenario{"the_ascii_look_alike", "cafe creme bru|lee au lait\n", "M-Q",
                        "cafe creme\nbru|lee au\nlait\n", "cafe creme\nbru|lee au\nlait\n", fill_at_10},
        // Accents written as combining marks take no column of their own.
        TwoModeScenario{"combining_accents", "|cafe\xcc\x81 cre\xcc\x80me au lait\n", "M-Q",
                        "|cafe\xcc\x81\ncre\xcc\x80me au\nlait\n", "|cafe\xcc\x81 cre\xcc\x80me\nau lait\n", fill_at_10},
        // Each of these words is two wide characters, four columns.
        TwoModeScenario{"wide_characters", "|\xe6\x97\xa5\xe6\x9c\xac \xe8\xaa\x9e\xe3\x81\xae \xe6\x96\x87\n", "M-Q",
                        "|\xe6\x97\xa5\xe6\x9c\xac\n\xe8\xaa\x9e\xe3\x81\xae\n\xe6\x96\x87\n",
                        "|\xe6\x97\xa5\xe6\x9c\xac \xe8\xaa\x9e\xe3\x81\xae\n\xe6\x96\x87\n", fill_at_9},
        TwoModeScenario{"wrap_while_typing", "|\n", "caf\xc3\xa9 SPC cr\xc3\xa8me SPC br\xc3\xbbl\xc3\xa9""e SPC",
                        "caf\xc3\xa9\ncr\xc3\xa8me\nbr\xc3\xbbl\xc3\xa9""e |\n",
                        "caf\xc3\xa9 cr\xc3\xa8me\nbr\xc3\xbbl\xc3\xa9""e |\n", wrap_at_10}),
    two_mode_name);

// Tab stops count "é" as the one column it is drawn in.
INSTANTIATE_TEST_SUITE_P(
    Tabs, Utf8Words,
    testing::Values(
        TwoModeScenario{"detab", "|\xc3\xa9\tx\n", "^U 1 ^X^D", "\xc3\xa9      x\n|", "\xc3\xa9       x\n|"},
        TwoModeScenario{"entab", "|\xc3\xa9       x\n", "^U 1 ^X^E", "\xc3\xa9\t x\n|", "\xc3\xa9\tx\n|"},
        TwoModeScenario{"detab_after_a_wide_character", "|\xe6\x97\xa5\tx\n", "^U 1 ^X^D",
                        "\xe6\x97\xa5     x\n|", "\xe6\x97\xa5      x\n|"},
        TwoModeScenario{"soft_tab", "\xc3\xa9|\n", "^I", "\xc3\xa9  |\n", "\xc3\xa9   |\n", soft_tabs_of_4}),
    two_mode_name);

// Messages differ between the modes, so these rows carry one for each.
struct CountRow {
    const char* name;
    const char* start;
    const char* latin1;
    const char* utf8;
};

std::ostream& operator<<(std::ostream& os, const CountRow& row) { return os << row.name; }

class Utf8CountWords : public testing::TestWithParam<CountRow> {};

TEST_P(Utf8CountWords, Message) {
    const CountRow& row = GetParam();
    for (bool utf8 : {false, true}) {
        TestEditor t;
        if (utf8) t.use_utf8();
        t.set_text(row.start);
        t.type("M-. M-> M-^C");
        EXPECT_EQ(t.last_message(), utf8 ? row.utf8 : row.latin1) << (utf8 ? "UTF-8" : "Latin-1");
    }
}

INSTANTIATE_TEST_SUITE_P(
    CountWords, Utf8CountWords,
    testing::Values(
        // ï and é are letters in both modes, but two characters each to Latin-1.
        CountRow{"accented_words", "|na\xc3\xafve caf\xc3\xa9\n", "Words 3 Chars 13 Lines 2 Avg chars/word 4.33",
                 "Words 2 Chars 11 Lines 2 Avg chars/word 5.50"},
        // To Latin-1 only the bytes E6 and E8 of the wide characters are letters.
        CountRow{"wide_characters_and_a_stray", "|\xe6\x97\xa5\xe6\x9c\xac \xff \xe8\xaa\x9e\n",
                 "Words 3 Chars 13 Lines 2 Avg chars/word 4.33", "Words 2 Chars 7 Lines 2 Avg chars/word 3.50"}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.name); });

// $region holds at most 127 bytes; in UTF-8 mode it ends before a
// character the cap would cut, so the value is never a broken sequence.
TEST(Utf8RegionText, EndsBetweenCharacters) {
    const std::string a125(125, 'a');
    const struct {
        const char* name;
        std::string text;
        std::string latin1, utf8;
    } rows[] = {
        {"last_character_fits", a125 + "\xc3\xa9xyz", a125 + "\xc3\xa9", a125 + "\xc3\xa9"},
        {"last_character_cut", a125 + "a\xc3\xa9xyz", a125 + "a\xc3", a125 + "a"},
        {"wide_character_cut", a125 + "\xe6\x97\xa5", a125 + "\xe6\x97", a125},
    };
    for (const auto& row : rows) {
        for (bool utf8 : {false, true}) {
            TestEditor t;
            if (utf8) t.use_utf8();
            t.set_text("|" + row.text + "\n");
            t.type("M-. M->");
            char value[kRegionTextMax + 1];
            EXPECT_EQ(region_text(value), utf8 ? row.utf8 : row.latin1) << row.name << (utf8 ? ", UTF-8" : ", Latin-1");
        }
    }
}

}  // namespace
