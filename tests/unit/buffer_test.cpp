// Buffers: the sorted list, switching with saved positions, clearing and
// freeing, the "[Buffers]" listing and the names derived from file names.
#include "file/file_names.h"
#include "text/buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/editor.h"
#include "term/memory.h"
#include "extra_window.h"
#include "test_editor.h"
#include "text/buffer_commands.h"
#include "text/line.h"
#include "window/screen.h"
#include "window/window.h"

namespace {

// Follows the next links from the head of the list and sorts nothing, so the order tests see the
// list's own order. The buffers a fresh TestEditor already holds, such as "main" and "[Buffers]",
// are in the result too.
std::vector<std::string> buffer_names() {
    std::vector<std::string> names;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) names.emplace_back(bp->name);
    return names;
}

// The lines form a ring closed by header_line, which stands for the end of the buffer and carries
// no text. The walk starts behind it and stops on meeting it again, so an empty buffer gives an
// empty vector.
std::vector<std::string> lines_of(Buffer* bp) {
    std::vector<std::string> lines;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    return lines;
}

// Counts from 0 and does not look for the end. In a buffer of two lines, n = 2 gives the header
// line and n = 3 comes round to the first line again, so callers must stay within the lines they
// made.
Line* nth_line(Buffer* bp, int n) {
    Line* lp = bp->header_line->next;
    while (n-- > 0) lp = lp->next;
    return lp;
}

// A buffer that no window shows, holding the given lines.
Buffer* make_buffer(const char* name, std::vector<std::string> lines, uint8_t flags = 0) {
    // The flags matter only when the buffer is created. For a name already in the list,
    // find_buffer returns the existing buffer with its flags unchanged, and the lines below would
    // be added after its old ones, so each test needs fresh names.
    Buffer* bp = find_buffer(name, true, flags);
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot
    // stand in a function that returns one.
    EXPECT_NE(bp, nullptr);
    for (const std::string& l : lines) line_append(bp, l.c_str());
    return bp;
}

TEST(BufferList, NamesStayInByteOrder) {
    // The orders make new names go in before, between and after those present. "a b" belongs
    // between "a" and "ab", as a space (0x20) is less than 'b' (0x62).
    const std::vector<std::vector<std::string>> orders = {
        {"b", "a", "c"}, {"c", "b", "a"}, {"a", "b", "c"}, {"b", "a", "c", "B"}, {"ab", "a", "abc", "a b"}};
    for (const auto& order : orders) {
        TestEditor t;
        for (const std::string& name : order) {
            ASSERT_NE(find_buffer(name.c_str(), true, 0), nullptr);
            // Read again after each creation, so a wrong link is reported with the name that
            // caused it and not only at the end.
            std::vector<std::string> names = buffer_names();
            EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "after creating " << name;
        }
        std::vector<std::string> names = buffer_names();
        // A sorted list could still have lost a name or hold it twice; counting each one rules
        // that out.
        for (const std::string& name : order) EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    }
    TestEditor t;
    for (const char* name : {"b", "a", "c", "B"}) find_buffer(name, true, 0);
    // Plain byte order puts 'B' (0x42) before '[' (0x5B) and that before 'a' (0x61), so the
    // bracketed buffers stand between capitals and small letters.
    EXPECT_EQ(buffer_names(), (std::vector<std::string>{"B", "[Buffers]", "[Screens]", "[Undos]", "a", "b", "c",
                                                        "main"}));
}

