// Screens: a stack of named sets of windows, the one on top current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "display/update.h"
#include "test_editor.h"
#include "file/file_commands.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/line.h"
#include "window/screen.h"
#include "window/screen_commands.h"
#include "window/window.h"

namespace {

// The screen names from the top of the stack down.
std::string stack() {
    // Joining the names with blanks lets one string comparison check both which screens exist and
    // their order, as in "second MAIN".
    std::string s;
    for (Screen* sp = first_screen(); sp != nullptr; sp = sp->next) s += (s.empty() ? "" : " ") + std::string(sp->name);
    return s;
}

// The keys are queued before the call because the command reads its prompt's answer before it
// returns. The reply is in key notation, so a blank in it would separate keys instead of being
// typed.
int answer(TestEditor& t, int (*command)(bool, int), const std::string& reply) {
    t.push_keys(reply + " RET");
    return command(false, 1);
}

// The lines form a ring closed by header_line, which holds no text itself, so the walk starts
// after it and stops on reaching it again. The length comes from used.
std::vector<std::string> lines_of(const Buffer* bp) {
    std::vector<std::string> lines;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next) lines.emplace_back(lp->text(), lp->used);
    return lines;
}

// 1-based line of a window's point.
int point_line(const Window* wp) {
    // The point's line must belong to the window's buffer, or the walk would never meet it. A
    // point on header_line, past the last line, counts as one more than the number of lines.
    int n = 1;
    for (Line* lp = wp->buffer->header_line->next; lp != wp->pos.dot_line; lp = lp->next) ++n;
    return n;
}

TEST(Screens, FindScreenMakesANewOneAtTheSamePoint) {
    TestEditor t;
    t.set_text("one\ntwo\nth|ree\n");
    EXPECT_EQ(answer(t, find_screen, "second"), TRUE);
    EXPECT_EQ(stack(), "second MAIN");
    EXPECT_EQ(t.last_message(), "[Switched to screen second]");
    EXPECT_EQ(curwp()->buffer, curbp());
    EXPECT_EQ(curbp()->name, std::string("main"));
    EXPECT_EQ(point_line(curwp()), 3);
    EXPECT_EQ(curwp()->pos.dot_offset, 2);
    EXPECT_EQ(first_window()->next, nullptr);
    // Back to the first screen, which kept its own window.
    EXPECT_EQ(answer(t, find_screen, "MAIN"), TRUE);
    EXPECT_EQ(stack(), "MAIN second");
    // Windows on screens that are not on top count too: "main" has one on each of the two screens.
    EXPECT_EQ(curbp()->window_count, 2);
}

TEST(Screens, CycleVisitsEveryScreenInTurn) {
    TestEditor t;
    answer(t, find_screen, "B");
    answer(t, find_screen, "C");
    answer(t, find_screen, "MAIN");
    // find_screen moves an existing screen to the top, so the stack goes "B MAIN", "C B MAIN",
    // "MAIN C B".
    ASSERT_EQ(stack(), "MAIN C B");
    std::vector<std::string> visited;
    for (int i = 0; i < 3; ++i) {
        // Each call brings the bottom screen to the top: "MAIN C B" becomes "B MAIN C", then "C B
        // MAIN", then "MAIN C B" again.
        cycle_screens(false, 1);
        visited.push_back(first_screen()->name);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"B", "C", "MAIN"}));
    EXPECT_EQ(t.last_message(), "[Switched to screen MAIN]");
}

TEST(Screens, DeleteScreen) {
    const struct {
        const char* name;
        int result;
        const char* message;
        const char* stack;
    } cases[] = {
        {"B", TRUE, nullptr, "MAIN"},
        {"MAIN", FALSE, "%Can't delete current screen", "MAIN B"},
        {"nowhere", FALSE, "[No such screen]", "MAIN B"},
    };
    // Each row needs a fresh editor, as a successful delete changes the stack. A null message
    // means the text is not checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        answer(t, find_screen, "B");
        answer(t, find_screen, "MAIN");
        EXPECT_EQ(answer(t, delete_screen, c.name), c.result);
        EXPECT_EQ(stack(), c.stack);
        if (c.message != nullptr) {
            EXPECT_EQ(t.last_message(), c.message);
        }
    }
}

