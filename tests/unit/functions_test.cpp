// Evaluating arguments and the function library: every function on its
// edge cases, the three-character name lookup, missing and failed
// arguments, the random numbers, buffer lines and interactive arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "edit/abbrev.h"
#include "core/keycode.h"
#include "macro/command_line.h"
#include "macro/functions.h"
#include "macro/variables.h"
#include "search/pattern.h"
#include "temp_dir.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// Stands for "no value at all", which the tests must tell apart from an empty text and from the
// text "ERROR"; both of those are real values.
constexpr const char* kNone = "<no value>";

// The value the first argument of a command line gives, as a command
// asking for it would get it.
std::string value_of(const char* line) {
    // The cursor points straight into the caller's text, so that text must outlive the call. Only
    // the first argument is taken; whatever follows on the line is ignored.
    ed->command_line.cursor = line;
    char buf[kLongValueSize];
    int s = next_command_line_argument(buf, sizeof buf);
    // A null cursor means that no command line is executing. Leaving the old one would let a later
    // evaluation read arguments from text that may be gone.
    ed->command_line.cursor = nullptr;
    return s == TRUE ? std::string(buf) : kNone;
}

// The name includes its leading "%". A failed ASSERT here leaves only this helper, not the test
// that called it, so the test runs on without the variable.
void set_user(const char* name, const char* value) {
    ASSERT_EQ(set_variable(find_variable(name, VariableScope::global), value), TRUE) << name;
}

// A null message skips the message check, while "" demands that no message was shown.
struct FunctionCase {
    const char* line;
    const char* value;
    const char* message = nullptr;  // the message afterwards, when it matters
};

// Each case gets its own editor, so a message, seed or mode left by one case cannot decide the
// next. Cases that depend on prepared state therefore need their own loop in the test.
void run_cases(const FunctionCase* begin, const FunctionCase* end) {
    for (const FunctionCase* c = begin; c != end; ++c) {
        TestEditor t;
        EXPECT_EQ(value_of(c->line), c->value) << c->line;
        if (c->message != nullptr) {
            EXPECT_EQ(t.last_message(), c->message) << c->line;
        }
    }
}

// Deduces the table's length, so a case added to a table is run without a count to update.
template <size_t N>
void run_cases(const FunctionCase (&cases)[N]) {
    run_cases(cases, cases + N);
}

// Names are folded to lower case and compared on three characters, so "&addup" finds add. A
// shorter name is not treated as an abbreviation: "&ad" fails, while "&or" matches because that is
// its whole name. The message shows the folded name uncut, as 'nope' does with its four letters.
TEST(FunctionNames, OnlyTheFirstThreeCharactersCount) {
    const FunctionCase cases[] = {
        {"&add 2 3", "5"},
        {"&ADD 2 3", "5"},
        {"&addup 2 3", "5"},
        {"&Addition 2 3", "5"},
        {"&or FALSE TRUE", "TRUE"},
        {"&a 1", "ERROR", "%No such function as 'a'"},
        {"&ad 1 2", "ERROR", "%No such function as 'ad'"},
        {"&NOPE 1", "ERROR", "%No such function as 'nope'"},
        {"&", "ERROR", "%No such function as ''"},
        // A name with a "%" in it is shown, not read as a format.
        {"&%d", "ERROR", "%No such function as '%d'"},
    };
    run_cases(cases);
}

// Two kinds of failure differ here. "!if" and "#nobuffer" give no value, so the outer function
// fails. In "&add 1 &add 2" the inner call takes the 2, finds no second argument and yields the
// text ERROR, so the outer sum is 1 + 0 = 1. The quoted empty text likewise counts as 0.
TEST(FunctionArguments, MissingOrFailedArgumentsGiveError) {
    const FunctionCase cases[] = {
        {"&add 1", "ERROR", ""},
        {"&add", "ERROR", ""},
        {"&mid abc 1", "ERROR", ""},
        {"&add 1 \"\"", "1"},  // an empty text is an argument
        {"&add 1 !if", "ERROR", ""},
        {"&add 1 #nobuffer", "ERROR", ""},
        // An inner call's ERROR is a value, which reads as 0.
        {"&add 1 &add 2", "1", ""},
        // Arguments nest in prefix form.
        {"&add 1 &length abc", "4"},
        {"&cat &upper ab &reverse cd", "ABdc"},
        {"&add &add 1 2 &add 3 4", "10"},
    };
    run_cases(cases);
}

