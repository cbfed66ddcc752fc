// Abbreviations: words typed in an ABBREV buffer expanding at a separator
// or at once, the settings that change that, and the commands that define,
// remove, list, insert and read abbreviations.
#include <cstring>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/editor.h"
#include "edit/abbrev.h"
#include "edit/abbrev_commands.h"
#include "macro/variables.h"
#include "scenario.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr const char* kViewRefusal = "[Key illegal in VIEW mode]";

// The abbreviation commands have no keys of their own.
void bind_commands() {
    bind_key(Key::function | '1', add_abbrev, nullptr);
    bind_key(Key::function | '2', delete_abbrev, nullptr);
    bind_key(Key::function | '3', kill_abbrevs, nullptr);
    bind_key(Key::function | '4', describe_abbrevs, nullptr);
    bind_key(Key::function | '5', insert_abbrevs, nullptr);
    bind_key(Key::function | '6', define_abbrevs, nullptr);
}

// What every row starts with: an ABBREV buffer, two abbreviations, the
// commands on FN1 to FN6.
void abbrev_buffer(TestEditor&) {
    curbp()->modes |= Mode::abbrev;
    ASSERT_EQ(abbrev_add("teh", "the"), TRUE);
    ASSERT_EQ(abbrev_add("qbf", "the quick brown fox"), TRUE);
    bind_commands();
}

void set(const char* name, const char* value) { ASSERT_EQ(set_variable_by_name(name, value), TRUE) << name; }

void no_abbrev_mode() { curbp()->modes &= ~Mode::abbrev; }
void view() { curbp()->modes |= Mode::view; }
void overwrite() { curbp()->modes |= Mode::over; }
void quick() { set("$abquick", "TRUE"); }
void abcap() { set("$abcap", "TRUE"); }
void wrap_at_10() {
    curbp()->modes |= Mode::wrap;
    set("$fillcol", "10");
}
void fill_at_10() { set("$fillcol", "10"); }
void text_of_two_lines() { ASSERT_EQ(abbrev_add("two", "a\rb"), TRUE); }

class AbbrevKeys : public testing::TestWithParam<Scenario> {};

TEST_P(AbbrevKeys, Row) { run_scenario(GetParam(), abbrev_buffer); }