// A buffer shown only on a screen that goes keeps its point for the next
// window that shows it.
TEST(Screens, ABufferKeepsItsPointThroughADeletedScreen) {
    TestEditor t;
    answer(t, find_screen, "B");
    Buffer* notes = find_buffer("notes", true, 0);
    ASSERT_NE(notes, nullptr);
    // The switch comes first because set_text fills the current buffer.
    switch_buffer(notes);
    t.set_text("a\nb\nc|c\nd\n");
    answer(t, find_screen, "MAIN");
    ASSERT_EQ(answer(t, delete_screen, "B"), TRUE);
    // With no window left on the buffer, the point found below can only have been kept by the
    // buffer itself.
    EXPECT_EQ(notes->window_count, 0);
    switch_buffer(notes);
    EXPECT_EQ(point_line(curwp()), 3);
    EXPECT_EQ(curwp()->pos.dot_offset, 1);
}

// A resize reaches the screens not on top too: each comes back at the new
// size with one window.
TEST(Screens, EveryScreenTakesANewTerminalSize) {
    TestEditor t;
    answer(t, find_screen, "B");
    // Two splits give screen B three windows, so the single window found after the resize shows
    // that its layout was rebuilt.
    t.type("^X 2 ^X 2");
    answer(t, find_screen, "MAIN");
    t.type("RESIZE=12x40");
    EXPECT_EQ(term().last_row, 11);
    answer(t, find_screen, "B");
    EXPECT_EQ(term().last_row, 11);
    EXPECT_EQ(term().cols, 40);
    ASSERT_EQ(first_window()->next, nullptr);
    // Of 12 rows, row 11 is the message line and row 10 the mode line, which leaves rows 0 to 9
    // for text.
    EXPECT_EQ(first_window()->rows, 10);
    // The current window must be the one that survived, not one of those the resize removed.
    EXPECT_EQ(curwp(), first_window());
    update(true);
    EXPECT_EQ(t.terminal().cell(10, 0).reverse, true) << "the mode line above the message line";
}

// With $newscreen a visited file gets a screen of its own, named after its
// buffer, and the screen left keeps its windows.
TEST(Screens, NewScreenForEachFileVisited) {
    TestEditor t;
    ed->files.newscreen = true;
    t.set_text("ma|in text\n");
    // The file cannot be read, but find_file still makes a buffer, named after the last part of
    // the path.
    const std::string missing = "/nonexistent-dir-for-pondwright-tests/notes.txt";
    t.push_keys(missing + " RET");
    find_file(false, 1);
    EXPECT_EQ(stack(), "notes.txt MAIN");
    EXPECT_STREQ(curbp()->name, "notes.txt");
    EXPECT_EQ(curwp()->buffer, curbp());
    EXPECT_EQ(first_window()->next, nullptr);
    answer(t, find_screen, "MAIN");
    EXPECT_STREQ(curbp()->name, "main");
    EXPECT_EQ(curwp()->pos.dot_offset, 2);
}

TEST(Screens, RenameScreen) {
    TestEditor t;
    answer(t, find_screen, "B");
    EXPECT_EQ(answer(t, rename_screen, "MAIN"), FALSE);
    EXPECT_EQ(t.last_message(), "[Screen name already in use]");
    EXPECT_EQ(answer(t, rename_screen, "B"), FALSE) << "its own name is in use too";
    EXPECT_EQ(answer(t, rename_screen, "work"), TRUE);
    // Renaming acts on the current screen and leaves its place in the stack alone.
    EXPECT_EQ(stack(), "work MAIN");
}

TEST(Screens, ListScreens) {
    TestEditor t;
    ed->display.popflag = false;
    answer(t, find_screen, "a-name-of-twenty-chars");
    // Windows enough to run past the list's width.
    for (int i = 0; i < 2; ++i) {
        Buffer* bp = find_buffer(("buffer-with-a-thirty-char-nm-" + std::to_string(i)).c_str(), true, 0);
        ASSERT_NE(bp, nullptr);
        // After a split the current window takes the new buffer and the one below keeps the old,
        // so the list later shows "-1", "-0", "main".
        ASSERT_EQ(split_current_window(false, 1), TRUE);
        switch_buffer(bp);
    }
    answer(t, find_screen, "MAIN");
    ASSERT_EQ(list_screens(false, 1), TRUE);
    std::vector<std::string> lines = lines_of(ed->text.screens_list);
    // Names are cut to 14 characters and buffers start at column 15. Two 30-character names with a
    // blank between them end at 76; " main" would make 81, past the limit of 78, so it goes on a
    // line of its own.
    const std::vector<std::string> expected = {
        "Screen         Buffers",
        "------         -------",
        "MAIN           main",
        "a-name-of-twen buffer-with-a-thirty-char-nm-1 buffer-with-a-thirty-char-nm-0",
        "               main",
    };
    EXPECT_EQ(lines, expected);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 78u);
}

}  // namespace