TEST(FunctionArguments, AFailedArgumentLeavesTheRestOnTheLine) {
    TestEditor t;
    ed->command_line.cursor = "&cat *label next";
    char buf[kValueSize];
    // The call as a whole still succeeds, with ERROR as its value. &cat stops at the failed *label
    // without reading a second argument, which is why "next" is there for the following read.
    EXPECT_EQ(next_command_line_argument(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "ERROR");
    EXPECT_EQ(next_command_line_argument(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "next");
    ed->command_line.cursor = nullptr;
}

// Results wrap at 32 bits: 65536 * 65536 is 2^32, which leaves 0. Quotients are cut toward zero
// and the remainder takes the sign of the dividend: -7 / 2 is -3, and -7 - (-3 * 2) is -1. &equal
// compares numbers, so 007 equals 7; &sequal is the one that compares text.
TEST(Functions, Arithmetic) {
    const FunctionCase cases[] = {
        {"&add 007 1", "8"},
        {"&add 2147483647 1", "-2147483648"},
        {"&subtract 3 5", "-2"},
        {"&subtract -2147483648 1", "2147483647"},
        {"&times 6 7", "42"},
        {"&times 65536 65536", "0"},
        {"&times -3 4", "-12"},
        {"&divide -7 2", "-3"},
        {"&divide 7 -2", "-3"},
        {"&divide 5 -1", "-5"},
        {"&modulo -7 2", "-1"},
        {"&modulo 7 -2", "1"},
        {"&divide 1 0", "ERROR", "%Division by Zero is illegal"},
        {"&modulo 1 0", "ERROR", "%Division by Zero is illegal"},
        // The one quotient 32 bits cannot hold wraps instead of trapping.
        {"&divide -2147483648 -1", "-2147483648"},
        {"&modulo -2147483648 -1", "0"},
        {"&negate 5", "-5"},
        {"&negate -2147483648", "-2147483648"},
        {"&abs -5", "5"},
        {"&abs -2147483648", "-2147483648"},
        {"&add ERROR 2", "2"},
        {"&band 12 10", "8"},
        {"&bor 12 10", "14"},
        {"&bxor 12 10", "6"},
        {"&bnot 0", "-1"},
        {"&equal 007 7", "TRUE"},
        {"&equal 1 2", "FALSE"},
        {"&greater 3 2", "TRUE"},
        {"&greater 2 2", "FALSE"},
        {"&less -1 0", "TRUE"},
        {"&less 0 0", "FALSE"},
    };
    run_cases(cases);
}

// "TRUE" and "T" are true, lower-case "true" is not, and a number is true when it isn't 0. &true
// instead tests for the number 42, reading leading digits only, so "042x" passes and 1 doesn't.
// &isnum allows blanks around the number, one sign and one point, and asks for no digit: an empty
// text and a lone "-" pass.
TEST(Functions, Truth) {
    const FunctionCase cases[] = {
        {"&and TRUE FALSE", "FALSE"}, {"&and 1 -1", "TRUE"},   {"&or FALSE 0", "FALSE"},
        {"&or F 1", "TRUE"},          {"&not true", "TRUE"},   {"&not T", "FALSE"},
        {"&true 42", "TRUE"},         {"&true 1", "FALSE"},    {"&true 042x", "TRUE"},
        {"&isnum \"\"", "TRUE"},      {"&isnum -", "TRUE"},    {"&isnum 1.5", "TRUE"},
        {"&isnum \" 12 ~t\"", "TRUE"}, {"&isnum +3", "TRUE"},  {"&isnum 1.2.3", "FALSE"},
        {"&isnum 12x", "FALSE"},      {"&isnum \"1 2\"", "FALSE"}, {"&isnum --1", "FALSE"},
    };
    run_cases(cases);
}

TEST(Functions, Text) {
    const std::string a100(100, 'a'), b100(100, 'b');
    // This string and the next must stay alive while the table is in use, because the cases keep
    // only their c_str() pointers.
    const std::string cat = "&cat " + a100 + " " + b100;
    // The joined text has 200 characters and the result is cut to 127: all 100 of the first
    // argument and 27 of the second.
    const std::string cut = a100 + std::string(27, 'b');
    // Positions count from 1, and 0 from &sindex means not found. A count below 0 gives nothing
    // from &left but the whole text from &right. &chr keeps the low byte, 321 - 256 = 65, and &chr
    // 0 gives an empty text because the NUL ends it. &ascii reads the byte as signed, 0xE9 - 256 =
    // -23, although &sgreater compares bytes unsigned.
    const FunctionCase cases[] = {
        {"&cat ab cd", "abcd"},
        {cat.c_str(), cut.c_str()},
        {"&length abc", "3"},
        {"&length \"\"", "0"},
        {"&left abc 2", "ab"},
        {"&left abc -1", ""},
        {"&left abc 0", ""},
        {"&left abc 9", "abc"},
        {"&right abc 2", "bc"},
        {"&right abc -1", "abc"},
        {"&right abc 0", ""},
        {"&right abc 3", "abc"},
        {"&right abc 9", "abc"},
        {"&mid abcdef 2 3", "bcd"},
        {"&mid abc 9 2", "c"},
        {"&mid abc -4 2", "c"},
        {"&mid abc 0 2", "ab"},
        {"&mid abc 2 99", "bc"},
        {"&mid abc 1 0", ""},
        {"&mid abc 1 -1", ""},
        {"&mid \"\" 1 1", ""},
        {"&upper \"ab c\xe9\"", "AB C\xc9"},
        {"&lower \"AB C\xc9\"", "ab c\xe9"},
        {"&reverse abc", "cba"},
        {"&reverse \"\"", ""},
        {"&trim \"ab ~t \"", "ab"},
        {"&trim \" ab\"", " ab"},
        {"&xlate hello lo LO", "heLLO"},
        // Only the first occurrence in b counts; one past the end of c stays.
        {"&xlate aab aa xy", "xxb"},
        {"&xlate abc abc x", "xbc"},
        {"&chr 65", "A"},
        {"&chr 321", "A"},
        {"&chr 0", ""},
        {"&ascii A", "65"},
        {"&ascii \xe9", "-23"},
        {"&ascii \"\"", "0"},
        {"&sequal abc abc", "TRUE"},
        {"&sequal abc ABC", "FALSE"},
        {"&sgreater b a", "TRUE"},
        {"&sgreater \xe9 z", "TRUE"},  // bytes compare unsigned
        {"&sless a b", "TRUE"},
        {"&sless b b", "FALSE"},
        {"&sindex \"hello world\" WOR", "7"},
        {"&sindex abcabc c", "3"},
        {"&sindex abc d", "0"},
        {"&sindex abc \"\"", "1"},
        {"&sindex \"\" a", "0"},
        {"&sindex \"\" \"\"", "0"},
        {"&sindex ab abc", "0"},
    };
    run_cases(cases);
}

TEST(Functions, SindexInExactModeKeepsCase) {
    TestEditor t;
    // The current buffer's mode decides whether &sindex folds case; without it the same search for
    // WOR gives 7.
    curbp()->modes |= Mode::exact;
    EXPECT_EQ(value_of("&sindex \"hello world\" WOR"), "0");
    EXPECT_EQ(value_of("&sindex \"hello world\" wor"), "7");
}

// In UTF-8 mode a value's letters change case as whole characters; the
// Latin-1 tables would have turned the lead byte C3 into E3.
TEST(Functions, CaseOfUtf8Values) {
    TestEditor t;
    t.use_utf8();
    // Only the second byte of each two-byte letter changes here: C3 A9 becomes C3 89, and CE B1
    // becomes CE 91.
    EXPECT_EQ(value_of("&upper \"caf\xc3\xa9 \xce\xb1\""), "CAF\xc3\x89 \xce\x91");
    EXPECT_EQ(value_of("&lower \"\xc3\x89LAN\""), "\xc3\xa9lan");
    EXPECT_EQ(value_of("&upper \"\xff\xc3\""), "\xff\xc3");  // strays stay as they are
}

TEST(Functions, CaseTablePairs) {
    TestEditor t;
    // &slower changes one direction only: x now goes up to Z, while Z still goes down to z.
    // &supper does the same for the lower-case side. Both return an empty text, as they are called
    // for their effect on the tables.
    EXPECT_EQ(value_of("&slower x Z"), "");
    EXPECT_EQ(to_upper('x'), 'Z');
    EXPECT_EQ(to_lower('Z'), 'z');
    EXPECT_EQ(value_of("&supper Q w"), "");
    EXPECT_EQ(to_lower('Q'), 'w');
    // A character with no first character to change changes none.
    EXPECT_EQ(value_of("&slower \"\" Z"), "");
    // An empty first argument has the terminating NUL where its character would be; this checks
    // that the NUL was not entered in the table as a lower-case letter.
    EXPECT_FALSE(is_lower('\0'));
}

TEST(Functions, RandomNumbersFromTheSeed) {
    TestEditor t;
    // The values below hold only when the sequence starts from 1. Each call steps the seed first,
    // then takes its remainder plus 1: 16807 % 100 is 7, giving 8, and 282475249 % 100 is 49,
    // giving 50.
    ASSERT_EQ(ed->files.seed, 1);
    // The minimal standard sequence: 16807, 282475249, 1622650073.
    EXPECT_EQ(value_of("&rnd 100"), "8");
    EXPECT_EQ(ed->files.seed, 16807);
    EXPECT_EQ(value_of("&rnd -100"), "50");
    EXPECT_EQ(ed->files.seed, 282475249);
    EXPECT_EQ(value_of("&rnd 1"), "1");
    EXPECT_EQ(ed->files.seed, 1622650073);
    EXPECT_EQ(value_of("&rnd 0"), "ERROR");
    EXPECT_EQ(t.last_message(), "%Division by Zero is illegal");
    // The zero range is refused before the seed is stepped, so a failed call doesn't use up a
    // number.
    EXPECT_EQ(ed->files.seed, 1622650073);
    // Any seed a macro can set gives a number in range.
    for (int seed : {0, 2147483647, -2147483647 - 1, -5}) {
        // 0 and 2147483647 are both zero modulo 2^31 - 1, where plain multiplication would stay at
        // zero for good. The check below that the seed is positive shows the generator has left
        // that state.
        ed->files.seed = seed;
        // atoi turns ERROR or a missing value into 0, so the lower bound catches a failed call as
        // well.
        int r = std::atoi(value_of("&rnd 10").c_str());
        EXPECT_GE(r, 1) << seed;
        EXPECT_LE(r, 10) << seed;
        EXPECT_GT(ed->files.seed, 0) << seed;
    }
}

TEST(Functions, MarksOfTheCurrentWindow) {
    TestEditor t;
    // The point is on the second line at offset 2. The tab reaches column 8 and x fills it, so the
    // column is 9: columns count from 0, lines from 1.
    t.set_text("one\n\tx|yz\n");
    Window* wp = curwp();
    wp->pos.mark_line[2] = wp->pos.dot_line;
    wp->pos.mark_offset[2] = wp->pos.dot_offset;
    EXPECT_EQ(value_of("&mkcol 2"), "9");
    EXPECT_EQ(value_of("&mkline 2"), "2");
    // An unset mark and a number with no mark slot are reported alike. &mkcol answers -1 because 0
    // is a real column, whereas &mkline can use 0 since lines start at 1.
    const FunctionCase bad[] = {
        {"&mkcol 3", "-1", "No mark 3 in this window"},
        {"&mkline 3", "0", "No mark 3 in this window"},
        {"&mkcol 16", "-1", "No mark 16 in this window"},
        {"&mkline -1", "0", "No mark -1 in this window"},
    };
    for (const FunctionCase& c : bad) {
        EXPECT_EQ(value_of(c.line), c.value) << c.line;
        EXPECT_EQ(t.last_message(), c.message) << c.line;
    }
}

TEST(Functions, GroupsOfTheLastMatch) {
    TestEditor t;
    t.set_text("|xabbcy\n");
    curbp()->modes |= Mode::magic;
    std::strcpy(ed->search.pattern, "a\\(b*\\)c");
    build_skip_tables();
    clear_pattern();
    // &group reads what this match recorded, so nothing after it means anything if the search
    // fails. Group 0 is the whole match; groups up to 9 that the pattern lacks are empty, and
    // numbers outside 0 to 9 are errors.
    ASSERT_EQ(scan_for_match(search_pattern(Direction::forward), Direction::forward, true, 1), TRUE);
    EXPECT_EQ(value_of("&group 0"), "abbc");
    EXPECT_EQ(value_of("&group 1"), "bb");
    EXPECT_EQ(value_of("&group 2"), "");
    EXPECT_EQ(value_of("&group 9"), "");
    EXPECT_EQ(value_of("&group 10"), "ERROR");
    EXPECT_EQ(value_of("&group -1"), "ERROR");
}

TEST(Functions, KeysAndBindings) {
    TestEditor t;
    EXPECT_EQ(value_of("&bind ^F"), "forward-character");
    EXPECT_EQ(value_of("&bind ^X^S"), "save-file");
    EXPECT_EQ(value_of("&bind FNq"), "ERROR");
    // The two calls below share this queue, so their order matters: &gtk takes the q, then &gtc
    // takes ^X and ^S together as one command key.
    t.push_keys("q ^X^S");
    EXPECT_EQ(value_of("&gtk"), "q");
    EXPECT_EQ(value_of("&gtc"), "^X^S");
}

TEST(Functions, FilesAndTheEnvironment) {
    TestEditor t;
    TempDir dir;
    std::string file = dir.file("here.cmd");
    write_bytes(file, "x\n");
    // The path goes in unquoted, so it must not contain a blank, which would end the argument
    // early.
    std::string line = "&exist " + file;
    EXPECT_EQ(value_of(line.c_str()), "TRUE");
    line = "&exist " + dir.file("missing");
    EXPECT_EQ(value_of(line.c_str()), "FALSE");
    line = "&find " + file;
    EXPECT_EQ(value_of(line.c_str()), file);
    line = "&find " + dir.file("missing");
    // A file that isn't found gives an empty text, not ERROR, and an unset environment variable
    // does the same below.
    EXPECT_EQ(value_of(line.c_str()), "");

    ::setenv("PONDWRIGHT_TEST_VALUE", "some value", 1);
    EXPECT_EQ(value_of("&env PONDWRIGHT_TEST_VALUE"), "some value");
    ::unsetenv("PONDWRIGHT_TEST_VALUE");
    EXPECT_EQ(value_of("&env PONDWRIGHT_TEST_VALUE"), "");
}

TEST(Functions, IndirectEvaluatesTheValueOnceMore) {
    TestEditor t;
    set_user("%name", "%target");
    set_user("%target", "hello");
    set_user("%fn", "&add");
    const FunctionCase cases[] = {
        {"&indirect %name", "hello"},
        {"&ind %target", "hello"},  // a plain word is itself
        // The function a variable names takes its arguments from the line.
        {"&indirect %fn 2 3", "5"},
        {"&indirect !if", "ERROR"},
        {"&indirect %unset", "ERROR"},
    };
    // Looped here because run_cases builds another editor for each case, and these need the
    // variables set in this one. For "&indirect %name" the value "%target" is itself evaluated,
    // giving hello.
    for (const FunctionCase& c : cases) EXPECT_EQ(value_of(c.line), c.value) << c.line;
}

TEST(Functions, CallAndAbbrev) {
    TestEditor t;
    EXPECT_EQ(value_of("&call nosuch"), "ERROR");
    // A procedure is a buffer whose name is in brackets, so "&call proc" runs "[proc]". This one
    // is empty and leaves $rval at the 17 set next.
    ASSERT_NE(find_buffer("[proc]", true, BufferFlag::invisible), nullptr);
    ASSERT_EQ(set_variable_by_name("$rval", "17"), TRUE);
    // The procedure's result is $rval, whatever the run's own status.
    EXPECT_EQ(value_of("&call proc"), "17");
    EXPECT_EQ(value_of("&abbrev anything"), "");
    ASSERT_EQ(abbrev_add("teh", "the"), TRUE);
    EXPECT_EQ(value_of("&abbrev teh"), "the");
    // The whole word must match: te doesn't find teh, and no match gives an empty text.
    EXPECT_EQ(value_of("&abbrev te"), "");
}

// The first character decides the kind of token. Unknown variables still yield the value ERROR,
// while a directive, a label and a missing buffer yield null. User variable names keep their case,
// so %X is not %x.
TEST(EvaluateToken, EachKindOfToken) {
    TestEditor t;
    set_user("%x", "value of x");
    struct {
        const char* token;
        const char* value;
    } const cases[] = {
        {"", ""},
        {"007", "007"},
        {"word", "word"},
        {"-3", "-3"},
        {"\"a string", "a string"},
        {"%x", "value of x"},
        {"%X", "ERROR"},
        {"%unset", "ERROR"},
        {"$version", "4.00"},
        {"$nosuch", "ERROR"},
        {"&length abc", "ERROR"},  // no command line: no arguments
        {"!if", kNone},
        {"*label", kNone},
        {"#nosuchbuffer", kNone},
    };
    for (const auto& c : cases) {
        char token[kValueSize];
        std::strcpy(token, c.token);
        const char* v = evaluate_token(token);
        // Null has to be tested first, since a std::string can't be built from a null pointer.
        EXPECT_EQ(v != nullptr ? std::string(v) : kNone, c.value) << c.token;
    }
}

// Each call has a side effect: it moves the buffer's reading point on by a line. The name may also
// be a variable such as "%b", whose value then names the buffer.
std::string buffer_line(const char* name) {
    char token[kValueSize];
    std::snprintf(token, sizeof token, "#%s", name);
    const char* v = evaluate_token(token);
    return v != nullptr ? v : kNone;
}

TEST(EvaluateToken, BufferLinesOneAfterAnother) {
    TestEditor t;
    Buffer* bp = find_buffer("data", true, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(line_append(bp, "line 1"), TRUE);
    ASSERT_EQ(line_append(bp, "line 2"), TRUE);
    // Lines form a ring through the header line, so header_line->next is the first line. Reading
    // stops at the header, which gives <END> however often it is asked.
    bp->pos.dot_line = bp->header_line->next;
    EXPECT_EQ(buffer_line("data"), "line 1");
    EXPECT_EQ(buffer_line("data"), "line 2");
    EXPECT_EQ(buffer_line("data"), "<END>");
    EXPECT_EQ(buffer_line("data"), "<END>");
    set_user("%b", "data");
    bp->pos.dot_line = bp->header_line->next;
    bp->pos.dot_offset = 5;
    EXPECT_EQ(buffer_line("%b"), "1");  // from the saved offset on
}

TEST(EvaluateToken, ALineLongerThanAValueIsCut) {
    TestEditor t;
    Buffer* bp = find_buffer("long", true, 0);
    std::string text(300, 'x');
    ASSERT_EQ(line_append(bp, text.c_str()), TRUE);
    bp->pos.dot_line = bp->header_line->next;
    // The read takes 128 characters and still moves on to the next line, so the other 172 are
    // dropped and the next read finds the end.
    EXPECT_EQ(buffer_line("long"), std::string(128, 'x'));
    EXPECT_EQ(buffer_line("long"), "<END>");
}

TEST(EvaluateToken, TheCurrentBufferReadsAtTheWindowPoint) {
    TestEditor t;
    t.set_text("ab|cd\nef\n");
    // Cleared so that the move hint checked at the end can only have been set after this point.
    curwp()->flags = 0;
    EXPECT_EQ(buffer_line("main"), "cd");
    EXPECT_EQ(t.text_with_point(), "abcd\n|ef\n");
    EXPECT_TRUE(curwp()->flags & Hint::move);
}

// The copy a buffer keeps of its point is not kept up to date while a
// window shows it: that window's point is the one read and moved.
TEST(EvaluateToken, ABufferShownInAnotherWindowReadsAtThatWindowsPoint) {
    TestEditor t;
    t.set_text("|main text\n");
    Buffer* bp = find_buffer("data", true, 0);
    ASSERT_EQ(line_append(bp, "one"), TRUE);
    ASSERT_EQ(line_append(bp, "two"), TRUE);
    ASSERT_EQ(split_current_window(false, 1), TRUE);
    // Right after the split there are two windows, and this picks the one that isn't current.
    Window* other = first_window() == curwp() ? curwp()->next : first_window();
    window_release_buffer(other);
    window_attach_buffer(other, bp);
    // Puts that window on "two" at offset 1, so "wo" can only come from the window's point, not
    // from the one kept in the buffer.
    other->pos.dot_line = bp->header_line->next->next;
    other->pos.dot_offset = 1;
    EXPECT_EQ(buffer_line("data"), "wo");
    EXPECT_EQ(other->pos.dot_line, bp->header_line);
    EXPECT_EQ(buffer_line("data"), "<END>");
}

TEST(EvaluateToken, InteractiveArgumentsReadTheKeyboard) {
    TestEditor t;
    t.push_keys("h i RET");
    // What follows the "@" is itself a token giving the prompt; here the opening quote makes it a
    // text that may hold blanks.
    char token[kValueSize] = "@\"Your name: ";
    const char* v = evaluate_token(token);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "hi");
    EXPECT_EQ(t.last_message(), "Your name: hi");

    // Even while a command line is executing; an aborted reply is no value.
    t.push_keys("RET ^G");
    ed->command_line.cursor = "@Prompt: @Again: next";
    char buf[kValueSize];
    EXPECT_EQ(next_command_line_argument(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "");
    // The RET answered the first prompt with an empty text, which is a value. ^G aborts the
    // second, but its token has already been taken off the line, so the next read goes on to
    // "next".
    EXPECT_EQ(next_command_line_argument(buf, sizeof buf), FALSE);
    EXPECT_EQ(next_command_line_argument(buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "next");
    ed->command_line.cursor = nullptr;
    // Fails if a prompt asked for more keys than were pushed.
    EXPECT_FALSE(t.terminal().ran_dry());
}

}  // namespace
