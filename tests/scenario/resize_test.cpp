// A change of the terminal's size while a key is being read, anywhere: the
// screen is drawn again for the new size, with any prompt and its reply
// still on the message line, and the read goes on. No key reader, prompt,
// argument, prefix or keyboard macro ever sees the resize itself.
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/core_state.h"
#include "display/update.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "temp_dir.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

struct ResizeCase {
    const char* name;
    const char* start;  // a changed buffer's text, '|' at the point
    const char* keys;   // with one RESIZE=RxC among them
    const char* expect;
    int rows;              // the size the keys resize to
    const char* message;   // the message line right after the resize (trailing blanks cut)
    int cursor_row, cursor_col;  // where the cursor is then
    bool exits;            // the keys end the editor
};

std::ostream& operator<<(std::ostream& os, const ResizeCase& c) { return os << c.name; }

class ResizeWhileReading : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeWhileReading, IsNeverAKey) {
    const ResizeCase& c = GetParam();
    TestEditor t;
    t.set_text(c.start);
    curbp()->flags |= BufferFlag::changed;
    update(true);  // the first screen is up before anything is typed
    t.type(c.keys);
    EXPECT_EQ(t.text_with_point(), c.expect) << "keys: " << c.keys;
    EXPECT_EQ(ed->core.exit_requested, c.exits);
    if (c.exits) {
        EXPECT_EQ(ed->core.exit_status, 0);
    }
    EXPECT_FALSE(t.terminal().ran_dry());

    ASSERT_EQ(t.terminal().after_resizes().size(), 1u);
    const FakeTerminal::Snapshot& s = t.terminal().after_resizes()[0];
    ASSERT_EQ(static_cast<int>(s.rows.size()), c.rows);
    EXPECT_EQ(s.rows.back(), c.message) << "the message line after the resize";
    EXPECT_EQ(s.rows[static_cast<size_t>(c.rows - 2)].substr(0, 4), "=*==") << "the one window's mode line";
    EXPECT_EQ(s.cursor_row, c.cursor_row);
    EXPECT_EQ(s.cursor_col, c.cursor_col);
}

