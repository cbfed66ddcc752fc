// The message line and its replies with UTF-8 text: typed multi-byte
// characters taken whole, erased whole and echoed by their widths; messages
// measured and cut by columns; key names and completed names holding
// multi-byte characters. Most cases run without and with UTF-8 mode, since
// the Latin-1 behaviour must stay what it is.
#include <fstream>
#include <string>
#include <vector>

#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "input/completion.h"
#include "input/reply.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

constexpr KeyCode kReturn = 0x014D;
const std::string kReplacement = "\xef\xbf\xbd";  // what the terminal shows for a stray byte it was sent

bool shows_stray_bytes(const std::vector<std::string>& rows) {
    for (const std::string& row : rows)
        if (row.find(kReplacement) != std::string::npos) return true;
    return false;
}

std::string message_row(TestEditor& t) {
    std::string row = t.terminal().row_text(t.terminal().rows() - 1);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// What a reply gives in one mode: the status, the reply's bytes, the
// believed column before each key read from the terminal (the prompt
// "Name: " is 6 wide), and the message line when the last key is read.
struct ReplyOutcome {
    int status;
    const char* reply;
    std::vector<int> columns;
    const char* row;
};

struct ReplyCase {
    const char* name;
    const char* keys;
    int size;
    ReplyOutcome latin1, utf8;
};

std::ostream& operator<<(std::ostream& os, const ReplyCase& c) { return os << c.name; }

class Utf8Reply : public testing::TestWithParam<ReplyCase> {};

TEST_P(Utf8Reply, TakesEchoesAndErasesWholeCharacters) {
    const ReplyCase& c = GetParam();
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-1");
        const ReplyOutcome& want = utf8 ? c.utf8 : c.latin1;
        TestEditor t;
        if (utf8) t.use_utf8();
        t.push_keys(c.keys);
        std::vector<char> buf(static_cast<size_t>(c.size), 'z');
        KeyReadRecorder rec(t);
        EXPECT_EQ(reply_until("Name: ", buf.data(), c.size, kReturn), want.status);
        EXPECT_EQ(std::string(buf.data()), want.reply);
        EXPECT_EQ(rec.columns, want.columns);
        EXPECT_EQ(rec.message_rows().back(), want.row);
        if (utf8) {
            for (const auto& screen : rec.screens) EXPECT_FALSE(shows_stray_bytes(screen));
        }
        EXPECT_TRUE(t.terminal().script_empty());
    }
}