TEST(BufferList, FindAndCreate) {
    TestEditor t;
    ed->text.gmode = Mode::exact | Mode::magic;
    // Creating a buffer stamps it with the counter as it is, 41 here. Switching to one counts up
    // first, as SavesAndRestoresPositions shows with 10 becoming 11.
    ed->text.use_counter = 41;
    EXPECT_EQ(find_buffer("new", false, 0), nullptr);
    Buffer* bp = find_buffer("new", true, BufferFlag::invisible);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(find_buffer("new", true, 0), bp) << "an existing buffer is found, not made again";
    // Still invisible although the second lookup passed 0: finding a buffer does not rewrite its
    // flags.
    EXPECT_EQ(bp->flags, BufferFlag::invisible);
    EXPECT_EQ(bp->modes, Mode::exact | Mode::magic);
    EXPECT_EQ(bp->use_stamp, 41);
    EXPECT_EQ(bp->active, 1);
    EXPECT_EQ(bp->param_count, -1);
    EXPECT_EQ(bp->window_count, 0);
    // An empty buffer is a header line linked to itself in both directions, with the point on it.
    // Loops over the ring rely on this and need no null check.
    EXPECT_EQ(bp->header_line->next, bp->header_line);
    EXPECT_EQ(bp->header_line->prev, bp->header_line);
    EXPECT_EQ(bp->pos.dot_line, bp->header_line);
    for (int i = 0; i < kMarkCount; ++i) EXPECT_EQ(bp->pos.mark_line[i], nullptr);
    EXPECT_STREQ(bp->file_name, "");

    // A name past the limit is cut to 127 characters, and the cut name finds it.
    std::string long_name(200, 'n');
    Buffer* lb = find_buffer(long_name.c_str(), true, 0);
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(std::strlen(lb->name), static_cast<size_t>(kBufferNameMax));
    EXPECT_EQ(find_buffer(long_name.substr(0, kBufferNameMax).c_str(), false, 0), lb);

    // Allocation fails while the buffer is being made and is restored before the next lookup. That
    // lookup must find nothing: a failed creation may not leave a half-made entry in the list.
    fail_allocation_after(1, true);
    EXPECT_EQ(find_buffer("nomem", true, 0), nullptr);
    fail_allocation_after(0);
    EXPECT_EQ(find_buffer("nomem", false, 0), nullptr);
}

TEST(BufferList, ChangedAndLeastRecent) {
    TestEditor t;
    Buffer* a = make_buffer("a", {"x"});
    Buffer* hidden = make_buffer("hidden", {"x"}, BufferFlag::invisible);
    EXPECT_FALSE(any_changed_buffer());
    hidden->flags |= BufferFlag::changed;
    EXPECT_FALSE(any_changed_buffer()) << "an invisible buffer never counts as modified";
    a->flags |= BufferFlag::changed;
    EXPECT_TRUE(any_changed_buffer());

    // A stamp of 0 means the buffer is not a candidate, so with every stamp cleared there is no
    // least recent buffer. Of the stamps 7, 3 and 5 set next, 3 wins, and being invisible does not
    // rule a buffer out.
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) bp->use_stamp = 0;
    EXPECT_EQ(least_recent_buffer(), nullptr);
    a->use_stamp = 7;
    hidden->use_stamp = 3;
    curbp()->use_stamp = 5;
    EXPECT_EQ(least_recent_buffer(), hidden);
}