// Shrinking to 12 rows by 40 columns puts the message line on row 11 and
// cuts long prompts one column before the edge, as every message is cut.
INSTANTIATE_TEST_SUITE_P(
    Resize, ResizeWhileReading,
    testing::Values(
        ResizeCase{"quit_question_then_yes", "x|\n", "^X^C RESIZE=30x100 y", "x|\n", 30,
                   "Modified buffers exist. Leave anyway [y/n]?", 29, 44, true},
        ResizeCase{"quit_question_then_no", "x|\n", "^X^C RESIZE=12x40 n a", "xa|\n", 12,
                   "Modified buffers exist. Leave anyway [y", 11, 44, false},
        ResizeCase{"argument_then_key", "|\n", "^U RESIZE=12x40 a", "aaaa|\n", 12, "Arg: 4", 11, 6, false},
        ResizeCase{"argument_digits_go_on", "|\n", "^U 1 RESIZE=12x40 2 a", "aaaaaaaaaaaa|\n", 12, "Arg: 1", 11, 6,
                   false},
        ResizeCase{"meta_argument_then_key", "|\n", "M-3 RESIZE=30x100 a", "aaa|\n", 30, "Arg: 3", 29, 6, false},
        ResizeCase{"quote_takes_the_next_key", "|\n", "^Q RESIZE=12x40 z", "z|\n", 12, "", 0, 0, false},
        ResizeCase{"prefix_then_key", "ab|c\n", "ESC RESIZE=12x40 <", "|abc\n", 12, "", 0, 2, false},
        ResizeCase{"macro_records_no_resize", "|\n", "^X ( a RESIZE=12x40 b ^X ) ^X e", "abab|\n", 12, "", 0, 1,
                   false},
        ResizeCase{"reply_keeps_what_was_typed", "|\n", "M-^N a b RESIZE=30x100 c RET", "|\n", 30,
                   "Change buffer name to: ab", 29, 25, false},
        ResizeCase{"between_commands_keeps_the_message", "ab|\n", "M-. RESIZE=12x40 ^B", "a|b\n", 12,
                   "[Mark 0 set]", 0, 2, false}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

TEST(Resize, AReplyTypedAcrossAResizeIsTakenWhole) {
    TestEditor t;
    t.type("M-^N a b RESIZE=12x40 c RET");
    EXPECT_EQ(std::string(curbp()->name), "abc");
    EXPECT_EQ(term().last_row, 11);
    EXPECT_EQ(term().cols, 40);
}

// The half-second wait inside a key's escape sequence is a read like any
// other: the resize does not split the sequence into separate keys.
TEST(Resize, InsideAnEscapeSequenceKeepsTheKeyWhole) {
    TestEditor t;
    t.set_text("abc\nde|f\n");
    std::string up = FakeTerminal::sequence_for(0x0850);  // the up-arrow key
    ASSERT_EQ(up.size(), 3u);
    t.terminal().push_input(static_cast<unsigned char>(up[0]));
    t.terminal().push_input(static_cast<unsigned char>(up[1]));
    t.terminal().push_resize(12, 40);
    t.terminal().push_input(static_cast<unsigned char>(up[2]));
    t.type("");
    EXPECT_EQ(t.text_with_point(), "ab|c\ndef\n");
    EXPECT_EQ(t.last_message(), "") << "no stray key reached the loop";
}

// A list bigger than the screen waits for a key under each page. Resized
// while it waits, the page it showed is drawn again at the new size, and
// the next page starts after the last line that was on the screen.
TEST(Resize, APopUpPageIsDrawnAgainAndPagingGoesOnFromIt) {
    TestEditor t;
    for (int i = 0; i < 30; ++i) find_buffer(("buffer" + std::to_string(100 + i)).c_str(), true, 0);
    KeyReadRecorder recorder(t);
    t.terminal().set_typeahead_visible(false);  // each page is looked at before the next key
    t.type("^X^B RESIZE=12x40 SPC ^F");
    Buffer* list = ed->text.buffers_list;
    std::vector<std::string> lines;
    for (Line* lp = list->header_line->next; lp != list->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    ASSERT_GT(lines.size(), 21u);
    auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };

    ASSERT_EQ(t.terminal().after_resizes().size(), 1u);
    const FakeTerminal::Snapshot& s = t.terminal().after_resizes()[0];
    ASSERT_EQ(s.rows.size(), 12u);
    // Ten rows of the page above the mode line's row, cut at 40 columns.
    EXPECT_EQ(s.rows[0], trimmed(lines[0].substr(0, 39) + (lines[0].size() > 40 ? "$" : lines[0].substr(39, 1))));
    EXPECT_EQ(s.rows[9].substr(0, 20), lines[9].substr(0, 20));
    EXPECT_EQ(s.rows[11], "--- more ---");

    // The second page is the one the space asked for.
    ASSERT_FALSE(recorder.screens.empty());
    const std::vector<std::string>& second = recorder.screens.back();
    ASSERT_EQ(second.size(), 12u);
    EXPECT_EQ(second[0].substr(0, 20), lines[10].substr(0, 20));
    EXPECT_EQ(second[9].substr(0, 20), lines[19].substr(0, 20));
    // The key that ended the pop-up ran as a command once it was gone.
    EXPECT_FALSE(t.terminal().ran_dry());
    EXPECT_EQ(ed->display.popup_list, nullptr);
}

// The old screen goes even when the update is told to leave the screen
// unpainted: the row that becomes the message line shows no old text.
TEST(Resize, ClearsTheTerminalEvenWhenRedrawsAreSuppressed) {
    TestEditor t;
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line number " + std::to_string(i) + "\n";
    t.set_text("|" + text);
    update(true);
    ed->core.gflags |= GFlag::no_redraw;
    t.type("RESIZE=12x80 ^N");
    ASSERT_EQ(t.terminal().after_resizes().size(), 1u);
    EXPECT_EQ(t.terminal().after_resizes()[0].rows[11], "");
}

// No memory for the new size's screens: the editor cannot go on. The user's
// work is saved first, and the command waiting for a key is aborted at
// once, whatever is typed after (nothing, keys, or a key sequence that would
// otherwise replace what was queued), so the editor ends with status 1
// instead of reading keys it cannot show.
TEST(Resize, WithNoMemoryForTheScreensSavesTheWorkAndEnds) {
    for (const char* after : {"", "a b RET", "FNP a b RET"}) {
        SCOPED_TRACE(after);
        TempDir dir;
        TestEditor t;
        t.set_text("unsaved|\n");
        std::string file = dir.file("notes.txt");
        std::snprintf(curbp()->file_name, kFileNameSize, "%s", file.c_str());
        curbp()->flags |= BufferFlag::changed;
        fail_allocation_after(1, true);  // the first allocation is the resize's
        t.type(std::string("M-^N RESIZE=12x40 ") + after);
        fail_allocation_after(0);
        EXPECT_TRUE(ed->core.exit_requested);
        EXPECT_EQ(ed->core.exit_status, 1);
        EXPECT_FALSE(t.terminal().ran_dry()) << "it waited for another key";
        EXPECT_EQ(std::string(curbp()->name), "main") << "the prompt was aborted, not answered";
        EXPECT_EQ(read_bytes(file + ".save"), "unsaved\n");
        EXPECT_EQ(ed->display.vscreen, nullptr);
    }
}

}  // namespace