// With $disinp off nothing is echoed, but the column moves by the widths
// the echo would have taken.
TEST_P(Utf8Reply, KeepsTheColumnWithoutEcho) {
    const ReplyCase& c = GetParam();
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-1");
        const ReplyOutcome& want = utf8 ? c.utf8 : c.latin1;
        TestEditor t;
        if (utf8) t.use_utf8();
        ed->input.disinp = false;
        t.push_keys(c.keys);
        std::vector<char> buf(static_cast<size_t>(c.size), 'z');
        KeyReadRecorder rec(t);
        EXPECT_EQ(reply_until("Name: ", buf.data(), c.size, kReturn), want.status);
        EXPECT_EQ(std::string(buf.data()), want.reply);
        EXPECT_EQ(rec.columns, want.columns);
        EXPECT_EQ(rec.message_rows().back(), "Name:");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reply, Utf8Reply,
    testing::Values(
        // A character's bytes come as keys of their own: in UTF-8 mode the
        // echo waits for the last of them.
        ReplyCase{"accented_letter",
                  "é RET",
                  128,
                  {TRUE, "\xc3\xa9", {6, 7, 8}, "Name: \xc3\xa9"},
                  {TRUE, "\xc3\xa9", {6, 6, 7}, "Name: é"}},
        ReplyCase{"wide_character_takes_two_columns",
                  "中 RET",
                  128,
                  {TRUE, "\xe4\xb8\xad", {6, 7, 8, 9}, "Name: \xe4\xb8\xad"},
                  {TRUE, "中", {6, 6, 6, 8}, "Name: 中"}},
        ReplyCase{"backspace_takes_out_a_whole_character",
                  "a é 中 ^H ^H b RET",
                  128,
                  {TRUE, "a\xc3\xa9\xe4" "b", {6, 7, 8, 9, 10, 11, 12, 11, 10, 11}, "Name: a\xc3\xa9\xe4" "b"},
                  {TRUE, "ab", {6, 7, 7, 8, 8, 8, 10, 8, 7, 8}, "Name: ab"}},
        ReplyCase{"ctrl_u_erases_every_character",
                  "é 中 ^U RET",
                  128,
                  {FALSE, "", {6, 7, 8, 9, 10, 11, 6}, "Name:"},
                  {FALSE, "", {6, 6, 7, 7, 7, 9, 6}, "Name:"}},
        // A lead byte that the next key does not continue stands alone, in
        // its escaped form, and the key after it is read as itself.
        ReplyCase{"cut_short_sequence",
                  "\xc3 x RET",
                  128,
                  {TRUE, "\xc3x", {6, 7, 8}, "Name: \xc3x"},
                  {TRUE, "\xc3x", {6, 6, 10}, "Name: ^!Cx"}},
        ReplyCase{"bytes_of_a_cut_short_sequence_are_erased_one_by_one",
                  "\xe4\xb8 x ^H ^H RET",
                  128,
                  {TRUE, "\xe4", {6, 7, 8, 9, 8, 7}, "Name: \xe4"},
                  {TRUE, "\xe4", {6, 6, 6, 13, 12, 9}, "Name: ^!d"}},
        ReplyCase{"stray_continuation_byte",
                  "\xa9 RET",
                  128,
                  {TRUE, "\xa9", {6, 7}, "Name: \xa9"},
                  {TRUE, "\xa9", {6, 9}, "Name: ^!)"}},
        ReplyCase{"character_that_does_not_fit_is_dropped_whole",
                  "a é b RET",
                  3,
                  {TRUE, "a\xc3", {6, 7, 8, 8, 8}, "Name: a\xc3"},
                  {TRUE, "ab", {6, 7, 7, 7, 8}, "Name: ab"}},
        ReplyCase{"quoted_character_goes_in_whole",
                  "^Q 中 RET",
                  128,
                  {TRUE, "\xe4\xb8\xad", {6, 6, 7, 8, 9}, "Name: \xe4\xb8\xad"},
                  {TRUE, "中", {6, 6, 6, 6, 8}, "Name: 中"}},
        // A combining mark is drawn on the letter before it; erasing the
        // mark draws the letter again without it.
        ReplyCase{"combining_mark_joins_its_letter",
                  "e \xcc\x81 RET",
                  128,
                  {TRUE, "e\xcc\x81", {6, 7, 8, 12}, "Name: e\xcc^!^A"},
                  {TRUE, "e\xcc\x81", {6, 7, 7, 7}, "Name: e\xcc\x81"}},
        ReplyCase{"erasing_a_combining_mark_leaves_its_letter",
                  "e \xcc\x81 ^H RET",
                  128,
                  {TRUE, "e\xcc", {6, 7, 8, 12, 8}, "Name: e\xcc"},
                  {TRUE, "e", {6, 7, 7, 7, 7}, "Name: e"}}),
    [](const testing::TestParamInfo<ReplyCase>& i) { return std::string(i.param.name); });