TEST(SwitchBuffer, SavesAndRestoresPositions) {
    TestEditor t;
    t.set_text("ab\ncd|e\n");
    Buffer* main = curbp();
    Window* wp = curwp();
    // While a buffer is shown its live point, marks and scroll are in the window's pos; the
    // buffer's own pos keeps them while it is away. Main uses marks 0 and 15 and the other buffer
    // mark 3, so a slot left over from the wrong buffer shows up.
    wp->pos.mark_line[0] = nth_line(main, 0);
    wp->pos.mark_offset[0] = 1;
    wp->pos.mark_line[15] = nth_line(main, 1);
    wp->pos.mark_offset[15] = 3;
    wp->pos.first_col = 4;

    Buffer* other = make_buffer("other", {"xyz", "w"});
    other->pos.dot_offset = 2;
    other->pos.mark_line[3] = nth_line(other, 1);
    other->pos.mark_offset[3] = 1;
    other->pos.first_col = 9;
    ed->text.use_counter = 10;

    // Cleared so that the three redraw hints checked below can only come from the switch.
    wp->flags = 0;
    ASSERT_EQ(switch_buffer(other), TRUE);
    EXPECT_EQ(curbp(), other);
    EXPECT_EQ(wp->buffer, other);
    EXPECT_EQ(wp->top_line, other->header_line);
    EXPECT_EQ(wp->flags & (Hint::force | Hint::hard | Hint::mode), Hint::force | Hint::hard | Hint::mode);
    EXPECT_EQ(other->use_stamp, 11);
    EXPECT_EQ(ed->text.use_counter, 11);
    EXPECT_EQ(main->window_count, 0);
    EXPECT_EQ(other->window_count, 1);
    EXPECT_EQ(t.text_with_point(), "xy|z\nw\n");
    EXPECT_EQ(wp->pos.mark_line[3], nth_line(other, 1));
    EXPECT_EQ(wp->pos.mark_offset[3], 1);
    // The whole set of marks is replaced, including the slots the new buffer never set. A leftover
    // mark would point to a line of another buffer.
    EXPECT_EQ(wp->pos.mark_line[0], nullptr);
    EXPECT_EQ(wp->pos.first_col, 9);

    // Leaving saved main's point, marks and scroll.
    EXPECT_EQ(main->pos.dot_line, nth_line(main, 1));
    EXPECT_EQ(main->pos.dot_offset, 2);
    EXPECT_EQ(main->pos.first_col, 4);

    // Differs from the offset 2 and scroll 9 the window was given, so the last two checks prove
    // that leaving writes the live values back and does not keep the earlier saved ones.
    wp->pos.dot_offset = 1;
    wp->pos.first_col = 2;
    ASSERT_EQ(switch_buffer(main), TRUE);
    EXPECT_EQ(t.text_with_point(), "ab\ncd|e\n");
    EXPECT_EQ(wp->pos.mark_line[0], nth_line(main, 0));
    EXPECT_EQ(wp->pos.mark_offset[0], 1);
    EXPECT_EQ(wp->pos.mark_line[15], nth_line(main, 1));
    EXPECT_EQ(wp->pos.mark_offset[15], 3);
    EXPECT_EQ(wp->pos.mark_line[3], nullptr);
    EXPECT_EQ(wp->pos.first_col, 4);
    EXPECT_EQ(other->pos.dot_offset, 1);
    EXPECT_EQ(other->pos.first_col, 2);
}

// A buffer already on the screen gives the window the point of the window
// showing it, not its own saved point; a window on a later screen wins.
TEST(SwitchBuffer, TakesPointFromAWindowShowingTheBuffer) {
    TestEditor t;
    t.set_text("m|ain\n");
    Buffer* main = curbp();
    Buffer* other = make_buffer("other", {"one", "two"});
    // A second window on the buffer, with a point of its own. The saved point in other->pos is not
    // touched here, so "t|wo" below can only have come from this window.
    ExtraWindow shown(other);
    shown->pos.dot_line = nth_line(other, 1);
    shown->pos.dot_offset = 1;
    shown->pos.mark_line[2] = nth_line(other, 0);
    shown->pos.mark_offset[2] = 3;
    shown->pos.first_col = 6;

    ASSERT_EQ(switch_buffer(other), TRUE);
    EXPECT_EQ(other->window_count, 2);
    EXPECT_EQ(t.text_with_point(), "one\nt|wo\n");
    EXPECT_EQ(curwp()->pos.mark_line[2], nth_line(other, 0));
    EXPECT_EQ(curwp()->pos.mark_offset[2], 3);
    EXPECT_EQ(curwp()->pos.first_col, 6);

    // A new screen's window starts from the buffer's saved point, with no
    // marks and no horizontal scroll.
    other->pos.dot_line = nth_line(other, 1);
    other->pos.dot_offset = 2;
    Screen* later = create_screen("LATER", other);
    ASSERT_NE(later, nullptr);
    // The offset is 2 from the buffer and not 1 from the window still showing it: creating a
    // screen does not search other windows as switch_buffer does.
    EXPECT_EQ(later->first_window->pos.dot_line, nth_line(other, 1));
    EXPECT_EQ(later->first_window->pos.dot_offset, 2);
    EXPECT_EQ(later->first_window->pos.mark_line[2], nullptr);
    EXPECT_EQ(later->first_window->pos.first_col, 0);
    // Now the two windows disagree: the first screen's is at offset 1 of "two", the later screen's
    // at offset 2 of "one". Coming back to "on|e" tells which of them was used.
    later->first_window->pos.dot_line = nth_line(other, 0);
    later->first_window->pos.dot_offset = 2;
    ASSERT_EQ(switch_buffer(main), TRUE);
    EXPECT_EQ(t.text_with_point(), "m|ain\n");
    ASSERT_EQ(switch_buffer(other), TRUE);
    // The extra window, the later screen's window and the current one. Leaving for main took one
    // off the count and returning put it back.
    EXPECT_EQ(other->window_count, 3);
    EXPECT_EQ(t.text_with_point(), "on|e\ntwo\n");
}