INSTANTIATE_TEST_SUITE_P(
    Typing, AbbrevKeys,
    testing::Values(
        Scenario{"expands_at_a_space", "|\n", "teh SPC", "the |\n", nullptr},
        Scenario{"the_separator_follows_the_expansion", "|\n", "teh .", "the.|\n", nullptr},
        Scenario{"a_bound_key_ends_the_word", "|\n", "teh RET", "the\n|\n", nullptr},
        Scenario{"at_the_end_of_the_buffer", "", "teh SPC", "the |\n", nullptr},
        Scenario{"a_longer_word_does_not_expand", "|\n", "tehx SPC", "tehx |\n", nullptr},
        Scenario{"names_are_case_sensitive", "|\n", "Teh SPC", "Teh |\n", nullptr},
        Scenario{"each_word_on_its_own", "|\n", "teh SPC qbf SPC", "the the quick brown fox |\n", nullptr},
        // A motion ends the word: what is typed after it is a new word.
        Scenario{"a_motion_forgets_the_word", "|\n", "te ^B ^F h SPC", "teh |\n", nullptr},
        // One key with a count put in more than the word it was noted for.
        Scenario{"a_count_is_not_the_typed_word", "|\n", "te ^U 3 h SPC", "tehhh |\n", nullptr},
        // The expansion belongs to the key that set it off.
        Scenario{"undo_takes_the_expansion_back_with_its_separator", "|\n", "teh SPC ^_", "teh|\n", nullptr},
        Scenario{"a_line_break_in_the_text", "|\n", "two SPC", "a\nb |\n", nullptr, text_of_two_lines},
        // The expansion is inserted; the separator then types over as usual.
        Scenario{"overwrite_mode", "|xyzw\n", "teh SPC", "the |\n", nullptr, overwrite},
        Scenario{"not_without_abbrev_mode", "|\n", "teh SPC", "teh |\n", nullptr, no_abbrev_mode},
        Scenario{"nothing_in_view_mode", "ab|\n", "teh SPC", "ab|\n", kViewRefusal, view},
        // The word noted while VIEW refused it never reached the text: once
        // VIEW is gone, the text before the point is not taken for it.
        Scenario{"a_word_refused_in_view_mode_deletes_nothing_later", "xyzab|\n", "teh ^X^M view RET SPC",
                 "xyzab |\n", nullptr, view},
        Scenario{"quick_expands_on_the_last_character", "|\n", "teh", "the|\n", nullptr, quick},
        Scenario{"quick_then_typing_goes_on", "|\n", "teh x", "thex|\n", nullptr, quick},
        Scenario{"quick_in_view_mode_does_nothing", "ab|\n", "teh", "ab|\n", kViewRefusal,
                 [] {
                     quick();
                     view();
                 }},
        Scenario{"without_quick_the_word_waits", "|\n", "teh", "teh|\n", nullptr},
        // $abcap is kept for macros: the text goes in as it is stored, and
        // a capitalised word is another name.
        Scenario{"abcap_leaves_the_expansion_as_stored", "|\n", "teh SPC Teh SPC", "the Teh |\n", nullptr, abcap},
        // The spaces of the text wrap as typed ones would; the typed space
        // after it is then short of the fill column.
        Scenario{"wrap_inside_an_expansion", "|\n", "qbf SPC", "the quick\nbrown fox |\n", nullptr, wrap_at_10},
        Scenario{"no_wrap_without_wrap_mode", "|\n", "qbf SPC", "the quick brown fox |\n", nullptr, fill_at_10}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Commands, AbbrevKeys,
    testing::Values(
        Scenario{"add_by_keys", "|\n", "FN1 btw RET by SPC the SPC way RET btw SPC", "by the way |\n", nullptr},
        Scenario{"add_with_an_argument_takes_the_count", "|\n", "^U 4 2 FN1 ft RET ft SPC", "42 |\n", nullptr},
        Scenario{"add_with_an_empty_value", "|\n", "FN1 x RET RET ab SPC x SPC", "ab  |\n", nullptr},
        Scenario{"add_replaces_the_text", "|\n", "FN1 teh RET THE RET teh SPC", "THE |\n", nullptr},
        Scenario{"add_aborted_at_the_value_defines_nothing", "|\n", "FN1 zz RET ^G zz SPC", "zz |\n", nullptr},
        Scenario{"delete_one_keeps_the_others", "|\n", "FN2 teh RET teh SPC qbf SPC",
                 "teh the quick brown fox |\n", nullptr},
        Scenario{"delete_an_unknown_name", "|\n", "FN2 nope RET teh SPC", "the |\n", nullptr},
        Scenario{"kill_all", "|\n", "FN3 teh SPC qbf SPC", "teh qbf |\n", nullptr},
        Scenario{"insert_name_and_text_lines_in_order", "x\n|", "FN5", "x\nqbf\nthe quick brown fox\nteh\nthe\n|",
                 nullptr},
        Scenario{"insert_an_empty_list", "x|\n", "FN3 FN5", "x|\n", nullptr},
        Scenario{"insert_refused_in_view_mode", "x|\n", "FN5", "x|\n", kViewRefusal, view},
        // The definitions are typed into a buffer of their own first.
        Scenario{"define_from_a_buffer", "|\n",
                 "^XB defs RET btw RET by SPC the SPC way ^XB main RET FN6 defs RET btw SPC", "by the way |\n",
                 nullptr}),
    scenario_name);

std::vector<std::string> buffer_lines(const Buffer* bp) {
    std::vector<std::string> lines;
    for (const Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    return lines;
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Abbreviation* ap = ed->abbrevs.list; ap != nullptr; ap = ap->next) out.emplace_back(ap->name);
    return out;
}

Buffer* buffer_holding(const char* name, const std::vector<std::string>& lines) {
    Buffer* bp = find_buffer(name, true, 0);
    EXPECT_NE(bp, nullptr);
    for (const std::string& line : lines) EXPECT_EQ(line_append(bp, line.c_str()), TRUE);
    return bp;
}

TEST(AbbrevBell, RingsOnlyForAnExpansion) {
    struct Row {
        const char* bell;
        const char* keys;
        int beeps;
    };
    for (const Row& r : {Row{"TRUE", "teh SPC", 1}, Row{"TRUE", "tehx SPC", 0}, Row{"FALSE", "teh SPC", 0}}) {
        TestEditor t;
        t.set_text("|\n");
        abbrev_buffer(t);
        set("$abbell", r.bell);
        t.terminal().reset_counts();
        t.type(r.keys);
        EXPECT_EQ(t.terminal().beeps(), r.beeps) << r.bell << " " << r.keys;
    }
}

TEST(AbbrevTypedWord, KeepsTheLast127Characters) {
    TestEditor t;
    t.set_text("|\n");
    curbp()->modes |= Mode::abbrev;
    abbrev_note_char('x');
    for (int i = 0; i < 127; ++i) abbrev_note_char('a' + i % 26);
    ASSERT_EQ(ed->abbrevs.word_length, 127);
    EXPECT_EQ(ed->abbrevs.word[0], 'a');
    EXPECT_EQ(ed->abbrevs.word[126], 'a' + 126 % 26);
    EXPECT_EQ(ed->abbrevs.word[127], '\0');

    // Outside an ABBREV buffer nothing is noted.
    abbrev_expand();
    curbp()->modes &= ~Mode::abbrev;
    abbrev_note_char('q');
    EXPECT_EQ(ed->abbrevs.word_length, 0);
}

TEST(DescribeAbbrevs, ListsNamesInOrderWithTheTextInColumn21) {
    TestEditor t;
    ed->display.popflag = false;  // the list goes into a window
    std::string long_text(200, 't');
    std::string long_name(25, 'n');
    ASSERT_EQ(abbrev_add("teh", "the"), TRUE);
    ASSERT_EQ(abbrev_add("btw", "by the way"), TRUE);
    ASSERT_EQ(abbrev_add("long", long_text.c_str()), TRUE);
    ASSERT_EQ(abbrev_add(long_name.c_str(), long_text.c_str()), TRUE);
    bind_commands();
    t.type("FN4");

    Buffer* list = find_buffer("Abbreviation list", false, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->flags & BufferFlag::invisible, 0);
    EXPECT_EQ(list->flags & BufferFlag::changed, 0);
    EXPECT_NE(list->window_count, 0);
    EXPECT_EQ(buffer_lines(list), (std::vector<std::string>{
                                      "btw                 by the way",
                                      // The line is cut to 127; past 20 characters the
                                      // name is not padded.
                                      "long                " + std::string(107, 't'),
                                      long_name + std::string(102, 't'),
                                      "teh                 the",
                                  }));
    EXPECT_EQ(t.last_message(), "[Building Abbreviation list]");
    EXPECT_FALSE(ed->display.message_present);

    // Listed again, the list is made afresh.
    ASSERT_EQ(abbrev_delete("long"), TRUE);
    ASSERT_EQ(abbrev_delete(long_name.c_str()), TRUE);
    EXPECT_EQ(describe_abbrevs(false, 1), TRUE);
    EXPECT_EQ(buffer_lines(list),
              (std::vector<std::string>{"btw                 by the way", "teh                 the"}));
}

// In UTF-8 mode the text column is a display column, and a long text is cut
// where a character ends.
TEST(DescribeAbbrevs, Utf8NamesKeepTheColumnAndTextsAreCutWhole) {
    TestEditor t;
    t.use_utf8();
    ed->display.popflag = false;
    std::string long_text;
    for (int i = 0; i < 60; ++i) long_text += "\xc3\xa9";  // 120 bytes of "é"
    ASSERT_EQ(abbrev_add("caf\xc3\xa9", "coffee"), TRUE);
    ASSERT_EQ(abbrev_add("\xe4\xb8\xad", long_text.c_str()), TRUE);
    bind_commands();
    t.type("FN4");
    Buffer* list = find_buffer("Abbreviation list", false, 0);
    ASSERT_NE(list, nullptr);
    std::string cut;
    // The line's 127 bytes end in the middle of the 54th "é": it goes whole.
    for (int i = 0; i < 53; ++i) cut += "\xc3\xa9";
    EXPECT_EQ(buffer_lines(list), (std::vector<std::string>{
                                      "caf\xc3\xa9                coffee",
                                      "\xe4\xb8\xad                  " + cut,
                                  }));
}

// A user's changed buffer that happens to have the list's name is asked
// about; answered no, its text and file name stay.
TEST(DescribeAbbrevs, AsksBeforeAUsersBufferOfThatNameIsCleared) {
    TestEditor t;
    ASSERT_EQ(abbrev_add("teh", "the"), TRUE);
    Buffer* own = find_buffer("Abbreviation list", true, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(line_append(own, "mine", 4), TRUE);
    own->flags |= BufferFlag::changed;
    std::strcpy(own->file_name, "/somewhere/notes");
    t.push_keys("n");
    EXPECT_EQ(describe_abbrevs(false, 1), FALSE);
    EXPECT_EQ(t.last_message(), "Can not display abbreviation list");
    EXPECT_EQ(buffer_lines(own), (std::vector<std::string>{"mine"}));
    EXPECT_STREQ(own->file_name, "/somewhere/notes");
}

TEST(DefineAbbrevs, PairsOfLinesAndTheLastLoneLineIgnored) {
    TestEditor t;
    std::string long_name(40, 'n');
    buffer_holding("defs", {"btw", "by the way", long_name, "long", "afaik", "as far as I know", "odd"});
    t.push_keys("defs RET");
    EXPECT_EQ(define_abbrevs(false, 1), TRUE);
    // A name line is cut to the 32 characters a name can have.
    EXPECT_EQ(names(), (std::vector<std::string>{"afaik", "btw", std::string(32, 'n')}));
    EXPECT_STREQ(abbrev_lookup("btw"), "by the way");
    EXPECT_STREQ(abbrev_lookup("afaik"), "as far as I know");
}

TEST(DefineAbbrevs, ThreeLinesDefineOne) {
    TestEditor t;
    buffer_holding("defs", {"teh", "the", "qbf"});
    t.push_keys("defs RET");
    EXPECT_EQ(define_abbrevs(false, 1), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{"teh"}));
}

// A reply of nothing takes the next visible buffer; a name that is not
// there makes an empty buffer, which defines nothing.
TEST(DefineAbbrevs, DefaultAndNewBuffers) {
    TestEditor t;
    buffer_holding("defs", {"teh", "the"});
    t.push_keys("RET");
    EXPECT_EQ(define_abbrevs(false, 1), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{"teh"}));

    t.push_keys("fresh RET");
    EXPECT_EQ(define_abbrevs(false, 1), TRUE);
    EXPECT_NE(find_buffer("fresh", false, 0), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"teh"}));
}