// At the right edge a wide character that does not fit is not drawn; taking
// it back must not blank what was drawn before it.
TEST(Utf8ReplyAtTheEdge, WideCharacterLeftOutIsErasedWithoutOutput) {
    TestEditor t(true, 24, 12);
    t.use_utf8();
    t.push_keys("中 中 中 ^H ^H 文 RET");
    char buf[16];
    KeyReadRecorder rec(t);
    ASSERT_EQ(reply("Name: ", buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "中文");
    // When the first ^H is read, the third character is not shown; after
    // it, nothing on the line has changed; after the second, one is left.
    EXPECT_EQ(rec.message_rows()[9], "Name: 中中");
    EXPECT_EQ(rec.message_rows()[10], "Name: 中中");
    EXPECT_EQ(rec.message_rows()[11], "Name: 中");
    EXPECT_EQ(rec.message_rows().back(), "Name: 中文");
    EXPECT_EQ(rec.columns.back(), 10);
}

// A message measured in one mode: the message row, and the column the
// cursor stands at after it (believed and real).
struct Shown {
    std::string row;
    int column;
};

struct MessageCase {
    const char* name;
    std::string text;  // the "%s" of "[%s]"
    Shown latin1, utf8;
};

TEST(Utf8Message, TextIsMeasuredInColumns) {
    const MessageCase cases[] = {
        {"accented_name", "café", {"[caf\xc3\xa9]", 7}, {"[café]", 6}},
        {"wide_characters", "中文", {"[\xe4\xb8\xad\xe6^!^V^!^G]", 14}, {"[中文]", 6}},
        {"combining_mark", "e\xcc\x81", {"[e\xcc^!^A]", 8}, {"[e\xcc\x81]", 3}},
        // Nothing but whole printable characters reaches a UTF-8 terminal
        // as it stands.
        {"stray_byte", "\xff", {"[\xff]", 3}, {"[^!^?]", 6}},
        {"c1_control", "\xc2\x85", {"[\xc2^!^E]", 7}, {"[^!^E]", 6}},
        {"unprintable_code_point", "\xef\xbf\xbe", {"[\xef\xbf\xbe]", 5}, {"[^!o^!?^!>]", 11}},
        {"cut_short_sequence", "\xe4\xb8x", {"[\xe4\xb8x]", 5}, {"[^!d^!8x]", 9}},
    };
    for (const MessageCase& c : cases) {
        for (bool utf8 : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (utf8 ? " UTF-8" : " Latin-1"));
            const Shown& want = utf8 ? c.utf8 : c.latin1;
            TestEditor t;
            if (utf8) t.use_utf8();
            write_message("[%s]", c.text.c_str());
            EXPECT_EQ(message_row(t), want.row);
            EXPECT_EQ(ed->display.message_column, want.column);
            EXPECT_EQ(t.terminal().cursor_col(), want.column);
            // $lastmesg holds what was shown, and redraws as it was.
            EXPECT_EQ(t.last_message(), want.row);
            move_cursor(t.terminal().rows() - 1, 0);
            term().erase_eol();
            redraw_message_line();
            EXPECT_EQ(message_row(t), want.row);
        }
    }
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The last column stays empty, and a wide character that would reach it is
// left out whole; the record keeps the whole message.
TEST(Utf8Message, LongMessageIsCutAtTheEdgeBetweenCharacters) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
        int column;
    } cases[] = {
        {"wide_character_ends_just_before_the_last_column", "x" + repeated("中", 39), "x" + repeated("中", 39), 79},
        {"wide_character_that_would_reach_the_last_column", "xx" + repeated("中", 39), "xx" + repeated("中", 38), 80},
        {"mark_on_a_character_left_out", "xx" + repeated("中", 39) + "\xcc\x81", "xx" + repeated("中", 38), 80},
        {"narrow_characters_to_the_last_column_but_one", repeated("é", 85), repeated("é", 79), 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        t.use_utf8();
        write_message("%s", c.text.c_str());
        EXPECT_EQ(message_row(t), c.shown);
        EXPECT_EQ(ed->display.message_column, c.column);
        EXPECT_EQ(t.last_message(), c.text);
        EXPECT_FALSE(shows_stray_bytes({t.terminal().row_text(23)}));
        move_cursor(23, 0);
        term().erase_eol();
        redraw_message_line();
        EXPECT_EQ(message_row(t), c.shown);
    }
}

// The same message in Latin-1 mode is cut by bytes, as it always was.
TEST(Utf8Message, LatinOneMessageIsCutByBytes) {
    TestEditor t;
    std::string text = "xx" + repeated("中", 39);
    write_message("%s", text.c_str());
    EXPECT_EQ(message_row(t), text.substr(0, 79));
    EXPECT_EQ(ed->display.message_column, static_cast<int>(text.size()));
}

// A prompt that offers a buffer name as its default: the cursor stands
// right after it.
TEST(Utf8Message, PromptWithAMultiByteDefaultName) {
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-1");
        TestEditor t;
        if (utf8) t.use_utf8();
        find_buffer("café", true, 0);
        KeyReadRecorder rec(t);
        t.type("^X b ^G");
        ASSERT_FALSE(rec.columns.empty());
        EXPECT_EQ(rec.columns.back(), utf8 ? 18 : 19);
        EXPECT_EQ(rec.message_rows().back(), utf8 ? "Use buffer[café]:" : "Use buffer[caf\xc3\xa9]:");
    }
}

// describe-key and unbind-key name a typed character as the character, and
// take all its bytes: none is left to be typed into the text.
struct KeyNameCase {
    const char* name;
    const char* keys;
    const char* latin1_text;
    const char* latin1_message;
    const char* utf8_text;
    const char* utf8_message;
};