TEST(SwitchBuffer, FirstWindowOnAScreenGivesThePoint) {
    TestEditor t;
    Buffer* other = make_buffer("other", {"one", "two"});
    ExtraWindow lower(other);
    lower->pos.dot_line = nth_line(other, 1);
    ExtraWindow upper(other);  // linked in above the lower one
    // Guards the setup: the test means something only if the window made last comes first in the
    // chain. Their points differ, on "one" and on "two", so the result names the window that was
    // used.
    ASSERT_EQ(curwp()->next, upper.operator->());
    upper->pos.dot_line = nth_line(other, 0);
    upper->pos.dot_offset = 1;
    ASSERT_EQ(switch_buffer(other), TRUE);
    EXPECT_EQ(t.text_with_point(), "o|ne\ntwo\n");
}

TEST(NextBuffer, OnlyInvisibleOthers) {
    TestEditor t;
    make_buffer("hidden", {"x"}, BufferFlag::invisible);
    Buffer* main = curbp();
    EXPECT_EQ(next_visible_buffer(), nullptr);
    // With no numeric argument and no visible buffer to go to, the command fails and leaves the
    // window alone. The key sequence after it checks the same through the keyboard.
    EXPECT_EQ(next_buffer(false, 1), FALSE);
    t.type("^XX");
    EXPECT_EQ(curbp(), main);
}

TEST(NextBuffer, WalksVisibleBuffersInNameOrder) {
    TestEditor t;
    Buffer* main = curbp();
    Buffer* b = make_buffer("b", {"bee"});
    Buffer* x = make_buffer("x", {"ex"});
    make_buffer("c", {"hidden"}, BufferFlag::invisible);
    // The order is b, c, main, x behind the bracketed names. From main the next is x; a count of 2
    // goes on from x, wraps to the start, passes over the invisible buffers there and ends at b.
    EXPECT_EQ(next_visible_buffer(), x);
    // A count below 1 is refused before anything moves, so the current buffer is still main.
    EXPECT_EQ(next_buffer(true, 0), FALSE);
    EXPECT_EQ(next_buffer(true, -1), FALSE);
    EXPECT_EQ(curbp(), main);
    EXPECT_EQ(next_buffer(true, 2), TRUE);
    EXPECT_EQ(curbp(), b) << "past the end of the list the walk wraps";
    t.type("^XX");
    EXPECT_EQ(curbp(), main) << "the invisible c is skipped";
}

TEST(ClearBuffer, WindowsGoToTheEnd) {
    TestEditor t;
    Buffer* other = make_buffer("other", {"one", "two", "three"});
    ExtraWindow shown(other);
    shown->top_line = nth_line(other, 1);
    shown->pos.dot_line = nth_line(other, 2);
    shown->pos.dot_offset = 4;
    shown->pos.mark_line[0] = nth_line(other, 0);
    shown->pos.mark_offset[0] = 2;
    other->pos.first_col = 3;

    // The lines are freed, so each window pointer to one of them must move to the header line, the
    // only line that stays. A mark that was set goes there with offset 0 and does not become null.
    EXPECT_EQ(clear_buffer(other), TRUE);
    EXPECT_TRUE(lines_of(other).empty());
    EXPECT_EQ(shown->top_line, other->header_line);
    EXPECT_EQ(shown->pos.dot_line, other->header_line);
    EXPECT_EQ(shown->pos.dot_offset, 0);
    EXPECT_EQ(shown->pos.mark_line[0], other->header_line);
    EXPECT_EQ(shown->pos.mark_offset[0], 0);
    EXPECT_EQ(other->pos.dot_line, other->header_line);
    EXPECT_EQ(other->pos.first_col, 0);
}