// ABORT stops a macro that runs the command: only when no buffer was given.
TEST(DefineAbbrevs, AbortedPromptIsAbort) {
    TestEditor t;
    buffer_holding("defs", {"teh", "the"});
    t.push_keys("^G");
    EXPECT_EQ(define_abbrevs(false, 1), ABORT);
    EXPECT_EQ(ed->abbrevs.list, nullptr);
}

// A pair with an empty name defines nothing, and the pairs after it are
// still read as pairs.
TEST(DefineAbbrevs, EmptyNameSkipped) {
    TestEditor t;
    buffer_holding("defs", {"", "nothing", "a", "b"});
    t.push_keys("defs RET");
    EXPECT_EQ(define_abbrevs(false, 1), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
    EXPECT_STREQ(abbrev_lookup("a"), "b");
}

// What insert-abbrevs writes, define-abbrevs reads back as it was: names
// are at most 32 characters already, and texts come back whole.
TEST(DefineAbbrevs, ReadsBackWhatInsertWrote) {
    TestEditor t;
    std::string long_text = "a text well past thirty-two characters, kept whole when read back";
    std::string long_name(32, 'n');
    ASSERT_EQ(abbrev_add("teh", "the"), TRUE);
    ASSERT_EQ(abbrev_add(long_name.c_str(), long_text.c_str()), TRUE);
    ASSERT_EQ(abbrev_add("empty", ""), TRUE);
    t.set_text("");
    EXPECT_EQ(insert_abbrevs(false, 1), TRUE);
    EXPECT_NE(curbp()->flags & BufferFlag::changed, 0);
    EXPECT_EQ(t.text(), "empty\n\n" + long_name + "\n" + long_text + "\nteh\nthe\n");

    abbrev_clear();
    t.push_keys("main RET");
    EXPECT_EQ(define_abbrevs(false, 1), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{"empty", long_name, "teh"}));
    EXPECT_STREQ(abbrev_lookup(long_name.c_str()), long_text.c_str());
    EXPECT_STREQ(abbrev_lookup("empty"), "");
}

}  // namespace