TEST(Utf8KeyName, BindingCommandsShowATypedCharacter) {
    const KeyNameCase cases[] = {
        {"accented_letter", "^X? é", "ab\xa9|\n", ": describe-key \xc3 Not Bound", "ab|\n", ": describe-key é Not Bound"},
        {"wide_character", "^X? 中", "ab\xb8\xad|\n", ": describe-key \xe4 Not Bound", "ab|\n",
         ": describe-key 中 Not Bound"},
        {"cut_short_sequence", "^X? \xc3 x", "abx|\n", ": describe-key \xc3 Not Bound", "abx|\n",
         ": describe-key ^!C Not Bound"},
        {"bound_key", "^X? ^X^C", "ab|\n", ": describe-key ^X^C exit-vodix", "ab|\n", ": describe-key ^X^C exit-vodix"},
        {"meta_key", "^X? M-x", "ab|\n", ": describe-key M-X execute-named-command", "ab|\n",
         ": describe-key M-X execute-named-command"},
        {"unbind_key", "M-^K é", "ab\xa9|\n", "[Key not bound]", "ab|\n", "[Key not bound]"},
    };
    for (const KeyNameCase& c : cases) {
        for (bool utf8 : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (utf8 ? " UTF-8" : " Latin-1"));
            TestEditor t;
            if (utf8) t.use_utf8();
            t.set_text("ab|\n");
            t.type(c.keys);
            EXPECT_EQ(t.text_with_point(), utf8 ? c.utf8_text : c.latin1_text);
            EXPECT_EQ(t.last_message(), utf8 ? c.utf8_message : c.latin1_message);
            EXPECT_FALSE(t.terminal().ran_dry());
        }
    }
}

// A yes/no question answered with a multi-byte character: no, and the
// character is used up with the answer.
TEST(Utf8YesNo, MultiByteAnswerIsOneKey) {
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-1");
        TestEditor t;
        if (utf8) t.use_utf8();
        t.push_keys("é y");
        EXPECT_EQ(mlyesno("Discard changes"), FALSE);
        // Latin-1 reads the second byte as the next answer.
        EXPECT_EQ(mlyesno("Discard changes"), utf8 ? TRUE : FALSE);
    }
}

// Completion extends a name by whole characters and erases them whole.
struct CompletionCase {
    const char* name;
    std::vector<const char*> buffers;  // made besides "main"
    const char* keys;                  // typed at the select-buffer prompt
    const char* latin1_buffer;         // the buffer selected
    const char* utf8_buffer;
    const char* utf8_row;              // the message line at the last key read
};

TEST(Utf8Completion, BufferNamesCompleteByWholeCharacters) {
    const CompletionCase cases[] = {
        {"unique_name_completes", {"日本語"}, "日 ^I", "日本語", "日本語", "Use buffer[日本語]: 日"},
        // The names part inside a character: no byte of it is added.
        {"names_parting_inside_a_character", {"café", "cafè"}, "ca ^I é RET", "caf\xc3\xc3\xa9", "café",
         "Use buffer[cafè]: café"},
        {"erasing_a_character", {"日本語"}, "日本 ^H 本語 RET", "日\xe6\x9c本語", "日本語", "Use buffer[日本語]: 日本語"},
        // Bytes typed apart (a function key between them) are not joined
        // into a character the echo never showed: the one that would
        // complete it is left out.
        {"stray_bytes_typed_apart_stay_apart", {}, "\xe2 FN1 \x82 \xac RET", "\xe2\x82\xac", "\xe2\x82",
         "Use buffer[main]: ^!b^!^B"},
        {"erasing_back_to_ascii", {"ab"}, "a中 ^H b RET", "a\xe4\xb8" "b", "ab", "Use buffer[ab]: ab"},
    };
    for (const CompletionCase& c : cases) {
        for (bool utf8 : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (utf8 ? " UTF-8" : " Latin-1"));
            TestEditor t;
            if (utf8) t.use_utf8();
            for (const char* name : c.buffers) find_buffer(name, true, 0);
            KeyReadRecorder rec(t);
            t.type(std::string("^X b ") + c.keys);
            EXPECT_STREQ(curbp()->name, utf8 ? c.utf8_buffer : c.latin1_buffer);
            if (utf8) {
                EXPECT_EQ(rec.message_rows().back(), c.utf8_row);
                for (const auto& screen : rec.screens) EXPECT_FALSE(shows_stray_bytes(screen));
            }
        }
    }
}

// A file name is completed as far as the entries agree on whole characters.
TEST(Utf8Completion, FileNamesCompleteByWholeCharacters) {
    TempDir dir;
    std::ofstream(dir.file("café.txt")).put('x');
    std::ofstream(dir.file("cafè.txt")).put('x');
    std::ofstream(dir.file("日本.txt")).put('x');
    const struct {
        const char* typed;
        const char* keys;
        const char* reply;  // what follows the directory
    } cases[] = {
        {"/c", "^I é RET", "/café"},
        {"/日", "^I", "/日本.txt"},
        {"/caf", "é ^H è RET", "/cafè"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TestEditor t;
        t.use_utf8();
        t.push_keys(dir.path() + c.typed + " " + c.keys);
        KeyReadRecorder rec(t);
        const char* reply = complete("Find file", nullptr, NameKind::file, 256);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(std::string(reply), dir.path() + c.reply);
        for (const auto& screen : rec.screens) EXPECT_FALSE(shows_stray_bytes(screen));
    }
}

}  // namespace
