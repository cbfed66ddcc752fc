// Command lines: the token scanner, taking arguments from the line being
// executed, and executing one line (counts, names, stored procedures,
// $status, and the line's state put back on every way out).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/editor.h"
#include "input/reply.h"
#include "macro/command_line.h"
#include "macro/variables.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/kill_ring.h"
#include "text/line.h"

namespace {

// The size is what next_token is told the destination holds, terminator included: a size of 4
// leaves room for "abc" and no more.
struct TokenCase {
    const char* name;
    const char* text;
    int size;
    const char* token;
    const char* rest;  // what is left after the token
};

// Lets a failing case be reported by its name; without it googletest prints the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const TokenCase& c) { return os << c.name; }

// The fixture keeps no state: next_token works on its arguments alone, so no editor is set up
// here.
class NextToken : public testing::TestWithParam<TokenCase> {};

TEST_P(NextToken, Scans) {
    const TokenCase& c = GetParam();
    char token[128];
    // Filled so that a missing terminator shows: the compared string would then run on into the
    // Zs. The array stays 128 bytes long even where the case passes a smaller size.
    std::memset(token, 'Z', sizeof token);
    // The result points to where the next scan would start, so chaining calls on it walks along a
    // line.
    const char* rest = next_token(c.text, token, c.size);
    EXPECT_EQ(std::string(token), c.token);
    EXPECT_EQ(std::string(rest), c.rest);
}

// An unquoted token takes the blank that ends it along, so "abc\tdef" leaves "def". A quoted one
// ends at its closing quote, which is dropped, and the blank after it stays: "\"a b\" c" leaves "
// c". The opening quote is kept in the token, which lets a later step tell a string from a bare
// word.
INSTANTIATE_TEST_SUITE_P(
    Tokens, NextToken,
    testing::Values(
        TokenCase{"blanks_before_are_skipped", " \t abc def", 128, "abc", "def"},
        TokenCase{"a_tab_ends_a_token", "abc\tdef", 128, "abc", "def"},
        TokenCase{"the_end_ends_a_token", "abc", 128, "abc", ""},
        TokenCase{"nothing_left", "   ", 128, "", ""},
        TokenCase{"a_quoted_token_keeps_its_blanks_and_opening_quote", "\"a b\" c", 128, "\"a b", " c"},
        TokenCase{"a_quote_inside_a_token_starts_quoting", "ab\"c d\"e f", 128, "ab\"c d", "e f"},
        TokenCase{"an_unclosed_quote_runs_to_the_end", "\"a b", 128, "\"a b", ""},
        TokenCase{"tilde_n_and_r_are_carriage_returns", "a~nb~rc", 128, "a\rb\rc", ""},
        TokenCase{"tilde_escapes", "~l~t~b~f~e", 128, "\n\t\b\f\x1b", ""},
        TokenCase{"escapes_inside_quotes", "\"x~ty\" z", 128, "\"x\ty", " z"},
        TokenCase{"a_tilde_keeps_a_blank_in_the_token", "a~ b c", 128, "a b", "c"},
        TokenCase{"a_tilde_keeps_a_quote_from_quoting", "~\"a b", 128, "\"a", "b"},
        TokenCase{"a_tilde_quote_inside_quotes_is_text", "\"a~\"b\" c", 128, "\"a\"b", " c"},
        TokenCase{"a_tilde_before_a_tilde", "a~~b", 128, "a~b", ""},
        TokenCase{"any_other_escaped_character_is_itself", "~x~%", 128, "x%", ""},
        TokenCase{"a_tilde_at_the_end_is_dropped", "abc~", 128, "abc", ""},
        // The rest of a token too long for the destination is skipped, so
        // the next token starts after it and not in its middle.
        TokenCase{"a_long_token_is_cut_and_skipped", "abcdefgh next", 4, "abc", "next"},
        TokenCase{"a_long_quoted_token_is_cut_and_skipped", "\"ab cd\" next", 4, "\"ab", " next"}),
    [](const testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

// The line a command would read its answers from.
class OnLine {
public:
    // The cursor points straight into the caller's text, so that text must outlive this object.
    // Declare it after the TestEditor: it is then destroyed first and clears the cursor while the
    // editor still exists.
    explicit OnLine(const char* line) { ed->command_line.cursor = line; }
    ~OnLine() { ed->command_line.cursor = nullptr; }
};

TEST(CommandLineArguments, EachReplyTakesOneTokenEvaluated) {
    TestEditor t;
    // Five replies are taken from four arguments. "&add 2 3" counts as one, since the function
    // takes its own two operands from the line before the reply returns "5". A variable that was
    // not set, "%none", evaluates to "ERROR" and still counts as a successful reply.
    OnLine line("\"a b\" 007 &add 2 3 %none");
    char buf[128];
    // This flag makes reply read the line in place of the keyboard; the cursor alone is not what
    // selects it here.
    ed->input.from_command_line = true;
    EXPECT_EQ(reply("Prompt: ", buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "a b");
    EXPECT_EQ(reply("Prompt: ", buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "007");  // a literal stays as it is written
    EXPECT_EQ(reply("Prompt: ", buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "5");
    EXPECT_EQ(reply("Prompt: ", buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "ERROR");
    // A missing argument is an empty answer.
    EXPECT_EQ(reply("Prompt: ", buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "");
    ed->input.from_command_line = false;
    EXPECT_EQ(t.last_message(), "");  // nothing was shown
}

// Five bytes hold four characters and the terminator. The first token is cut to "abcd" and its
// "efgh" is skipped, so the second call starts at "&cat"; that joins to "abcde" and is cut the
// same way.
TEST(CommandLineArguments, AValueIsCutToTheReply) {
    TestEditor t;
    OnLine line("abcdefgh &cat abc de");
    char buf[5];
    EXPECT_EQ(next_command_line_argument(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(next_command_line_argument(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "abcd");
}

TEST(CommandLineArguments, NoValueIsAFalseReply) {
    TestEditor t;
    OnLine line("!if *label #nobuffer after");
    // Starts as "x" so that the first FALSE reply is seen to empty the buffer and not just leave
    // it alone.
    char buf[128] = "x";
    // A directive, a label and a buffer that does not exist have no value, yet each is consumed:
    // the fourth call reaches "after". If a failure left the cursor in place, all four calls would
    // stop at "!if".
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(next_command_line_argument(buf, sizeof buf), FALSE) << i;
        EXPECT_STREQ(buf, "");
    }
    EXPECT_EQ(next_command_line_argument(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "after");
}

// Evaluated, "%name" would give the value of a variable; here the spelling itself comes back.
// Asking whether an argument is left must not consume it, because the call after the question
// still has to return "&add".
TEST(CommandLineArguments, LiteralTokensAreNotEvaluated) {
    TestEditor t;
    OnLine line("%name &add");
    char buf[17];
    EXPECT_EQ(next_command_line_token(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "%name");
    EXPECT_TRUE(command_line_has_argument());
    EXPECT_EQ(next_command_line_token(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "&add");
    EXPECT_FALSE(command_line_has_argument());
}

// A null cursor means that no line is being executed. The calls report FALSE and hand back an
// empty string, so a caller that reads the buffer anyway gets no stale text.
TEST(CommandLineArguments, NoLineNoArgument) {
    TestEditor t;
    char buf[16] = "x";
    EXPECT_EQ(next_command_line_argument(buf, sizeof buf), FALSE);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(next_command_line_token(buf, sizeof buf), FALSE);
    EXPECT_FALSE(command_line_has_argument());
}

// The value is stored as text and not evaluated here, which is how "%count" can hold "%three". The
// ASSERT leaves only this helper when it fails; the calling test goes on.
void set_user(const char* name, const char* value) {
    ASSERT_EQ(set_variable(find_variable(name, VariableScope::global), value), TRUE) << name;
}

// A null message means the message line is not compared. With ran false, the returned status is
// still checked, but $status must keep the ABORT put there before the call.
struct DocmdCase {
    const char* name;
    const char* line;
    const char* expect;  // text with the point marked
    int status;
    const char* message;
    bool ran = true;  // a command ran, and $status is its status
};

std::ostream& operator<<(std::ostream& os, const DocmdCase& c) { return os << c.name; }

class Docmd : public testing::TestWithParam<DocmdCase> {};

TEST_P(Docmd, RunsTheLine) {
    const DocmdCase& c = GetParam();
    TestEditor t;
    t.set_text("|abcdef\nghi\n");
    set_user("%three", "3");
    set_user("%cmd", "forward-character");
    set_user("%count", "%three");
    ed->command_line.status = ABORT;  // so that a line that does not store it shows
    EXPECT_EQ(docmd(c.line), c.status);
    EXPECT_EQ(t.text_with_point(), c.expect);
    if (c.message != nullptr) {
        EXPECT_EQ(t.last_message(), c.message);
    }
    // Only a line that ran something stores its status.
    EXPECT_EQ(ed->command_line.status, c.ran ? c.status : ABORT);
    // No outer line was active, so putting the state back means a null cursor and a cleared flag,
    // also in the cases that fail.
    EXPECT_EQ(ed->command_line.cursor, nullptr);
    EXPECT_FALSE(ed->input.from_command_line);
}

// The line is read as an optional count, then a name, then the command's own answers. "%count"
// gives "%three", which is evaluated again to 3, so the point ends after "abc". In "20
// forward-character" the text has just 11 characters: the point stops at the end and the command
// fails, but it did run, so FALSE is stored.
INSTANTIATE_TEST_SUITE_P(
    Lines, Docmd,
    testing::Values(
        DocmdCase{"a_command_alone", "forward-character", "a|bcdef\nghi\n", TRUE, nullptr},
        DocmdCase{"a_count_first", "3 forward-character", "abc|def\nghi\n", TRUE, nullptr},
        DocmdCase{"a_count_from_a_variable", "%three forward-character", "abc|def\nghi\n", TRUE, nullptr},
        DocmdCase{"a_count_from_a_function", "&add 1 1 forward-character", "ab|cdef\nghi\n", TRUE, nullptr},
        // A variable's value that is not a plain word is evaluated once more.
        DocmdCase{"a_count_from_a_variable_naming_another", "%count forward-character", "abc|def\nghi\n", TRUE,
                  nullptr},
        DocmdCase{"the_name_from_a_variable", "%cmd", "a|bcdef\nghi\n", TRUE, nullptr},
        DocmdCase{"the_count_and_the_name_from_variables", "%three %cmd", "abc|def\nghi\n", TRUE, nullptr},
        DocmdCase{"a_zero_count", "0 forward-character", "|abcdef\nghi\n", TRUE, nullptr},
        DocmdCase{"an_answer_from_the_line", "insert-string \"x y~nz\"", "x y\nz|abcdef\nghi\n", TRUE, nullptr},
        DocmdCase{"a_failing_command_stores_its_status", "20 forward-character", "abcdef\nghi\n|", FALSE, nullptr},
        DocmdCase{"an_unknown_name", "no-such-command", "|abcdef\nghi\n", FALSE, "[No such function]", false},
        // "-3" is a plain word, so it is the name and never a count.
        DocmdCase{"a_negative_first_token_is_a_name", "-3 forward-character", "|abcdef\nghi\n", FALSE,
                  "[No such function]", false},
        DocmdCase{"an_unknown_variable_as_the_name", "%nothing", "|abcdef\nghi\n", FALSE, "[No such function]", false},
        DocmdCase{"a_first_token_without_a_value", "!if forward-character", "|abcdef\nghi\n", FALSE, nullptr, false}),
    [](const testing::TestParamInfo<DocmdCase>& info) { return std::string(info.param.name); });

// Three ways out are tried between two arguments of the outer line: success, an unknown name with
// arguments unread, and a first token without a value. After them the outer cursor must still
// stand before "second" and the flag must still be set.
TEST(DocmdState, TheOuterLineGoesOnWhereItWas) {
    TestEditor t;
    t.set_text("|abc\n");
    OnLine outer("first second");
    ed->input.from_command_line = true;
    char buf[128];
    ASSERT_EQ(take_argument(buf), TRUE);
    EXPECT_STREQ(buf, "first");
    EXPECT_EQ(docmd("2 forward-character"), TRUE);
    EXPECT_EQ(docmd("no-such-command with arguments"), FALSE);
    EXPECT_EQ(docmd("!if forward-character"), FALSE);
    EXPECT_TRUE(ed->input.from_command_line);
    ASSERT_EQ(take_argument(buf), TRUE);
    EXPECT_STREQ(buf, "second");
    ed->input.from_command_line = false;
    // Only "2 forward-character" moved the point; the two failing lines left it there.
    EXPECT_EQ(t.text_with_point(), "ab|c\n");
}

// A nonzero skip level stands for lines inside a block that is not taken. They succeed without
// being looked up, so even an unknown name gives TRUE and no message. The status starts as FALSE
// because storing the returned TRUE would then be noticed.
TEST(DocmdState, NothingRunsWhileABlockIsSkipped) {
    TestEditor t;
    t.set_text("|abc\n");
    ed->command_line.skip_level = 1;
    ed->command_line.status = FALSE;
    EXPECT_EQ(docmd("forward-character"), TRUE);
    EXPECT_EQ(docmd("no-such-command"), TRUE);
    EXPECT_EQ(t.text_with_point(), "|abc\n");
    EXPECT_EQ(ed->command_line.status, FALSE);
    EXPECT_EQ(t.last_message(), "");
}

// Each line is one command to the next: two kill lines in a row make one
// kill, as two kill keys do.
TEST(DocmdState, EachLineIsOneCommand) {
    // The first kill takes "one", the second the line feed left behind, and both join as "one\n".
    // After next-line the yank puts that before "three". Had the second line started a new kill,
    // the yank would bring back only "\n" and leave an empty line there.
    TestEditor t;
    t.set_text("|one\ntwo\nthree\n");
    EXPECT_EQ(docmd("kill-to-end-of-line"), TRUE);
    EXPECT_EQ(docmd("kill-to-end-of-line"), TRUE);
    EXPECT_EQ(docmd("next-line"), TRUE);
    EXPECT_EQ(docmd("yank"), TRUE);
    EXPECT_EQ(t.text(), "two\none\nthree\n");
}

TEST(DocmdState, AStoredProcedureRunsItsCountOfTimes) {
    TestEditor t;
    t.set_text("|\n");
    // A procedure is a buffer whose name is the procedure's name in brackets; docmd is given the
    // bare "proc".
    Buffer* proc = find_buffer("[proc]", true, BufferFlag::invisible);
    ASSERT_NE(proc, nullptr);
    line_append(proc, "insert-string x");
    EXPECT_EQ(docmd("2 proc"), TRUE);
    EXPECT_EQ(t.text_with_point(), "xx|\n");
    // A failing run stops the count and is the line's status.
    line_append(proc, "no-such-command");
    // The first run inserts its x and then fails on the new line, so there are three x's and not
    // five.
    EXPECT_EQ(docmd("3 proc"), FALSE);
    EXPECT_EQ(t.text_with_point(), "xxx|\n");
    EXPECT_EQ(ed->command_line.status, FALSE);
    // A count of zero runs nothing, but it is a success and replaces the FALSE stored by the line
    // before.
    EXPECT_EQ(docmd("0 proc"), TRUE);
    EXPECT_EQ(ed->command_line.status, TRUE);
    EXPECT_FALSE(ed->input.from_command_line);
    EXPECT_EQ(docmd("nosuchproc"), FALSE);
    EXPECT_EQ(t.last_message(), "[No such function]");
}

}  // namespace
