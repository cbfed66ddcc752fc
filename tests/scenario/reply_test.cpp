// Replies on the message line: the line editor's keys with their exact
// echo and erase widths, yes/no answers, and keyboard macros that replay
// prompts with their answers.
#include <string>
#include <vector>

#include "core/bindings.h"
#include "input/reply.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "text/buffer.h"

namespace {

constexpr KeyCode kReturn = 0x014D;
constexpr KeyCode kEscape = 0x015B;

// Each row drives both LineEditor tests: the keys are queued first, then reply_until runs with
// this size and terminator.
struct LineCase {
    const char* name;
    const char* keys;
    // The size counts the terminating NUL. With 4 there is room for three characters, so "a b c d
    // RET" gives "abc", and the column stays at 9 once the fourth key is dropped.
    int size;
    KeyCode terminator;
    int status;
    const char* reply;
    // There is one entry for each key read, the terminator included: "a b RET" gives 6, 7, 8.
    std::vector<int> columns;  // before each key; the prompt "Name: " is 6 wide
    const char* message;       // $lastmesg with $disinp on: the echo left after the erasures
};

// googletest prints a failing parameter through this operator. Without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

class LineEditor : public testing::TestWithParam<LineCase> {};

TEST_P(LineEditor, EchoesAndErasesWithExactWidths) {
    const LineCase& c = GetParam();
    TestEditor t;
    t.push_keys(c.keys);
    // The 'z' fill makes the later string comparison depend on reply_until writing the NUL itself.
    // In a zeroed buffer a forgotten NUL would go unnoticed.
    std::vector<char> buf(static_cast<size_t>(c.size), 'z');
    // The recorder must exist before the call, or the first read, the one at column 6, would be
    // missed.
    KeyReadRecorder rec(t);
    int status = reply_until("Name: ", buf.data(), c.size, c.terminator);
    const std::vector<int>& columns = rec.columns;
    EXPECT_EQ(status, c.status);
    // The buffer is checked after an abort too: "a ^G" returns ABORT but leaves "a" in it.
    EXPECT_EQ(std::string(buf.data()), c.reply);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(t.last_message(), c.message);
    // What the terminal showed when the last key was read.
    std::string shown = c.message;
    // Recorded rows come without trailing blanks, so the expected text is cut the same way. For an
    // empty message find_last_not_of gives npos, which wraps to 0 when 1 is added, and the erase
    // does nothing.
    shown.erase(shown.find_last_not_of(' ') + 1);
    // These rows end with a message line that differs from what the last key read saw: "[Aborted]"
    // is written after ^G is read, and ^K empties a line that still showed the reply.
    if (c.status != ABORT && !shown.empty()) {
        EXPECT_EQ(rec.message_rows().back(), shown);
    }
    // No read went past the row's keys, so the terminator really ended the prompt.
    EXPECT_FALSE(t.terminal().ran_dry());
}

// With $disinp off nothing is echoed, but the column moves exactly as if it
// had been.
TEST_P(LineEditor, KeepsTheColumnWithoutEcho) {
    const LineCase& c = GetParam();
    TestEditor t;
    ed->input.disinp = false;
    t.push_keys(c.keys);
    std::vector<char> buf(static_cast<size_t>(c.size), 'z');
    KeyReadRecorder rec(t);
    int status = reply_until("Name: ", buf.data(), c.size, c.terminator);
    const std::vector<int>& columns = rec.columns;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(std::string(buf.data()), c.reply);
    EXPECT_EQ(columns, c.columns);
    // The row's own message holds the echo and cannot be used here; only the bare prompt remains.
    // Aborts and empty replies are left out because they may end with another text, such as
    // "[Aborted]" or the empty line after ^K.
    if (c.status == TRUE && c.reply[0] != '\0') {
        EXPECT_EQ(t.last_message(), "Name: ");
    }
}

// The status is TRUE for a reply with text and FALSE for an empty one, except that ^K returns TRUE
// with an empty reply. ^Q moves nothing itself and makes the next key text. In "a b ^Q ^A ^H ^H
// RET" the column goes 6, 7, 8, stays 8 after ^Q, reaches 10 with ^A, then falls to 8 and 7 as two
// columns and then one are erased.
INSTANTIATE_TEST_SUITE_P(
    Reply, LineEditor,
    testing::Values(
        LineCase{"typed_reply", "a b RET", 128, kReturn, TRUE, "ab", {6, 7, 8}, "Name: ab"},
        LineCase{"terminator_at_once_is_empty", "RET", 128, kReturn, FALSE, "", {6}, "Name: "},
        LineCase{"ctrl_k_accepts_the_empty_reply", "a ^K", 128, kReturn, TRUE, "", {6, 7}, ""},
        LineCase{"backspace_takes_two_columns_for_a_control_char", "a b ^Q ^A ^H ^H RET", 128, kReturn, TRUE, "a",
                 {6, 7, 8, 8, 10, 8, 7}, "Name: a"},
        LineCase{"quoted_return_shows_as_NL", "x ^Q ^M RET", 128, kReturn, TRUE, "x\r", {6, 7, 7, 11}, "Name: x<NL>"},
        LineCase{"erasing_NL_takes_back_four_columns", "x ^Q ^M ^H RET", 128, kReturn, TRUE, "x", {6, 7, 7, 11, 7},
                 "Name: x"},
        LineCase{"delete_erases_like_backspace", "a b ^? RET", 128, kReturn, TRUE, "a", {6, 7, 8, 7}, "Name: a"},
        LineCase{"backspace_on_empty_does_nothing", "^H a RET", 128, kReturn, TRUE, "a", {6, 6, 7}, "Name: a"},
        LineCase{"ctrl_u_erases_everything", "a ^Q ^A b ^U RET", 128, kReturn, FALSE, "", {6, 7, 7, 9, 10, 6},
                 "Name: "},
        LineCase{"function_key_ignored", "a FN1 b RET", 128, kReturn, TRUE, "ab", {6, 7, 7, 8}, "Name: ab"},
        LineCase{"quoted_function_key_inserts_its_name", "^Q FN1 RET", 128, kReturn, TRUE, "FN1", {6, 6, 9},
                 "Name: FN1"},
        LineCase{"quoted_abort_key_is_text", "^Q ^G RET", 128, kReturn, TRUE, "\x07", {6, 6, 8}, "Name: ^G"},
        LineCase{"quoted_ctrl_u_and_ctrl_k_are_text", "^Q ^U ^Q ^K RET", 128, kReturn, TRUE, "\x15\x0b",
                 {6, 6, 8, 8, 10}, "Name: ^U^K"},
        LineCase{"abort", "a ^G", 128, kReturn, ABORT, "a", {6, 7}, "[Aborted]"},
        LineCase{"characters_past_the_room_are_dropped", "a b c d RET", 4, kReturn, TRUE, "abc", {6, 7, 8, 9, 9},
                 "Name: abc"},
        LineCase{"a_key_name_stops_at_the_room", "a ^Q FN1 RET", 3, kReturn, TRUE, "aF", {6, 7, 7, 8}, "Name: aF"},
        LineCase{"return_is_text_before_another_terminator", "a RET ESC", 128, kEscape, TRUE, "a\r", {6, 7, 11},
                 "Name: a<NL>"},
        LineCase{"delete_is_shown_as_two_columns", "^Q ^? ^H RET", 128, kReturn, FALSE, "", {6, 6, 8, 6}, "Name: "},
        // A byte a terminal could take for an eight-bit control is echoed
        // in its "^!" form, and erased by its four columns.
        LineCase{"eight_bit_control_is_echoed_safely", "x \x9b RET", 128, kReturn, TRUE, "x\x9b", {6, 7, 11},
                 "Name: x^!^["},
        LineCase{"erasing_an_eight_bit_control_takes_back_four", "x \x9b ^H RET", 128, kReturn, TRUE, "x",
                 {6, 7, 11, 7}, "Name: x"}),
    [](const testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

// reply is called directly, not from the command loop, so the beep and the message must come from
// the prompt itself.
TEST(Reply, AbortRunsTheAbortCommand) {
    TestEditor t;
    t.push_keys("^G");
    char buf[16];
    EXPECT_EQ(reply("Name: ", buf, sizeof buf), ABORT);
    EXPECT_EQ(t.terminal().beeps(), 1);
    EXPECT_EQ(t.last_message(), "[Aborted]");
}

TEST(Reply, TerminatorClearsTheMessageLine) {
    TestEditor t;
    t.push_keys("a b RET");
    char buf[16];
    ASSERT_EQ(reply("Name: ", buf, sizeof buf), TRUE);
    EXPECT_FALSE(ed->display.message_present);
    // Row 23 is the last of the 24-row screen. row_text keeps trailing blanks, so a cleared line
    // reads as 80 of them.
    EXPECT_EQ(t.terminal().row_text(23), std::string(80, ' '));
}

TEST(Reply, EchoIsShownAfterThePrompt) {
    TestEditor t;
    t.push_keys("a ^Q ^A ^Q ^M RET");
    char buf[16];
    // The echo has to be caught during the reads, since the terminator clears the message line
    // before reply returns.
    KeyReadRecorder rec(t);
    reply("Name: ", buf, sizeof buf);
    // The row as it stands when the terminator is read.
    EXPECT_EQ(rec.message_rows().back(), "Name: a^A<NL>");
}

TEST(Reply, WithoutDiscmdThePromptIsNotShownButTheReplyStartsTheLine) {
    TestEditor t;
    ed->display.discmd = false;
    t.push_keys("a RET");
    char buf[16];
    KeyReadRecorder rec(t);
    EXPECT_EQ(reply("Name: ", buf, sizeof buf), TRUE);
    // The hidden prompt takes no columns: "a" is read at 0 and RET at 1.
    EXPECT_EQ(rec.columns, (std::vector<int>{0, 1}));
}

// Until command lines are executed, none is; a prompt asked while one would
// be reads no key and answers with nothing.
TEST(Reply, CommandLineRepliesReadNoKey) {
    TestEditor t;
    t.push_keys("a RET");
    // The buffer starts with text so that the empty answer is seen to be written, not just left
    // there.
    char buf[16] = "x";
    ed->input.from_command_line = true;
    EXPECT_EQ(reply("Name: ", buf, sizeof buf), FALSE);
    EXPECT_STREQ(buf, "");
    ed->input.from_command_line = false;
    // With the flag off, take_argument has nothing to give: it returns FALSE and must not turn the
    // flag on.
    EXPECT_EQ(take_argument(buf), FALSE);
    EXPECT_FALSE(ed->input.from_command_line);
    EXPECT_EQ(reply("Name: ", buf, sizeof buf), TRUE);  // the keys were left
    EXPECT_STREQ(buf, "a");
}

struct YesNoCase {
    const char* name;
    const char* keys;
    // ABORT is a third answer, distinct from FALSE, so a caller can tell a cancelled question from
    // a "no".
    int answer;
};

std::ostream& operator<<(std::ostream& os, const YesNoCase& c) { return os << c.name; }

class YesNo : public testing::TestWithParam<YesNoCase> {};

TEST_P(YesNo, Answers) {
    TestEditor t;
    t.push_keys(GetParam().keys);
    EXPECT_EQ(mlyesno("Discard changes"), GetParam().answer);
    // The suffix is added by mlyesno. The question stays as the last message even for ^G, unlike a
    // line reply, which ends with "[Aborted]".
    EXPECT_EQ(t.last_message(), "Discard changes [y/n]? ");
    // A prefixed key such as "^X y" is taken whole. If only the prefix were read, the y would
    // remain queued for whatever reads next.
    EXPECT_TRUE(t.terminal().script_empty());
}

// Only a plain y or Y means yes. A prefix or control form of the letter is another key, and any
// key that is neither yes nor abort answers no at once instead of asking again.
INSTANTIATE_TEST_SUITE_P(Reply, YesNo,
                         testing::Values(YesNoCase{"y", "y", TRUE}, YesNoCase{"upper_y", "Y", TRUE},
                                         YesNoCase{"n", "n", FALSE}, YesNoCase{"upper_n", "N", FALSE},
                                         YesNoCase{"meta_y", "M-y", FALSE}, YesNoCase{"ctlx_y", "^X y", FALSE},
                                         YesNoCase{"control_y", "^Y", FALSE}, YesNoCase{"other_key", "q", FALSE},
                                         YesNoCase{"function_key", "FN1", FALSE},
                                         YesNoCase{"abort_key", "^G", ABORT}),
                         [](const testing::TestParamInfo<YesNoCase>& i) { return std::string(i.param.name); });

// A keyboard macro replays a prompt and the keys that answered it,
// completion included.
TEST(Reply, KeyboardMacroReplaysPromptsAndAnswers) {
    TestEditor t;
    // "beta" must exist before recording, so that "be ^I" has a name to complete to. The
    // completion also ends the prompt: the x after it goes into the buffer's text.
    find_buffer("beta", true, 0);
    t.type("^X ( ^X b be ^I x ^X )");
    ASSERT_STREQ(curbp()->name, "beta");
    EXPECT_EQ(t.text(), "x\n");
    // Replay starts from "main", so landing in "beta" proves the prompt was answered again. Two
    // runs add two x's to the one typed while recording, giving "xxx".
    t.type("^X b main RET ^U 2 ^X e");
    EXPECT_STREQ(curbp()->name, "beta");
    EXPECT_EQ(t.text(), "xxx\n");
}

TEST(Reply, KeyboardMacroReplaysALineEditorReply) {
    TestEditor t;
    // The buffer is renamed to "other" after the recording. Otherwise it would already be called
    // "first" and a replay that did nothing would pass.
    t.type("^X ( M-^N first RET ^X ) M-^N other RET");
    ASSERT_STREQ(curbp()->name, "other");
    t.type("^X e");
    EXPECT_STREQ(curbp()->name, "first");
    // The replayed prompt takes its name and RET from the macro, not from the terminal, which has
    // no keys left.
    EXPECT_FALSE(t.terminal().ran_dry());
}

}  // namespace