TEST(ClearBuffer, ChangedVisibleBufferAsksFirst) {
    TestEditor t;
    Buffer* other = make_buffer("other", {"keep"});
    other->flags |= BufferFlag::changed;
    // The answer is queued before the call because clear_buffer reads it from the terminal while
    // it runs.
    t.terminal().push_input('n');
    EXPECT_EQ(clear_buffer(other), FALSE);
    EXPECT_EQ(t.last_message(), "Discard changes [y/n]? ");
    EXPECT_EQ(lines_of(other), std::vector<std::string>{"keep"});
    // After a no, both the lines and the changed flag must be as before, or the next attempt would
    // lose the text without asking.
    EXPECT_NE(other->flags & BufferFlag::changed, 0);

    t.terminal().push_input('y');
    EXPECT_EQ(clear_buffer(other), TRUE);
    EXPECT_TRUE(lines_of(other).empty());
    EXPECT_EQ(other->flags & BufferFlag::changed, 0);

    // An invisible buffer is cleared without a question.
    Buffer* hidden = make_buffer("hidden", {"x"}, BufferFlag::invisible | BufferFlag::changed);
    EXPECT_EQ(clear_buffer(hidden), TRUE);
    EXPECT_TRUE(lines_of(hidden).empty());
    // Both answers were used up above, so a question about the hidden buffer would have found no
    // input.
    EXPECT_FALSE(t.terminal().ran_dry());
}

TEST(FreeBuffer, RefusalsAndRemoval) {
    TestEditor t;
    Buffer* main = curbp();
    // Freeing a buffer that a window shows would leave the window pointing to freed lines, so it
    // is refused and the buffer stays in the list.
    EXPECT_EQ(free_buffer(main), FALSE);
    EXPECT_EQ(t.last_message(), "Buffer is being displayed");
    EXPECT_EQ(find_buffer("main", false, 0), main);

    Buffer* running = make_buffer("running", {"x"});
    // A count above zero marks the buffer as being executed, and its lines are still needed then.
    // It goes back to 0 below so that the same buffer can be freed later in the test.
    running->exec_count = 1;
    EXPECT_EQ(free_buffer(running), FALSE);
    EXPECT_EQ(t.last_message(), "%Can not kill an executing buffer");
    EXPECT_EQ(find_buffer("running", false, 0), running);
    running->exec_count = 0;

    Buffer* changed = make_buffer("changed", {"x"});
    changed->flags |= BufferFlag::changed;
    t.terminal().push_input('n');
    EXPECT_EQ(free_buffer(changed), FALSE);
    EXPECT_EQ(find_buffer("changed", false, 0), changed);
    EXPECT_EQ(lines_of(changed), std::vector<std::string>{"x"});

    EXPECT_EQ(free_buffer(running), TRUE);
    EXPECT_EQ(find_buffer("running", false, 0), nullptr);
    EXPECT_EQ(buffer_names(),
              (std::vector<std::string>{"[Buffers]", "[Screens]", "[Undos]", "changed", "main"}));

    // The buffer list comes back when its buffer was freed.
    EXPECT_EQ(free_buffer(ed->text.buffers_list), TRUE);
    // The editor keeps a pointer of its own to the listing buffer. It has to become null with the
    // buffer, since fill_buffer_list uses it and makes a new one when there is none.
    EXPECT_EQ(ed->text.buffers_list, nullptr);
    EXPECT_EQ(fill_buffer_list(false), TRUE);
    ASSERT_NE(ed->text.buffers_list, nullptr);
    EXPECT_STREQ(ed->text.buffers_list->name, "[Buffers]");
}

