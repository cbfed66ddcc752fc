// Bracketed paste: ESC [ 200 ~, the text, ESC [ 201 ~ from the terminal,
// through the editor's own sequence reader, goes in literally and as one
// undo step.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.h"
#include "edit/abbrev.h"
#include "input/reply.h"
#include "scenario.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

const std::string kStart = "\x1b[200~";
const std::string kEnd = "\x1b[201~";

void push_bytes(TestEditor& t, const std::string& bytes) {
    for (char c : bytes) t.terminal().push_input(static_cast<unsigned char>(c));
}

// The start of the paste marked in `before` keys, the raw paste bytes, then
// `after` keys, through the command loop.
struct PasteCase {
    const char* name;
    const char* start;   // text with '|' at the point
    const char* before;  // keys typed before the paste
    std::string paste;   // the bytes between the markers
    const char* after;   // keys typed after the paste
    std::string expect;
    void (*setup)() = nullptr;
};

std::ostream& operator<<(std::ostream& os, const PasteCase& c) { return os << c.name; }

void wrap_at_20() {
    curbp()->modes |= Mode::wrap;
    ed->edit.fillcol = 20;
}
void cmode() { curbp()->modes |= Mode::cmode; }
void abbrev_teh() {
    curbp()->modes |= Mode::abbrev;
    ASSERT_EQ(abbrev_add("teh", "the"), TRUE);
}

class PasteInsertion : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteInsertion, Row) {
    const PasteCase& c = GetParam();
    TestEditor t;
    t.set_text(c.start);
    if (c.setup != nullptr) c.setup();
    t.push_keys(c.before);
    push_bytes(t, kStart + c.paste + kEnd);
    t.push_keys(c.after);
    t.type("");
    EXPECT_EQ(t.text_with_point(), c.expect);
    EXPECT_FALSE(t.terminal().ran_dry());
}

INSTANTIATE_TEST_SUITE_P(
    Paste, PasteInsertion,
    testing::Values(
        PasteCase{"plain_text_at_the_point", "a|b\n", "", "xyz", "", "axyz|b\n"},
        // CR LF is one break; a lone CR or LF is one each.
        PasteCase{"line_breaks_in_every_form", "|\n", "", "1\r\n2\r3\n4", "", "1\n2\n3\n4|\n"},
        PasteCase{"crlf_split_over_the_end_stays_one_break", "|x\n", "", "a\r\n\r\nb", "", "a\n\nb|x\n"},
        // Control characters are text, not keys: ^X ^C would leave.
        PasteCase{"control_bytes_are_not_commands", "|\n", "", "a\x18\x03" "b\x1b" "x", "", "a\x18\x03" "b\x1bx|\n"},
        // ESC and pieces of the end marker inside the text are text.
        PasteCase{"broken_end_markers_are_text", "|\n", "", "\x1b[201\x1b[20~\x1b\x1b[2", "",
                  "\x1b[201\x1b[20~\x1b\x1b[2|\n"},
        PasteCase{"esc_just_before_the_end_marker", "|\n", "", "a\x1b", "b", "a\x1b" "b|\n"},
        PasteCase{"no_word_wrap", "|\n", "", "one two three four five six seven", "",
                  "one two three four five six seven|\n", wrap_at_20},
        PasteCase{"no_abbreviation_expansion", "|\n", "", "teh teh ", "", "teh teh |\n", abbrev_teh},
        // The word typed before the paste neither expands at the paste nor
        // stands for the pasted one when the next separator is typed.
        PasteCase{"typed_word_before_the_paste_is_forgotten", "|\n", "teh", " teh", "SPC", "teh teh |\n", abbrev_teh},
        PasteCase{"no_c_mode_indentation", "|\n", "", "{\n    x;\n}\n#if", "", "{\n    x;\n}\n#if|\n", cmode},
        // One undo takes the whole paste, and only the paste.
        PasteCase{"one_undo_takes_the_paste", "ab|\n", "cd", "1\n2\n3 4", "^_", "abcd|\n"},
        PasteCase{"undo_twice_takes_the_typing_too", "ab|\n", "cd", "1\n2", "^_ ^_", "ab|\n"},
        // A prefix or an argument before a paste is dropped: it is no key.
        PasteCase{"after_a_prefix", "|\n", "^X", "ab", "", "ab|\n"},
        PasteCase{"after_an_argument", "|\n", "^U 3", "ab", "", "ab|\n"},
        // Longer than the key queue: the text never goes through it.
        PasteCase{"longer_than_the_key_queue", "|\n", "", std::string(1000, 'q'), "", std::string(1000, 'q') + "|\n"}),
    [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST(Paste, ViewModeRefusesTheWholePaste) {
    TestEditor t;
    t.set_text("a|b\n");
    curbp()->modes |= Mode::view;
    t.type("x");
    std::string typed_message = t.last_message();
    ASSERT_FALSE(typed_message.empty());
    t.type("^G");
    push_bytes(t, kStart + "xyz" + kEnd);
    t.type("");
    EXPECT_EQ(t.text_with_point(), "a|b\n");
    EXPECT_EQ(t.last_message(), typed_message);
}

// A prompt passes a paste over: the reply is what was typed around it.
TEST(Paste, PromptDropsThePaste) {
    TestEditor t;
    t.push_keys("ab");
    push_bytes(t, kStart + "pasted\r" + kEnd);
    t.push_keys("c RET");
    char buf[32] = {};
    EXPECT_EQ(reply("Name: ", buf, sizeof buf), TRUE);
    EXPECT_STREQ(buf, "abc");
}

// A paste whose end marker never comes ends with the input; what came is
// the paste, with a partial end marker as text.
TEST(Paste, UnterminatedPasteAtEndOfInput) {
    for (const std::string& tail : {std::string(""), std::string("\x1b[20")}) {
        TestEditor t;
        t.set_text("|\n");
        push_bytes(t, kStart + "one\ntwo" + tail);
        t.type("");
        EXPECT_EQ(t.text_with_point(), "one\ntwo" + tail + "|\n");
    }
}

// The introducer broken off by a pause is ordinary keys, as any unknown
// escape sequence is; the paste marker is only the whole of it.
TEST(Paste, BrokenIntroducerIsNoPaste) {
    TestEditor t;
    t.set_text("|\n");
    push_bytes(t, "\x1b[20");
    t.terminal().push_input(FakeTerminal::kPause);
    push_bytes(t, "x");
    t.type("");
    EXPECT_EQ(t.text().find("x"), t.text().size() - 2) << t.text();
    EXPECT_EQ(t.text().find("200"), std::string::npos);
}

// 10,000 lines with WRAP on and a short fill column: the text unchanged,
// the screen drawn a few times rather than once a line, one undo.
TEST(Paste, TenThousandLinesInOneStep) {
    TestEditor t;
    t.set_text("|\n");
    wrap_at_20();
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "line " + std::to_string(i) + " with some words past the fill column\n";
    push_bytes(t, kStart + text + kEnd);
    t.terminal().reset_counts();
    t.type("");
    EXPECT_EQ(t.text(), text + "\n");
    EXPECT_LT(t.terminal().flushes(), 10);
    t.type("^_");
    EXPECT_EQ(t.text_with_point(), "|\n");
}

}  // namespace
