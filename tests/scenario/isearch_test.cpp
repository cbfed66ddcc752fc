// Incremental search: the match growing while the string is typed, search
// keys going on and turning round, delete replaying the keys before it, the
// keys that end a search, the limits of the string and of the key log.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/bindings.h"
#include "core/command_loop.h"
#include "core/editor.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "search/isearch.h"
#include "search/pattern.h"
#include "text/buffer.h"

namespace {

// The rows give the two commands their keys themselves, so that they do
// not depend on the command table.
void bind_isearch_keys() {
    bind_key(Key::ctlx | 'S', incremental_search, nullptr);
    bind_key(Key::ctlx | 'R', reverse_incremental_search, nullptr);
}

void set_pattern(const char* text) {
    std::strcpy(ed->search.pattern, text);
    build_skip_tables();
}
void previous_pattern_foo() { set_pattern("foo"); }
void exact() { curbp()->modes |= Mode::exact; }
void magic() { curbp()->modes |= Mode::magic; }

// The message line as the terminal shows it, without trailing blanks.
std::string message_row(TestEditor& t) {
    std::string row = t.terminal().row_text(t.terminal().rows() - 1);
    return row.erase(row.find_last_not_of(' ') + 1);
}

struct ISearchRow {
    const char* name;
    const char* start;    // text with '|' at the point
    const char* keys;
    const char* expect;   // text with '|' at the point
    const char* message;  // the message line afterwards; nullptr: does not matter
    const char* pattern;  // the search pattern afterwards; nullptr: does not matter
    void (*setup)() = nullptr;
};

std::ostream& operator<<(std::ostream& os, const ISearchRow& r) { return os << r.name; }
std::string row_name(const testing::TestParamInfo<ISearchRow>& info) { return info.param.name; }

class ISearchKeys : public testing::TestWithParam<ISearchRow> {};

TEST_P(ISearchKeys, Row) {
    const ISearchRow& r = GetParam();
    TestEditor t;
    t.set_text(r.start);
    bind_isearch_keys();
    if (r.setup != nullptr) r.setup();
    t.type(r.keys);
    EXPECT_EQ(t.text_with_point(), r.expect) << "keys: " << r.keys;
    if (r.message != nullptr) {
        EXPECT_EQ(message_row(t), r.message) << "keys: " << r.keys;
    }
    if (r.pattern != nullptr) {
        EXPECT_STREQ(ed->search.pattern, r.pattern) << "keys: " << r.keys;
    }
    EXPECT_FALSE(t.terminal().ran_dry()) << "the search still wanted a key";
    EXPECT_EQ(ed->search.isearch_pushed_key, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Typing, ISearchKeys,
    testing::Values(
        ISearchRow{"match_grows_a_character_at_a_time", "|a fo foo\n", "^XS f o ESC", "a fo| foo\n", "", "fo"},
        ISearchRow{"longer_string_moves_to_the_next_match", "|a fo foo\n", "^XS f o o ESC", "a fo foo|\n", "", "foo"},
        // The longer string begins inside the shorter one's match.
        ISearchRow{"overlapping_match_is_found", "|xaaab\n", "^XS a a b ESC", "xaaab|\n", "", "aab"},
        ISearchRow{"case_folded_without_exact", "|x FOO foo\n", "^XS f o o ESC", "x FOO| foo\n", "", "foo"},
        ISearchRow{"exact_mode_keeps_case", "|x FOO foo\n", "^XS f o o ESC", "x FOO foo|\n", "", "foo", exact},
        ISearchRow{"magic_dot_matches_only_a_dot", "|abc a.c\n", "^XS a . c ESC", "abc a.c|\n", "", "a.c", magic},
        ISearchRow{"tab_is_part_of_the_string", "|a b\ta\tb\n", "^XS ^I b ESC", "a b\ta\tb|\n", "", "\tb"},
        ISearchRow{"return_matches_a_line_break", "|ab\nc ab\nd\n", "^XS b RET d ESC", "ab\nc ab\nd|\n", "",
                   "b\rd"},
        ISearchRow{"quoted_control_character", "|ab\x01" "c\n", "^XS ^Q ^A c ESC", "ab\x01" "c|\n", "",
                   "\x01" "c"},
        // Quoted, the terminator and the prefix keys are characters too.
        ISearchRow{"quoted_terminator", "|a\x1b" "b\n", "^XS ^Q ESC b ESC", "a\x1b" "b|\n", "", "\x1b" "b"},
        ISearchRow{"quoted_prefix_key", "|a\x18" "b\n", "^XS ^Q ^X b ESC", "a\x18" "b|\n", "", "\x18" "b"},
        // The pattern cannot hold a NUL: a quoted one only rings the bell.
        ISearchRow{"quoted_nul_adds_nothing", "|ab\n", "^XS a ^Q ^@ b ESC", "ab|\n", "", "ab"},
        // Once the string is not found, a longer one is not either: the
        // point stays at the last match, even where the text goes on with
        // the character typed.
        ISearchRow{"no_match_after_a_failure", "|fooa\n", "^XS f o o x a ESC", "foo|a\n", "", "fooxa"},
        ISearchRow{"escape_at_once_keeps_the_pattern", "f|oo\n", "^XS ESC", "f|oo\n", "", "foo",
                   previous_pattern_foo}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    SearchKeys, ISearchKeys,
    testing::Values(
        ISearchRow{"search_key_reuses_the_previous_pattern", "f|oo x foo y foo\n", "^XS ^S ESC",
                   "foo x foo| y foo\n", "", "foo", previous_pattern_foo},
        ISearchRow{"search_key_again_goes_on", "f|oo x foo y foo\n", "^XS ^S ^S ESC", "foo x foo y foo|\n", "",
                   "foo", previous_pattern_foo},
        ISearchRow{"typing_after_the_search_key_appends", "f|oo x foo y fool\n", "^XS ^S l ESC",
                   "foo x foo y fool|\n", "", "fool", previous_pattern_foo},
        ISearchRow{"typing_first_replaces_the_pattern", "|foo bar\n", "^XS b ESC", "foo b|ar\n", "", "b",
                   previous_pattern_foo},
        ISearchRow{"hunt_key_searches_again", "|foo foo\n", "^XS f o o A-S ESC", "foo foo|\n", "", "foo"},
        ISearchRow{"own_key_searches_again", "|foo foo\n", "^XS f o o ^XS ESC", "foo foo|\n", "", "foo"},
        // Turned round, the search goes back from the end of the match it
        // stands on: first to that match's start, then to the one before.
        ISearchRow{"reverse_key_goes_to_the_start_of_the_match", "|foo foo foo\n", "^XS f o o ^S ^R ESC",
                   "foo |foo foo\n", "", "foo"},
        ISearchRow{"reverse_key_twice_reaches_the_previous_match", "|foo foo foo\n", "^XS f o o ^S ^R ^R ESC",
                   "|foo foo foo\n", "", "foo"},
        ISearchRow{"reverse_then_forward_again", "|foo foo foo\n", "^XS f o o ^S ^R ^R ^S ESC", "foo| foo foo\n",
                   "", "foo"},
        ISearchRow{"search_key_without_any_pattern_then_typing", "|ab\n", "^XS ^S b ESC", "ab|\n", "", "b"},
        ISearchRow{"no_further_match_leaves_the_point", "|foo foo\n", "^XS f o o ^S ^S ESC", "foo foo|\n", "",
                   "foo"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    Reverse, ISearchKeys,
    testing::Values(
        // The point first steps back, so a match just before it is found.
        ISearchRow{"finds_the_match_before_the_point", "foo x foo|\n", "^XR f o o ESC", "foo x |foo\n", "", "foo"},
        ISearchRow{"longer_string_stays_on_the_match", "xfoo fo|\n", "^XR f o o ESC", "x|foo fo\n", "", "foo"},
        // The longer string ends inside the shorter one's match.
        ISearchRow{"overlapping_match_is_found", "aab|\n", "^XR a a ESC", "|aab\n", "", "aa"},
        // Turned round, the search goes on from the start of its match.
        ISearchRow{"forward_key_goes_to_the_end_of_the_match", "foo foo|\n", "^XR f o o ^S ESC", "foo foo|\n", "",
                   "foo"},
        ISearchRow{"forward_key_twice_reaches_the_next_match", "foo foo|\nfoo\n", "^XR f o o ^S ^S ESC",
                   "foo foo\nfoo|\n", "", "foo"},
        ISearchRow{"from_the_start_of_the_buffer", "|foo\n", "^XR f ESC", "|foo\n", "", "f"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    Delete, ISearchKeys,
    testing::Values(
        ISearchRow{"back_to_the_shorter_match", "|fo foo\n", "^XS f o o ^? ESC", "fo| foo\n", "", "fo"},
        ISearchRow{"backspace_too", "|fo foo\n", "^XS f o o ^H ESC", "fo| foo\n", "", "fo"},
        ISearchRow{"failed_character_taken_back", "|foo\n", "^XS f x ^? o ESC", "fo|o\n", "", "fo"},
        ISearchRow{"search_key_taken_back", "|foo foo\n", "^XS f o o ^S ^? ESC", "foo| foo\n", "", "foo"},
        ISearchRow{"turn_taken_back", "|foo foo\n", "^XS f o o ^S ^R ^? ESC", "foo foo|\n", "", "foo"},
        // Back at the start the pattern is the one the search began with.
        ISearchRow{"everything_taken_back", "x|y foo\n", "^XS a b ^? ^? ESC", "x|y foo\n", "", "foo",
                   previous_pattern_foo},
        ISearchRow{"delete_with_nothing_before_it_ends_the_search", "a|b\n", "^XS b ^? ^? x", "ax|b\n", "", "foo",
                   previous_pattern_foo},
        // A quoted character goes with its quote key: the key after it is
        // not quoted, and ends the search.
        ISearchRow{"quote_goes_with_its_character", "|ab\x01" "c\n", "^XS ^Q ^A ^? ^F", "a|b\x01" "c\n", "", ""},
        ISearchRow{"quoted_terminator_replayed", "|a\x1b" "b\n", "^XS ^Q ESC b ^? ESC", "a\x1b|" "b\n", "",
                   "\x1b"},
        // A quote key that was itself quoted stays when what follows it
        // is taken back.
        ISearchRow{"quoted_quote_key_stays", "|a\x11" "b\n", "^XS ^Q ^Q b ^? ^F", "a\x11" "b|\n", "", "\x11"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    Ending, ISearchKeys,
    testing::Values(
        ISearchRow{"escape_then_hunt_finds_the_same_string", "|foo x foo\n", "^XS f o o ESC A-S", "foo x foo|\n",
                   "", "foo"},
        ISearchRow{"escape_then_hunt_backward", "foo x foo|\n", "^XR f o o ESC A-R", "|foo x foo\n", "", "foo"},
        ISearchRow{"cursor_key_ends_and_is_carried_out", "|foo bar\n", "^XS f o o FNF", "foo |bar\n", "", "foo"},
        ISearchRow{"control_key_ends_and_is_carried_out", "|foo bar\n", "^XS f o o ^E", "foo bar|\n", "", "foo"},
        ISearchRow{"keys_after_it_are_commands_again", "|foo bar\n", "^XS f o o ^F x", "foo x|bar\n", "", "foo"},
        // A ^X key is read whole inside the search and given back whole.
        ISearchRow{"prefixed_key_is_given_back_whole", "x|foo bar\n", "M-. ^XS f o o ^X^U", "xFOO| bar\n", "",
                   "foo"},
        ISearchRow{"abort_returns_the_point", "|a foo\n", "^XS f o o ^G", "|a foo\n", "[search failed]", "foo"},
        // Also the step back a reverse search starts with is undone.
        ISearchRow{"abort_of_a_reverse_search", "a foo x|\n", "^XR f o o ^G", "a foo x|\n", "[search failed]",
                   "foo"}),
    row_name);

// The search's messages and echo, read off the message line before each key.
// The same keys without and with a UTF-8 locale, and the pattern each
// leaves. A multi-byte character typed goes into the string whole, and a
// delete takes it back whole; in Latin-1 each of its bytes is a character.
struct TwoModeISearchRow {
    const char* name;
    const char* start;
    const char* keys;
    const char* latin1;
    const char* latin1_pattern;
    const char* utf8;
    const char* utf8_pattern;
    void (*setup)() = nullptr;
};

std::ostream& operator<<(std::ostream& os, const TwoModeISearchRow& r) { return os << r.name; }
std::string two_mode_row_name(const testing::TestParamInfo<TwoModeISearchRow>& info) { return info.param.name; }

class ISearchBothModes : public testing::TestWithParam<TwoModeISearchRow> {};

TEST_P(ISearchBothModes, Row) {
    const TwoModeISearchRow& r = GetParam();
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-1");
        TestEditor t;
        if (utf8) t.use_utf8();
        t.set_text(r.start);
        bind_isearch_keys();
        if (r.setup != nullptr) r.setup();
        t.type(r.keys);
        EXPECT_EQ(t.text_with_point(), utf8 ? r.utf8 : r.latin1) << "keys: " << r.keys;
        EXPECT_STREQ(ed->search.pattern, utf8 ? r.utf8_pattern : r.latin1_pattern);
        EXPECT_FALSE(t.terminal().ran_dry()) << "the search still wanted a key";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ISearchBothModes,
    testing::Values(
        TwoModeISearchRow{"letter_typed_grows_the_match", "|xé é\n", "^XS é ESC", "xé| é\n", "é", "xé| é\n", "é"},
        // In Latin-1 the match of C3 ends inside "É", which does not go on
        // with A9.
        TwoModeISearchRow{"letter_finds_its_other_case", "|xÉ é\n", "^XS é ESC", "xÉ é|\n", "é", "xÉ| é\n", "é"},
        TwoModeISearchRow{"exact_keeps_the_case", "|xÉ é\n", "^XS é ESC", "xÉ é|\n", "é", "xÉ é|\n", "é", exact},
        TwoModeISearchRow{"delete_takes_the_letter_back_whole", "|aé ab\n", "^XS a é ^? b ESC", "a\xc3|\xa9 ab\n",
                          "a\xc3" "b", "aé ab|\n", "ab"},
        TwoModeISearchRow{"delete_of_the_only_letter", "|aé é\n", "^XS é ^? ESC", "a\xc3|\xa9 é\n", "\xc3", "|aé é\n",
                          ""},
        TwoModeISearchRow{"reverse_letter_and_delete", "é x é|\n", "^XR é ^? ESC", "é x |é\n", "\xc3", "é x |é\n", ""},
        // In Latin-1 the nearer C3 begins "é", and the search for "É" goes on
        // back to the first one.
        TwoModeISearchRow{"reverse_finds_the_other_case", "É é x|\n", "^XR É ESC", "|É é x\n", "É", "É |é x\n", "É"},
        // A lead byte that nothing continues stays in the string as a byte
        // of its own, and the key after it is read as a key.
        TwoModeISearchRow{"cut_short_character_is_kept", "|\xc3x\n", "^XS \xc3x ESC", "\xc3x|\n", "\xc3x", "\xc3x|\n",
                          "\xc3x"},
        TwoModeISearchRow{"delete_after_a_cut_short_character", "|\xc3xy\n", "^XS \xc3x ^? ESC", "\xc3|xy\n", "\xc3",
                          "\xc3|xy\n", "\xc3"}),
    two_mode_row_name);

TEST(ISearch, MultiByteCharacterIsEchoedWholeAndTakenBackWhole) {
    TestEditor t;
    t.use_utf8();
    t.set_text("|aé ab\n");
    bind_isearch_keys();
    KeyReadRecorder rec(t);
    t.type("^XS a é ^? b ESC");
    std::vector<std::string> rows = rec.message_rows();
    auto shown = [&](const std::string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
    EXPECT_TRUE(shown("ISearch: <META>: aé"));
    EXPECT_TRUE(shown("ISearch: <META>: ab"));
    // No byte of a character reached the terminal on its own.
    for (const std::string& row : rows) EXPECT_EQ(row.find("\xef\xbf\xbd"), std::string::npos) << row;
    EXPECT_EQ(t.text_with_point(), "aé ab|\n");
}

TEST(ISearch, PromptShowsThePreviousPatternAndTheEchoFollowsIt) {
    TestEditor t;
    t.set_text("|foo x foo-\n");
    bind_isearch_keys();
    set_pattern("foo");
    KeyReadRecorder rec(t);
    t.type("^XS ^S - ESC");
    std::vector<std::string> rows = rec.message_rows();
    ASSERT_EQ(rows.size(), 5u);
    // ^X and S are read by the command loop, then the search's keys.
    EXPECT_EQ(rows[2], "ISearch: [foo]<META>:");
    EXPECT_EQ(rows[3], "ISearch: [foo]<META>: foo");
    EXPECT_EQ(rows[4], "ISearch: [foo]<META>: foo-");
    EXPECT_EQ(t.text_with_point(), "foo x foo-|\n");
    EXPECT_STREQ(ed->search.pattern, "foo-");
    EXPECT_EQ(message_row(t), "");
}

TEST(ISearch, DeleteShowsThePromptAgainWithTheReplayedEcho) {
    TestEditor t;
    t.set_text("|ab\n");
    bind_isearch_keys();
    KeyReadRecorder rec(t);
    t.type("^XS a ^Q ^A ^? b ESC");
    std::vector<std::string> rows = rec.message_rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[5], "ISearch: <META>: a^A");
    EXPECT_EQ(rows[6], "ISearch: <META>: a");
    EXPECT_EQ(rows[7], "ISearch: <META>: ab");
    EXPECT_EQ(t.text_with_point(), "ab|\n");
}

// Past the right edge the echo goes on uncounted on the screen: nothing of
// it is written there, nor anywhere else.
TEST(ISearch, EchoStopsAtTheRightEdge) {
    TestEditor t(true, 24, 20);
    t.set_text("|abcdef\n");
    bind_isearch_keys();
    t.terminal().set_typeahead_visible(false);
    KeyReadRecorder rec(t);
    t.type("^XS a b c d e ^F");
    ASSERT_EQ(rec.screens.size(), 8u);
    const std::vector<std::string>& at_f = rec.screens[7];
    EXPECT_EQ(at_f[0], "abcdef");  // the text row shows the text alone
    EXPECT_EQ(at_f[23], "ISearch: <META>: ab");
    EXPECT_EQ(t.text_with_point(), "abcdef|\n");
    EXPECT_FALSE(t.terminal().ran_dry());
}

// While a command line is being executed no prompt is shown; the echo
// starts at the left.
TEST(ISearch, NoPromptFromACommandLine) {
    TestEditor t;
    t.set_text("|abc\n");
    bind_isearch_keys();
    ed->input.from_command_line = true;
    KeyReadRecorder rec(t);
    t.type("^XS a b ESC");
    ed->input.from_command_line = false;
    std::vector<std::string> rows = rec.message_rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[4], "ab");
    EXPECT_EQ(t.text_with_point(), "ab|c\n");
}

// A failed step rings the bell once, and so does each key typed after it.
TEST(ISearch, FailedStepsBeep) {
    struct Case {
        const char* keys;
        int beeps;
    };
    for (const Case& c : {Case{"^XS a b ESC", 0}, Case{"^XS x ESC", 1}, Case{"^XS x y ESC", 2},
                          Case{"^XS a b ^S ESC", 1}, Case{"^XS a b ^R ^R ESC", 1},
                          // The replay of steps that succeed is silent.
                          Case{"^XS a b ^S ^? ESC", 1}}) {
        TestEditor t;
        t.set_text("|ab\n");
        bind_isearch_keys();
        int before = t.terminal().beeps();
        t.type(c.keys);
        EXPECT_EQ(t.terminal().beeps() - before, c.beeps) << c.keys;
        EXPECT_FALSE(t.terminal().ran_dry()) << c.keys;
    }
}

// The string holds at most 127 characters; the 128th ends the search as a
// failure with the pattern it began with.
TEST(ISearch, StringOf127CharactersAndNoMore) {
    const std::string text = "|" + std::string(130, 'a') + "\n";
    {
        TestEditor t;
        t.set_text(text);
        bind_isearch_keys();
        set_pattern("old");
        t.type("^XS " + std::string(127, 'a') + " ESC");
        EXPECT_EQ(std::string(ed->search.pattern), std::string(127, 'a'));
        EXPECT_EQ(t.text_with_point(), std::string(127, 'a') + "|aaa\n");
        EXPECT_EQ(message_row(t), "");
        EXPECT_FALSE(t.terminal().ran_dry());
    }
    {
        TestEditor t;
        t.set_text(text);
        bind_isearch_keys();
        set_pattern("old");
        KeyReadRecorder rec(t);
        t.type("^XS " + std::string(128, 'a'));
        EXPECT_STREQ(ed->search.pattern, "old");
        EXPECT_EQ(t.last_message(), "[search failed]");
        EXPECT_EQ(t.text_with_point(), std::string(127, 'a') + "|aaa\n");
        std::vector<std::string> rows = rec.message_rows();
        EXPECT_FALSE(t.terminal().ran_dry());
        // The 128th key was the search's last.
        EXPECT_EQ(rows.size(), 2u + 128u);
    }
}

// The log holds 255 keys: the search ends where it stands when a 256th
// would be read, and says why.
TEST(ISearch, KeyLogOf255Keys) {
    std::string text = "|" + std::string(300, 'a') + "\n";
    auto search_keys = [](int count) {
        std::string keys = "^XS a";
        for (int i = 1; i < count; ++i) keys += " ^S";
        return keys;
    };
    {
        TestEditor t;
        t.set_text(text);
        bind_isearch_keys();
        t.type(search_keys(254) + " ESC");
        EXPECT_EQ(t.text_with_point(), std::string(254, 'a') + "|" + std::string(46, 'a') + "\n");
        EXPECT_EQ(message_row(t), "");
        EXPECT_FALSE(t.terminal().ran_dry());
    }
    {
        TestEditor t;
        t.set_text(text);
        bind_isearch_keys();
        t.type(search_keys(255));
        EXPECT_EQ(t.text_with_point(), std::string(255, 'a') + "|" + std::string(45, 'a') + "\n");
        EXPECT_EQ(message_row(t), "? command too long");
        EXPECT_STREQ(ed->search.pattern, "a");
        EXPECT_FALSE(t.terminal().ran_dry()) << "no 256th key was read";
    }
}

// The key that ends a search is given back through the terminal's get_key
// slot for one read; the slot then holds the terminal's own operation.
TEST(ISearch, GivenBackKeyRestoresTheTerminalsGetKey) {
    TestEditor t;
    t.set_text("|foo bar\n");
    bind_isearch_keys();
    int (*own)() = term().get_key;
    t.type("^XS f o o ^F");
    EXPECT_EQ(t.text_with_point(), "foo |bar\n");
    EXPECT_EQ(ed->search.isearch_pushed_key, -1);
    EXPECT_EQ(term().get_key, own);
    t.type("x");
    EXPECT_EQ(t.text_with_point(), "foo x|bar\n");
    EXPECT_FALSE(t.terminal().ran_dry());
}

// Recorded and played as a keyboard macro, the key that ends the search is
// carried out once, in its place among the macro's keys.
TEST(ISearch, KeyboardMacroCarriesOutTheEndingKeyOnceInItsPlace) {
    TestEditor t;
    t.set_text("|foo bar foo bar\n");
    bind_isearch_keys();
    t.type("^X( ^XS f o o ^F - ^X)");
    EXPECT_EQ(t.text_with_point(), "foo -|bar foo bar\n");
    t.type("^XE");
    EXPECT_EQ(t.text_with_point(), "foo -bar foo -|bar\n");
    EXPECT_EQ(ed->search.isearch_pushed_key, -1);
    EXPECT_FALSE(ed->input.has_pushed_back);
    EXPECT_FALSE(t.terminal().ran_dry());
}

// A resize while the search waits for a key draws the prompt and the echo
// again; the search goes on.
TEST(ISearch, ResizeDrawsThePromptAgain) {
    TestEditor t;
    t.set_text("|a fo foo\n");
    bind_isearch_keys();
    t.terminal().set_typeahead_visible(false);
    t.type("^XS f o RESIZE=12x40 o ESC");
    ASSERT_EQ(t.terminal().after_resizes().size(), 1u);
    const FakeTerminal::Snapshot& s = t.terminal().after_resizes()[0];
    ASSERT_EQ(s.rows.size(), 12u);
    EXPECT_EQ(s.rows[11], "ISearch: <META>: fo");
    EXPECT_EQ(s.cursor_row, 0);  // on the match, where the search had it
    EXPECT_EQ(s.cursor_col, 4);
    EXPECT_EQ(t.text_with_point(), "a fo foo|\n");
    EXPECT_FALSE(t.terminal().ran_dry());
}

// The pattern typed is the search pattern afterwards, with skip tables of
// its own text, ready for the next hunt.
TEST(ISearch, PatternAndSkipTablesAgreeAfterTheSearch) {
    for (const char* keys : {"^XS f o o ESC", "^XS f o o ^G", "^XS f o o ^F"}) {
        TestEditor t;
        t.set_text("|a foo foo\n");
        bind_isearch_keys();
        set_pattern("old");
        t.type(keys);
        EXPECT_STREQ(ed->search.pattern, "foo") << keys;
        ASSERT_NE(ed->search.forward_table, nullptr) << keys;
        EXPECT_STREQ(ed->search.forward_table->text, "foo") << keys;
        ASSERT_NE(ed->search.backward_table, nullptr) << keys;
        EXPECT_STREQ(ed->search.backward_table->text, "oof") << keys;
    }
}

}  // namespace