TEST(BufferSize, OnePerLineBreak) {
    const struct {
        std::vector<std::string> lines;
        // Each line counts its bytes and one for the line break: "abc" and "de" give 4 + 3 = 7,
        // and a single empty line gives 1.
        long size;
    } cases[] = {{{}, 0}, {{""}, 1}, {{"abc", "de"}, 7}, {{"", "", ""}, 3}};
    for (const auto& c : cases) {
        TestEditor t;
        Buffer* bp = make_buffer("sized", c.lines);
        EXPECT_EQ(buffer_size(bp), c.size);
    }
}

// The fixture for the listing: main with text and changed; "e" empty; "notes"
// inactive, truncated, narrowed and with a file; "one" one empty line;
// "hidden" invisible. Buffers made after $gmode is set copy it.
class BufferListing : public testing::Test {
protected:
    void SetUp() override {
        t.set_text("abc\nde\n");
        curbp()->flags |= BufferFlag::changed;
        // Set after main exists, so main's row shows only dots while the buffers made below show E
        // and M.
        ed->text.gmode = Mode::exact | Mode::magic;
        make_buffer("e", {});
        Buffer* notes = make_buffer("notes", {});
        notes->active = 0;
        notes->flags |= BufferFlag::truncated | BufferFlag::narrowed;
        notes->modes |= Mode::wrap;
        std::strcpy(notes->file_name, "/tmp/notes.txt");
        make_buffer("one", {""});
        make_buffer("hidden", {"x"}, BufferFlag::invisible);
    }
    std::vector<std::string> listing() { return lines_of(ed->text.buffers_list); }
    TestEditor t;
};

TEST_F(BufferListing, VisibleBuffers) {
    ed->text.buffers_list->flags |= BufferFlag::changed;  // cleared without a question
    ASSERT_EQ(fill_buffer_list(false), TRUE);
    // The first four columns are '@' for active, '*' for changed, '#' for truncated and '<' for
    // narrowed. The name is padded to its column only when a file name follows; otherwise one
    // blank ends the row.
    EXPECT_EQ(listing(), (std::vector<std::string>{
                             "ACTN   Modes        Size Buffer          File",
                             "---- ----------- ------- --------------- ----",
                             "     ...E..M....         Global Modes",
                             "@    ...E..M....       0 e ",
                             "@*   ...........       7 main ",
                             "  #< W..E..M....       0 notes           /tmp/notes.txt",
                             "@    ...E..M....       1 one ",
                         }));
    EXPECT_FALSE(t.terminal().ran_dry());
    EXPECT_STREQ(ed->text.buffers_list->file_name, "");

    // Filling again replaces the listing.
    ASSERT_EQ(fill_buffer_list(false), TRUE);
    // Two heading rows, the global modes and four visible buffers. Adding to the old listing would
    // give 14.
    EXPECT_EQ(listing().size(), 7u);
}

TEST_F(BufferListing, WithInvisibleBuffers) {
    ASSERT_EQ(fill_buffer_list(true), TRUE);
    std::vector<std::string> names;
    std::vector<std::string> rows = listing();
    for (size_t i = 3; i < rows.size(); ++i) {
        // The name starts at column 25: 5 for the action marks, 11 for the modes, 8 for the size
        // and one blank. No name here contains a blank, so the next blank ends it.
        std::string rest = rows[i].substr(25);
        names.push_back(rest.substr(0, rest.find(' ')));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"[Buffers]", "[Screens]", "[Undos]", "e", "hidden", "main", "notes",
                                               "one"}));
}

TEST_F(BufferListing, UndoFigures) {
    // Adds two figures to each buffer's row, 5 and 7 characters wide; the first is the use stamp.
    // The notes row is already 41 + 14 = 55 characters long, so its figures follow the file name
    // directly.
    ed->display.dispundo = true;
    curbp()->use_stamp = 12;
    find_buffer("notes", false, 0)->use_stamp = 3;
    ASSERT_EQ(fill_buffer_list(false), TRUE);
    std::vector<std::string> rows = listing();
    ASSERT_EQ(rows.size(), 7u);
    // The figures start at column 50, or right after a longer row.
    std::string main_row = "@*   ...........       7 main ";
    EXPECT_EQ(rows[4], main_row + std::string(50 - main_row.size(), ' ') + "   12      0");
    EXPECT_EQ(rows[5], "  #< W..E..M....       0 notes           /tmp/notes.txt    3      0");
}

