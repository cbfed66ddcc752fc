// The buffer commands that prompt: select-buffer (in the completion tests),
// pop-buffer, delete-buffer, name-buffer and list-buffers with its list
// display.
#include <optional>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "display/update.h"
#include "scenario.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/line.h"
#include "window/window.h"

namespace {

using Lines = std::vector<std::string>;
// Tests that need pop-buffer on a key bind it to ^T themselves.
constexpr KeyCode kCtrlT = 0x0154;
// The line of 42 dashes that a pop-up puts below the last line of text.
const std::string kRule(42, '-');

// The lines form a ring closed by header_line, which holds no text, so the walk starts after it
// and stops on returning to it. An empty buffer gives an empty vector. The strings are copies and
// stay valid when the buffer is refilled.
Lines buffer_lines(Buffer* bp) {
    Lines lines;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    return lines;
}

std::string screen_row(TestEditor& t, int row) {
    std::string text = t.terminal().row_text(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased and the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

Buffer* make_buffer(const char* name, std::initializer_list<const char*> lines) {
    Buffer* bp = find_buffer(name, true, 0);
    for (const char* l : lines) line_append(bp, l);
    return bp;
}

TEST(ListBuffers, PopUpShowsTheList) {
    TestEditor t;
    t.terminal().set_typeahead_visible(false);
    make_buffer("notes", {"hello"});
    t.type("^X^B SPC");  // the space ends the pop-up and is not run
    // The rows are read after the space has ended the pop-up, with no update in between, so they
    // show what the pop-up left on the screen.
    EXPECT_EQ(screen_row(t, 0), "ACTN   Modes        Size Buffer          File");
    EXPECT_EQ(screen_row(t, 1), "---- ----------- ------- --------------- ----");
    EXPECT_EQ(screen_row(t, 2), "     ...........         Global Modes");
    EXPECT_EQ(screen_row(t, 3), "@    ...........       0 main");
    // The size counts the line end: "hello" is 5 characters plus 1, giving 6. The empty main shows
    // 0.
    EXPECT_EQ(screen_row(t, 4), "@    ...........       6 notes");
    EXPECT_EQ(screen_row(t, 5), kRule);
    EXPECT_EQ(t.text(), "");
    // The pop-up leaves the list out of every window and out of VIEW mode.
    EXPECT_EQ(ed->text.buffers_list->window_count, 0);
    EXPECT_EQ(ed->text.buffers_list->modes & Mode::view, 0);
}

// Any text key would do here: unlike the space, x is handed on to the command loop after ending
// the pop-up and so ends up in main.
TEST(ListBuffers, KeyThatEndsThePopUpIsRun) {
    TestEditor t;
    t.type("^X^B x");
    EXPECT_EQ(t.text_with_point(), "x|\n");
}

TEST(ListBuffers, ArgumentListsInvisibleBuffersToo) {
    TestEditor t;
    t.type("^X^B SPC");
    // The lines must be copied before the second command, which refills the same list buffer.
    Lines without = buffer_lines(ed->text.buffers_list);
    t.type("^U ^X^B SPC");
    Lines with = buffer_lines(ed->text.buffers_list);
    EXPECT_EQ(without.size(), 3u + 1 + 1);  // headings, main, the pop-up's rule
    // Main plus three invisible buffers make the 4. The check has to stop the test on a mismatch,
    // because the lines below index into the vector.
    ASSERT_EQ(with.size(), 3u + 4 + 1);
    // The Buffer column starts at offset 25 of the heading. Comparing to the end of the line also
    // fixes the single blank that follows the name when there is no file.
    EXPECT_EQ(with[3].substr(25), "[Buffers] ");
    EXPECT_EQ(with[4].substr(25), "[Screens] ");
    EXPECT_EQ(with[5].substr(25), "[Undos] ");
}

TEST(ListBuffers, WithoutPopUpsTheListGetsAWindowOfItsOwn) {
    TestEditor t;
    // With popflag off the list is shown in a real window, which splits the screen if there is
    // just one. The current window and buffer must not change, and the list is put in VIEW mode,
    // which the pop-up path leaves off.
    ed->display.popflag = false;
    t.set_text("abc|\n");
    t.type("^X^B");
    Window* top = first_window();
    // Must end the test on failure, since the next lines follow this pointer.
    ASSERT_NE(top->next, nullptr);
    Window* lower = top->next;
    EXPECT_EQ(lower->next, nullptr);
    EXPECT_EQ(curwp(), top);
    EXPECT_STREQ(curbp()->name, "main");
    EXPECT_EQ(lower->buffer, ed->text.buffers_list);
    EXPECT_NE(ed->text.buffers_list->modes & Mode::view, 0);
    // The list window has to start with its point on the first line, not at the end where the last
    // line was added.
    EXPECT_EQ(lower->pos.dot_line, ed->text.buffers_list->header_line->next);
    // Nothing has been painted for the new layout that the test can rely on, so a full update
    // comes before the screen rows are read.
    update(true);
    EXPECT_EQ(screen_row(t, 0), "abc");
    EXPECT_EQ(screen_row(t, lower->top_row), "ACTN   Modes        Size Buffer          File");
    // Asked again, the list is refilled in the same window.
    t.type("^X^B");
    EXPECT_EQ(first_window()->next, lower);
    EXPECT_EQ(lower->next, nullptr);
}

TEST(ListBuffers, WindowPathTakesTheFirstWindowThatIsNotCurrent) {
    TestEditor t;
    ed->display.popflag = false;
    Buffer* notes = make_buffer("notes", {"hello"});
    split_current_window(false, 1);
    Window* top = first_window();
    Window* lower = top->next;
    // Making the lower window current is what gives the test its force: the list must now go to
    // the top window, so code that simply took the window below the current one would fail.
    ed->windows.current_window = lower;
    t.type("^X b notes RET ^X^B");
    EXPECT_EQ(top->buffer, ed->text.buffers_list);
    EXPECT_EQ(lower->buffer, notes);
    // There are still two windows: one that is already there is reused, not split again.
    EXPECT_EQ(first_window()->next->next, nullptr);
    // main lost its only window and kept its point in the buffer.
    EXPECT_EQ(find_buffer("main", false, 0)->window_count, 0);
}

TEST(PopBuffer, ShowsTheBufferAndLeavesItsTextAlone) {
    TestEditor t;
    t.terminal().set_typeahead_visible(false);
    bind_key(kCtrlT, pop_buffer, nullptr);
    Buffer* notes = make_buffer("notes", {"hello", "world"});
    t.type("^T notes RET SPC");
    EXPECT_EQ(screen_row(t, 0), "hello");
    EXPECT_EQ(screen_row(t, 1), "world");
    EXPECT_EQ(screen_row(t, 2), kRule);
    EXPECT_STREQ(curbp()->name, "main");
    // The rule seen on row 2 is gone from the buffer once the pop-up ends. A popped-up user buffer
    // must come back unchanged, whereas the buffer list keeps its rule until it is refilled.
    EXPECT_EQ(buffer_lines(notes), (Lines{"hello", "world"}));
    EXPECT_EQ(notes->flags & BufferFlag::invisible, 0);
    // With an argument the same command also marks the buffer invisible, and the mark outlasts the
    // pop-up. The run before, without one, had to leave the flag clear.
    t.type("^U ^T notes RET x");  // x ends the pop-up and is typed into main
    EXPECT_NE(notes->flags & BufferFlag::invisible, 0);
    EXPECT_EQ(buffer_lines(notes), (Lines{"hello", "world"}));
    EXPECT_EQ(t.text(), "x\n");
}

TEST(PopBuffer, AbortedPromptIsAbort) {
    TestEditor t;
    bind_key(kCtrlT, pop_buffer, nullptr);
    t.type("^T ^G");
    EXPECT_EQ(t.last_message(), "[Aborted]");
}

// One row per way through delete-buffer. beta_changed sets up the buffer before the keys are
// typed; beta_remains says whether it must still exist afterwards.
struct DeleteCase {
    const char* name;
    const char* keys;
    bool beta_changed;
    bool beta_remains;
    const char* message;  // nullptr: not checked
};

std::ostream& operator<<(std::ostream& os, const DeleteCase& c) { return os << c.name; }

class DeleteBuffer : public testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteBuffer, Run) {
    const DeleteCase& c = GetParam();
    TestEditor t;
    Buffer* beta = make_buffer("beta", {"text"});
    // The flag is what triggers the discard question. Rows that leave it clear supply no y or n,
    // so an unexpected question would use up the script.
    if (c.beta_changed) beta->flags |= BufferFlag::changed;
    t.type(c.keys);
    EXPECT_EQ(find_buffer("beta", false, 0) != nullptr, c.beta_remains);
    // Whatever the outcome for beta, main must survive, including when it is named and refused.
    EXPECT_NE(find_buffer("main", false, 0), nullptr);
    if (c.message != nullptr) {
        EXPECT_EQ(t.last_message(), c.message);
    }
    EXPECT_FALSE(t.terminal().ran_dry());
}

// A plain success prints nothing of its own, so the last message is still the prompt: the default
// in brackets, then the reply, which is blank when RET alone accepts the default. On a "no", the
// last message is likewise the question itself.
INSTANTIATE_TEST_SUITE_P(
    BufferCommands, DeleteBuffer,
    testing::Values(DeleteCase{"named", "^X k beta RET", false, false, "Kill buffer[beta]: beta"},
                    DeleteCase{"default_is_the_next_buffer", "^X k RET", false, false, "Kill buffer[beta]: "},
                    DeleteCase{"shown_buffer_is_refused", "^X k main RET", false, true, "Buffer is being displayed"},
                    DeleteCase{"changed_kept_on_no", "^X k beta RET n", true, true, "Discard changes [y/n]? "},
                    DeleteCase{"changed_deleted_on_yes", "^X k beta RET y", true, false, nullptr},
                    DeleteCase{"aborted", "^X k be ^G", false, true, "[Aborted]"}),
    [](const testing::TestParamInfo<DeleteCase>& i) { return std::string(i.param.name); });

struct NameCase {
    const char* name;
    const char* keys;
    const char* result;  // the current buffer's name afterwards
};

std::ostream& operator<<(std::ostream& os, const NameCase& c) { return os << c.name; }

class NameBuffer : public testing::TestWithParam<NameCase> {};

TEST_P(NameBuffer, Run) {
    const NameCase& c = GetParam();
    TestEditor t;
    // Gives the rename a name that is already in use. It must still exist at the end of each row,
    // so a rename may neither take over nor remove it.
    make_buffer("beta", {});
    t.type(c.keys);
    EXPECT_STREQ(curbp()->name, c.result);
    EXPECT_NE(find_buffer("beta", false, 0), nullptr);
    EXPECT_FALSE(t.terminal().ran_dry());
}

// In the second row "beta" is refused and the prompt comes back, so "other" answers the second
// prompt. The third row shows that the clash test must not count the current buffer's own name as
// taken.
INSTANTIATE_TEST_SUITE_P(BufferCommands, NameBuffer,
                         testing::Values(NameCase{"renames", "M-^N notes RET", "notes"},
                                         NameCase{"taken_name_asks_again", "M-^N beta RET other RET", "other"},
                                         NameCase{"own_name_is_fine", "M-^N main RET", "main"},
                                         NameCase{"empty_reply_keeps_the_name", "M-^N RET", "main"},
                                         // ^K accepts an empty reply: the name still must not become "".
                                         NameCase{"accepted_empty_reply_keeps_the_name", "M-^N ^K", "main"},
                                         NameCase{"aborted_keeps_the_name", "M-^N ab ^G", "main"}),
                         [](const testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

TEST(NameBuffer, ModeLineShowsTheNewName) {
    TestEditor t;
    // Puts the old name on the mode line first. The later update is not forced, so the new name
    // appears only if the rename itself calls for a redraw of that line.
    update(true);
    t.type("M-^N notes RET");
    // The prompt must be cleared from the message line once the rename is done.
    EXPECT_FALSE(ed->display.message_present);
    update(false);
    // The 35 characters end just after the "==" that follows the name, which proves that the name
    // ends there without depending on the rest of the line.
    EXPECT_EQ(screen_row(t, 22).substr(0, 35), "==== Pondwright 4.00 () == notes ==");
}

}  // namespace
