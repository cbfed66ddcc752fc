// Replacing: replace-string and query-replace-string with every answer to
// the question, MAGIC replacements, where the command stops, and undoing a
// query replace one step at a time.
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "core/editor.h"
#include "edit/undo.h"
#include "file/file_commands.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "search/pattern.h"
#include "search/replace.h"
#include "temp_dir.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

void magic() { curbp()->modes |= Mode::magic; }
void view() { curbp()->modes |= Mode::view; }

constexpr const char* kViewRefusal = "[Key illegal in VIEW mode]";
constexpr const char* kHelp = "(Y)es, (N)o, (!)Do rest, (U)ndo last, (^G)Abort, (.)Abort back, (?)Help: ";

// While it lives, calls before() ahead of every key read from the terminal
// and after(key) with the key read.
class KeyReadProbe {
public:
    explicit KeyReadProbe(std::function<void()> before, std::function<void(int)> after = [](int) {})
        : before_(std::move(before)), after_(std::move(after)), inner_(term().get_key) {
        self_ = this;
        term().get_key = get_key;
    }
    ~KeyReadProbe() {
        term().get_key = inner_;
        self_ = nullptr;
    }
    KeyReadProbe(const KeyReadProbe&) = delete;
    KeyReadProbe& operator=(const KeyReadProbe&) = delete;

private:
    static int get_key() {
        self_->before_();
        int key = self_->inner_();
        self_->after_(key);
        return key;
    }
    static inline KeyReadProbe* self_ = nullptr;
    std::function<void()> before_;
    std::function<void(int)> after_;
    int (*inner_)();
};

class ReplaceKeys : public testing::TestWithParam<Scenario> {};