// A name of the full 127 characters pushes the file name past its column;
// nothing is cut.
TEST_F(BufferListing, LongestNameAndFile) {
    // A name of z's sorts behind all the others, which makes its row the last one.
    std::string name(kBufferNameMax, 'z');
    std::string file(kFileNameSize - 1, 'f');
    Buffer* bp = make_buffer(name.c_str(), {"x"});
    // The file name fills its array to the last byte, so the copy takes size() + 1 bytes to bring
    // the terminating zero along.
    std::memcpy(bp->file_name, file.c_str(), file.size() + 1);
    ed->display.dispundo = true;
    // Five digits fill the whole width of the figure, so no blank is left between the file name
    // and the stamp.
    bp->use_stamp = 99999;
    ASSERT_EQ(fill_buffer_list(false), TRUE);
    std::vector<std::string> rows = listing();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.back(), "@    ...E..M....       2 " + name + " " + file + "99999      0");
}

TEST(BufferNames, FromPath) {
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"/usr/src/a.c", "a.c"},
        {"a.c", "a.c"},
        {"dir/file;3", "file"},
        {"v;1/x;2", "x"},
        {"dir/", ""},
        {std::string(200, 'p'), std::string(kBufferNameMax, 'p')},
        {"d/" + std::string(130, 'q') + ";1", std::string(kBufferNameMax, 'q')},
    };
    for (const auto& c : cases) {
        char dest[kBufferNameMax + 1];
        // Without a zero byte in the array beforehand, a missing terminator shows up as trailing
        // X's or worse.
        std::memset(dest, 'X', sizeof dest);
        // The name is what follows the last slash, cut at a semicolon. In "v;1/x;2" the first
        // semicolon belongs to the directory and does not count, so the result is "x". Anything
        // longer than 127 characters is cut.
        buffer_name_from_path(c.path.c_str(), dest);
        EXPECT_EQ(std::string(dest), c.name) << c.path;
    }
}

TEST(BufferNames, MadeUnique) {
    // At the full length there is no room to add a digit, so the name itself has to change. The
    // second one ends in 9, the last digit there is to try.
    const std::string full(kBufferNameMax, 'u');
    const std::string full_nine = std::string(kBufferNameMax - 1, 'u') + "9";
    const struct {
        std::vector<std::string> taken;
        std::string name;
        std::string unique;  // empty: only check that it is new and within the limit
    } cases[] = {
        {{}, "a.c", "a.c"},
        {{"a.c"}, "a.c", "a.c0"},
        {{"a.c", "a.c0", "a.c1"}, "a.c", "a.c2"},
        {{"a.c", "a.c0", "a.c1", "a.c2", "a.c3", "a.c4", "a.c5", "a.c6", "a.c7", "a.c8", "a.c9"}, "a.c", "a.c90"},
        {{"x9"}, "x9", "x90"},
        {{full}, full, ""},
        {{full_nine}, full_nine, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        for (const std::string& n : c.taken) ASSERT_NE(find_buffer(n.c_str(), true, 0), nullptr);
        char name[kBufferNameMax + 1];
        std::strcpy(name, c.name.c_str());
        // Works in place and adds digits at the end, so the array needs room for the full limit.
        // With a.c and a.c0 to a.c9 taken, the 9 stays and a further digit is added, giving a.c90;
        // likewise x9 becomes x90, not x10.
        make_name_unique(name);
        // Checked before the lookup, because find_buffer cuts a name that is too long and would
        // then be looking for a different one.
        ASSERT_LE(std::strlen(name), static_cast<size_t>(kBufferNameMax));
        EXPECT_EQ(find_buffer(name, false, 0), nullptr) << name;
        if (!c.unique.empty()) {
            EXPECT_EQ(std::string(name), c.unique);
        }
    }
}

}  // namespace