TEST_P(ReplaceKeys, Row) { run_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    ReplaceString, ReplaceKeys,
    testing::Values(
        Scenario{"every_match", "|aaa\n", "M-R a ESC b ESC", "bbb|\n", "3 substitutions"},
        Scenario{"count_limits_the_matches", "|aaa\n", "^U 2 M-R a ESC b ESC", "bb|a\n", "2 substitutions"},
        Scenario{"count_of_zero_replaces_nothing", "|aaa\n", "^U 0 M-R a ESC b ESC", "|aaa\n", "0 substitutions"},
        Scenario{"only_after_the_point", "a|a\na\n", "M-R a ESC b ESC", "ab\nb|\n", "2 substitutions"},
        Scenario{"one_substitution", "|xay\n", "M-R a ESC bc ESC", "xbc|y\n", "1 substitutions"},
        Scenario{"no_match", "|xyz\n", "M-R a ESC b ESC", "|xyz\n", "0 substitutions"},
        Scenario{"longer_and_shorter_texts", "|one two one\n", "M-R one ESC 1 ESC", "1 two 1|\n", "2 substitutions"},
        Scenario{"case_folded_match", "|A a\n", "M-R a ESC b ESC", "b b|\n", "2 substitutions"},
        // The replacement is not searched again.
        Scenario{"replacement_holding_the_pattern", "|aa\n", "M-R a ESC aa ESC", "aaaa|\n", "2 substitutions"},
        // An empty reply with no replacement yet: the matches are deleted.
        Scenario{"empty_replacement_deletes", "|abab\n", "M-R a ESC ESC", "b|b\n", "2 substitutions"},
        Scenario{"empty_reply_keeps_the_last_replacement", "|aXa\n", "M-R a ESC b ESC ^A M-R X ESC ESC", "bb|b\n",
                 "1 substitutions"},
        Scenario{"empty_pattern_reply_keeps_the_last_pattern", "|aXa\n", "M-R a ESC b ESC ^A M-R ESC c ESC", "|bXb\n",
                 "0 substitutions"},
        // A Return in the replacement splits the line there.
        Scenario{"replacement_with_a_line_break", "|1x2\n", "M-R x ESC a RET b ESC", "1a\nb|2\n", "1 substitutions"},
        Scenario{"pattern_across_lines", "|ab\ncd\n", "M-R b RET c ESC - ESC", "a-|d\n", "1 substitutions"},
        // The break at the end of the last line cannot be deleted: the
        // command stops after the match there.
        Scenario{"pattern_ending_with_a_line_break", "|a\nb\n", "M-R RET ESC , ESC", "a,b,|\n", "2 substitutions"},
        Scenario{"pattern_ending_with_a_break_after_text", "|ab\nab\n", "M-R b RET ESC X ESC", "aXaX|\n",
                 "2 substitutions"},
        Scenario{"undone_in_one_step", "x|aaa\n", "M-R a ESC b ESC ^_", "xa|aa\n", nullptr},
        Scenario{"refused_in_view_mode", "|aaa\n", "M-R", "|aaa\n", kViewRefusal, view},
        // Nothing is asked: the message is still the count's.
        Scenario{"negative_count_does_nothing", "|aaa\n", "^U - M-R", "|aaa\n", "Arg: -1"},
        Scenario{"abort_at_the_pattern_prompt", "|aaa\n", "M-R a ^G", "|aaa\n", "[Aborted]"},
        Scenario{"abort_at_the_replacement_prompt", "|aaa\n", "M-R a ESC b ^G", "|aaa\n", "[Aborted]"},
        Scenario{"no_pattern_at_all", "|aaa\n", "M-R ESC", "|aaa\n", "Replace <META>: "},
        Scenario{"malformed_magic_pattern", "|a[b\n", "M-R a[ ESC", "|a[b\n", "%Character class not ended", magic}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Magic, ReplaceKeys,
    testing::Values(
        Scenario{"group_reference", "|aab\n", "M-R \\(a*\\)b ESC [\\1] ESC", "[aa]|\n", "1 substitutions", magic},
        Scenario{"whole_match", "|x\n", "M-R x ESC <&> ESC", "<x>|\n", "1 substitutions", magic},
        Scenario{"escaped_ampersand", "|x\n", "M-R x ESC a\\&b ESC", "a&b|\n", "1 substitutions", magic},
        Scenario{"escaped_backslash_and_digit_zero", "|x\n", "M-R x ESC \\\\\\0 ESC", "\\0|\n", "1 substitutions",
                 magic},
        Scenario{"backslash_at_the_end_stays", "|x\n", "M-R x ESC a\\ ESC", "a\\|\n", "1 substitutions", magic},
        Scenario{"two_groups_swapped", "|ab-cd\n", "M-R \\(.\\)\\(.\\)- ESC \\2\\1+ ESC", "ba+|cd\n",
                 "1 substitutions", magic},
        Scenario{"each_match_its_own_groups", "|xay xby\n", "M-R x\\(.\\)y ESC \\1\\1 ESC", "aa bb|\n",
                 "2 substitutions", magic},
        // The pattern has one group: \2 stands for no text.
        Scenario{"group_that_did_not_match", "|x\n", "M-R \\(x\\) ESC [\\2\\1] ESC", "[x]|\n", "1 substitutions", magic},
        Scenario{"group_that_matched_nothing", "|xz\n", "M-R x\\(y*\\)z ESC [\\1] ESC", "[]|\n", "1 substitutions",
                 magic},
        Scenario{"group_across_a_line_break", "|a\nb\n", "M-R \\(a RET b\\) ESC <\\1> ESC", "<a\nb>|\n",
                 "1 substitutions", magic},
        Scenario{"plain_replacement_in_magic_mode", "|x\n", "M-R x ESC y ESC", "y|\n", "1 substitutions", magic},
        // Outside MAGIC mode "&" and "\" are plain characters.
        Scenario{"ampersand_is_plain_without_magic", "|x\n", "M-R x ESC <&> ESC", "<&>|\n", "1 substitutions"},
        Scenario{"backslash_digit_is_plain_without_magic", "|x\n", "M-R x ESC \\1 ESC", "\\1|\n", "1 substitutions"},
        // "x*" matches the empty text before "a": it is replaced once.
        Scenario{"empty_match_stops", "|abc\n", "M-R x* ESC R ESC", "R|abc\n", "Empty string replaced, stopping.",
                 magic}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    Query, ReplaceKeys,
    testing::Values(
        Scenario{"yes_to_each", "|aaa\n", "M-^R a ESC b ESC y Y SPC", "bbb|\n", "3 substitutions"},
        Scenario{"no_to_each", "|aaa\n", "M-^R a ESC b ESC n N n", "aaa|\n", "0 substitutions"},
        Scenario{"yes_and_no", "|aaa\n", "M-^R a ESC b ESC y n y", "bab|\n", "2 substitutions"},
        Scenario{"the_rest_without_asking", "|aaaa\n", "M-^R a ESC b ESC n !", "abbb|\n", "3 substitutions"},
        Scenario{"last_one", "|aaa\n", "M-^R a ESC b ESC y l", "bb|a\n", "2 substitutions"},
        Scenario{"last_one_upper_case", "|aaa\n", "M-^R a ESC b ESC L", "b|aa\n", "1 substitutions"},
        // "n" goes on one character further, so an overlapping match is found.
        Scenario{"no_finds_an_overlapping_match", "|aaa\n", "M-^R aa ESC b ESC n y", "ab|\n", "1 substitutions"},
        Scenario{"abort_keeps_earlier_replacements", "|aaa\n", "M-^R a ESC b ESC y ^G", "b|aa\n", "Aborted!"},
        // The "a" of "start" is passed over: the start stays where it was.
        Scenario{"abort_back_to_the_start", "st|art\naaa\n", "M-^R a ESC b ESC n y y .", "st|art\nbba\n", "Aborted!"},
        // A replacement on the line where the command started takes the
        // starting place to the start of that line.
        Scenario{"abort_back_after_a_replacement_on_the_start_line", "x|aaa\n", "M-^R a ESC b ESC y y .", "|xbba\n",
                 "Aborted!"},
        // The line the command started on is joined to the next and goes:
        // the starting place goes with its text.
        Scenario{"abort_back_after_the_start_line_was_joined", "abc|\ndef\n", "M-^R RET ESC - ESC y .", "|abc-def\n",
                 "Aborted!"},
        Scenario{"help_then_an_answer", "|aa\n", "M-^R a ESC b ESC ? y y", "bb|\n", "2 substitutions"},
        Scenario{"another_key_then_an_answer", "|aa\n", "M-^R a ESC b ESC x y n", "ba|\n", "1 substitutions"},
        // "u" puts the text back and asks about it again.
        Scenario{"undo_asks_again", "|aaa\n", "M-^R a ESC b ESC y u n y y", "abb|\n", "2 substitutions"},
        Scenario{"undo_then_abort", "|aXa\n", "M-^R a ESC b ESC y u ^G", "|aXa\n", "Aborted!"},
        Scenario{"undo_of_a_replacement_with_a_line_break", "|aXa\n", "M-^R a ESC x RET y ESC y u ^G", "|aXa\n",
                 "Aborted!"},
        Scenario{"second_undo_beeps_and_asks_again", "|aaa\n", "M-^R a ESC b ESC y u u n y y", "abb|\n",
                 "2 substitutions"},
        Scenario{"undo_without_a_replacement", "|aa\n", "M-^R a ESC b ESC u y y", "bb|\n", "2 substitutions"},
        // The old text comes back as it was, never read as a MAGIC replacement.
        Scenario{"undo_puts_back_the_text_as_it_stands", "|a&a&\n", "M-^R a. ESC [&] ESC y u ^G", "|a&a&\n",
                 "Aborted!", magic},
        // With a count the matches visited are counted; one undone and the
        // one asked about are visited again.
        Scenario{"count_limits_the_questions", "|aaa\n", "^U 2 M-^R a ESC b ESC n y", "ab|a\n", "1 substitutions"},
        Scenario{"count_after_an_undo", "|aaa\n", "^U 2 M-^R a ESC b ESC y u y y", "bb|a\n", "2 substitutions"},
        Scenario{"magic_query", "|xay xby\n", "M-^R x\\(.\\)y ESC <\\1> ESC y y", "<a> <b>|\n", "2 substitutions",
                 magic},
        Scenario{"empty_matches_asked_one_by_one", "|ab\n", "M-^R x* ESC R ESC n n n", "ab\n|", "0 substitutions",
                 magic},
        Scenario{"empty_match_after_the_rest", "|ab\n", "M-^R x* ESC R ESC n !", "aR|b\n",
                 "Empty string replaced, stopping.", magic},
        Scenario{"refused_in_view_mode", "|aaa\n", "M-^R", "|aaa\n", kViewRefusal, view}),
    scenario_name);

// Each step of a query replace is a command of its own for undo; the
// steps come back newest first.
INSTANTIATE_TEST_SUITE_P(
    QueryUndo, ReplaceKeys,
    testing::Values(
        Scenario{"last_step", "|aaa\n", "M-^R a ESC b ESC y y y ^_", "bba|\n", nullptr},
        Scenario{"two_steps", "|aaa\n", "M-^R a ESC b ESC y y y ^_ ^_", "ba|a\n", nullptr},
        Scenario{"every_step", "|aaa\n", "M-^R a ESC b ESC y y y ^_ ^_ ^_", "a|aa\n", nullptr},
        Scenario{"skipped_matches_leave_no_step", "|aaa\n", "M-^R a ESC b ESC y n y ^_", "baa|\n", nullptr},
        Scenario{"steps_across_lines", "|a\na\n", "M-^R a ESC x RET y ESC y y ^_", "x\ny\na|\n", nullptr}),
    scenario_name);

// What the question shows, and the help.
std::vector<std::string> message_rows_of(const char* start, const char* keys, void (*setup)() = nullptr) {
    TestEditor t;
    t.set_text(start);
    if (setup != nullptr) setup();
    KeyReadRecorder r(t);
    t.type(keys);
    return r.message_rows();
}

bool holds(const std::vector<std::string>& rows, const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

TEST(QueryReplaceQuestion, MatchAndReplacement) {
    std::vector<std::string> rows = message_rows_of("|xaay\n", "M-^R aa ESC b ESC y");
    EXPECT_TRUE(holds(rows, "Query replace <META>:"));
    EXPECT_TRUE(holds(rows, "with <META>:"));
    EXPECT_TRUE(holds(rows, "Replace 'aa' with 'b'?"));
}

TEST(QueryReplaceQuestion, CompiledReplacementShowsWhatGoesIn) {
    std::vector<std::string> rows = message_rows_of("|aab\n", "M-^R \\(a*\\)b ESC [\\1]& ESC y", magic);
    EXPECT_TRUE(holds(rows, "Replace 'aab' with '[aa]aab'?"));
}

TEST(QueryReplaceQuestion, LineBreaksAndLongTexts) {
    std::vector<std::string> rows = message_rows_of("|a\nb\n", "M-^R a RET b ESC c ESC y");
    EXPECT_TRUE(holds(rows, "Replace 'a<NL>b' with 'c'?"));

    // The match is cut with "$" at column 64.
    std::string long_text(70, 'q');
    rows = message_rows_of(("|" + long_text + "\n").c_str(), ("M-^R " + long_text + " ESC z ESC n").c_str());
    EXPECT_TRUE(holds(rows, "Replace '" + std::string(55, 'q') + "$' with 'z'?"));
}

// The whole question as written, past the terminal's last column: the
// replacement is cut at column 120, after the element that reaches it.
TEST(QueryReplaceQuestion, ALongReplacementIsCut) {
    TestEditor t;
    curbp()->modes |= Mode::magic;
    t.set_text("|" + std::string(60, 'q') + "\n");
    std::vector<std::string> questions;
    KeyReadProbe probe([&] {
        std::string m = ed->display.last_message;
        if (m.rfind("Replace '", 0) == 0) questions.push_back(m);
    });
    t.type("M-^R q* ESC && ESC n");
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions[0], "Replace '" + std::string(55, 'q') + "$' with '" + std::string(47, 'q') + "$'? ");
}

TEST(QueryReplaceQuestion, HelpAfterAQuestionMarkOrAnotherKey) {
    TestEditor t;
    t.set_text("|aa\n");
    KeyReadRecorder r(t);
    t.type("M-^R a ESC b ESC ? x u y y");
    std::vector<std::string> rows = r.message_rows();
    // The question, the help twice, and the question again after "u" with
    // nothing to undo.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), std::string(kHelp, std::strlen(kHelp) - 1)), 2);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Replace 'a' with 'b'?"), 3);
    EXPECT_EQ(t.terminal().beeps(), 2);  // "x" and "u"
    EXPECT_EQ(t.text_with_point(), "bb|\n");
}

TEST(QueryReplaceQuestion, CursorAtTheMatch) {
    TestEditor t;
    t.set_text("|xx aa\n");
    t.terminal().set_typeahead_visible(false);  // each screen is drawn before the next key
    std::pair<int, int> cursor_at_question{-1, -1};
    KeyReadProbe probe([&] {
        if (t.terminal().row_text(term().last_row).rfind("Replace 'aa'", 0) == 0)
            cursor_at_question = {t.terminal().cursor_row(), t.terminal().cursor_col()};
    });
    t.type("M-^R aa ESC b ESC y");
    EXPECT_EQ(cursor_at_question, (std::pair<int, int>{0, 3}));
}

template <size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// A NUL byte in the matched text is text: it goes into a MAGIC replacement
// and comes back with the undo answer.
TEST(QueryReplace, NulBytesInTheMatch) {
    TestEditor t;
    curbp()->modes |= Mode::magic;
    t.set_text(bytes("|a\0b a\0b\n"));
    t.type("M-^R a.b ESC <&> ESC y u y n");
    EXPECT_EQ(t.text_with_point(), bytes("<a\0b> a|\0b\n"));
    EXPECT_EQ(t.last_message(), "1 substitutions");
}

TEST(CompileReplacement, Elements) {
    TestEditor t;
    std::strcpy(ed->search.replacement, "a&\\2b\\&c\\");
    ASSERT_EQ(compile_replacement(), TRUE);
    ASSERT_TRUE(ed->search.replacement_magic);
    const PatternElement* e = ed->search.compiled_replacement;
    ASSERT_NE(e, nullptr);
    // "a", the match, group 2, "b&", "c\".
    ASSERT_EQ(e[0].kind, Element::literal_run);
    EXPECT_STREQ(e[0].value.text, "a");
    EXPECT_EQ(e[1].kind, Element::match_text);
    ASSERT_EQ(e[2].kind, Element::group_text);
    EXPECT_EQ(e[2].value.c, 2);
    ASSERT_EQ(e[3].kind, Element::literal_run);
    EXPECT_STREQ(e[3].value.text, "b&");
    ASSERT_EQ(e[4].kind, Element::literal_run);
    EXPECT_STREQ(e[4].value.text, "c\\");
    EXPECT_EQ(e[5].kind, Element::end);

    // Without "&" or "\" the text is used as it stands.
    std::strcpy(ed->search.replacement, "plain");
    ASSERT_EQ(compile_replacement(), TRUE);
    EXPECT_FALSE(ed->search.replacement_magic);
    EXPECT_EQ(ed->search.compiled_replacement, nullptr);
}

TEST(CompileReplacement, OutOfMemoryLeavesNoCompiledReplacement) {
    TestEditor t;
    std::strcpy(ed->search.replacement, "x&y");
    for (long n : {1L, 2L, 3L}) {
        fail_allocation_after(n, true);
        EXPECT_EQ(compile_replacement(), FALSE) << n;
        fail_allocation_after(0);
        EXPECT_EQ(ed->search.compiled_replacement, nullptr) << n;
        EXPECT_FALSE(ed->search.replacement_magic) << n;
        EXPECT_EQ(t.last_message(), "%%Out of memory") << n;
    }
}

// A replacement that cannot be compiled changes nothing.
TEST(ReplaceString, OutOfMemoryForTheReplacement) {
    TestEditor t;
    t.set_text("|xax\n");
    curbp()->modes |= Mode::magic;
    std::strcpy(ed->search.replacement, "<&>");
    int escapes = 0;
    // The second ESC ends the replacement reply: from then on memory is out.
    KeyReadProbe probe([&] {}, [&](int key) {
        if (key == 0x1B && ++escapes == 2) fail_allocation_after(1, true);
    });
    t.push_keys("a ESC ESC");
    EXPECT_EQ(replace_string(false, 1), FALSE);
    fail_allocation_after(0);
    EXPECT_EQ(t.last_message(), "%%Out of memory");
    EXPECT_EQ(t.text_with_point(), "|xax\n");
    EXPECT_EQ(ed->search.compiled_replacement, nullptr);
}

// No memory to keep the replaced text for "u": the command stops there.
TEST(QueryReplace, OutOfMemoryForTheOldText) {
    TestEditor t;
    t.set_text("|aaa\n");
    KeyReadProbe probe([&] {}, [&](int key) {
        if (key == 'y') fail_allocation_after(1, true);
    });
    t.push_keys("a ESC b ESC y");
    EXPECT_EQ(query_replace_string(false, 1), ABORT);
    fail_allocation_after(0);
    EXPECT_EQ(t.last_message(), "%%Out of memory");
    EXPECT_EQ(t.text_with_point(), "b|aa\n");
    EXPECT_EQ(ed->search.replace_start_line, nullptr);
    EXPECT_EQ(ed->search.saved_old_text.text, nullptr);
}

// A replace over a file big enough that its lines are read into blocks,
// most of them grown and written out while the disk is already at work:
// the saved file holds every replacement, and taking the entries back
// gives the text that was read.
TEST(ReplaceString, BigFileReplacedSavedAndTakenBack) {
    TempDir dir;
    // Long lines of different lengths, each with a few matches.
    std::string text, replaced;
    for (int i = 0; i < 1200; ++i) {
        std::string pond(static_cast<size_t>(360 + i % 13), 'p');
        for (int k = 0; k < 5; ++k) {
            text += pond + " fen";
            replaced += pond + " marsh";
        }
        text += '\n';
        replaced += '\n';
    }
    ASSERT_GT(text.size(), size_t{2} << 20);
    const std::string path = dir.file("big.txt");
    write_bytes(path, text);
    TestEditor t;
    ASSERT_EQ(getfile(path.c_str()), TRUE);
    t.push_keys("fen ESC marsh ESC");
    ASSERT_EQ(replace_string(false, 1), TRUE);
    EXPECT_EQ(t.last_message(), "6000 substitutions");
    ASSERT_EQ(save_file(false, 1), TRUE);
    EXPECT_TRUE(read_bytes(path) == replaced) << "the saved file differs";
    int deletions = 0, insertions = 0;
    for (const UndoRecord* u = curbp()->undo_list; u != nullptr; u = u->next) {
        deletions += u->kind == UndoKind::DSTR && std::string(u->data) == "fen";
        insertions += u->kind == UndoKind::ISTR && u->count == 5;
    }
    EXPECT_EQ(deletions, 6000);
    EXPECT_EQ(insertions, 6000);
    while (curbp()->undo_list != nullptr) ASSERT_EQ(undo_one(), TRUE);
    EXPECT_TRUE(t.text() == text) << "undo did not give the text back";
}

}  // namespace
