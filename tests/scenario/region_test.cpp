// The region between the point and mark 0: computing it, killing, copying,
// changing case, indenting, its text for $region, and narrowing the buffer
// to it and widening again.
#include <string>

#include "core/editor.h"
#include "edit/region.h"
#include "scenario.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// The lines form a ring through the header line, so 0 gives the header, 1 the first line of text,
// and a number past the last line goes round again. In a narrowed buffer the count starts at the
// first line still showing.
Line* nth_line(int n) {
    Line* lp = curbp()->header_line;
    while (n-- > 0) lp = lp->next;
    return lp;
}

// Writes the mark straight into the current window without any check, which lets a test place one
// that no longer fits the buffer, or a null one. The offset is cut to 16 bits.
void set_mark0(Line* lp, int offset) {
    curwp()->pos.mark_line[0] = lp;
    curwp()->pos.mark_offset[0] = static_cast<int16_t>(offset);
}

struct RegionCase {
    const char* name;
    const char* text;  // with the point
    // The end of the buffer is a place on the header line, at offset 0, not one after the last
    // character of the last line.
    int mark_line;     // 1-based; 0 for the end of the buffer
    int mark_offset;
    int start_line, start_offset;
    // Characters from the start to the other end, each line break counting as one.
    int size;
};

class GetRegion : public testing::TestWithParam<RegionCase> {};

// The start must be whichever end comes first in the text. The rows therefore come with the mark
// on either side of the point, and the same stretch has to give the same start and size both ways.
TEST_P(GetRegion, StartAndSize) {
    const RegionCase& c = GetParam();
    TestEditor t;
    t.set_text(c.text);
    set_mark0(c.mark_line == 0 ? curbp()->header_line : nth_line(c.mark_line), c.mark_offset);
    Region r{};
    ASSERT_EQ(get_region(&r), TRUE);
    EXPECT_EQ(r.line, c.start_line == 0 ? curbp()->header_line : nth_line(c.start_line));
    EXPECT_EQ(r.offset, c.start_offset);
    EXPECT_EQ(r.size, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Region, GetRegion,
    testing::Values(
        RegionCase{"same_place_is_empty", "ab|c\n", 1, 2, 1, 2, 0},
        RegionCase{"same_line_mark_after", "a|bcd\n", 1, 3, 1, 1, 2},
        RegionCase{"same_line_mark_before", "abc|d\n", 1, 1, 1, 1, 2},
        // The rest of line 3, line 4, the start of line 5, and two breaks.
        RegionCase{"mark_lines_below", "l1\nl2\nli|ne3\nline4\nline5\n", 5, 3, 3, 2, 3 + 1 + 5 + 1 + 3},
        RegionCase{"mark_lines_above", "l1\nl2\nline3\nline4\nlin|e5\n", 3, 2, 3, 2, 3 + 1 + 5 + 1 + 3},
        RegionCase{"mark_at_the_end_of_the_buffer", "a|b\ncd\n", 0, 0, 1, 1, 1 + 1 + 2 + 1},
        RegionCase{"point_at_the_end_of_the_buffer", "ab\ncd\n|", 1, 1, 1, 1, 1 + 1 + 2 + 1},
        RegionCase{"mark_far_below", "|a\nb\nc\nd\ne\nf\n", 6, 1, 1, 0, 11}),
    [](const testing::TestParamInfo<RegionCase>& i) { return std::string(i.param.name); });

// There are two ways to fail, told apart by the message: no mark at all, and a mark whose line is
// not found in the current buffer.
TEST(Region, Failures) {
    TestEditor t;
    t.set_text("ab|c\n");
    Region r{};
    EXPECT_EQ(get_region(&r), FALSE);
    EXPECT_EQ(t.last_message(), "No mark set in this window");

    // A mark on a line of another buffer is not in this one.
    Buffer* other = find_buffer("other", true, 0);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(line_append(other, "elsewhere"), TRUE);
    set_mark0(other->header_line->next, 0);
    EXPECT_EQ(get_region(&r), FALSE);
    EXPECT_EQ(t.last_message(), "Bug: lost mark");
    // Takes the other buffer's line out of the window again, so that the teardown does not meet a
    // mark that leads out of the window's own buffer.
    set_mark0(nullptr, 0);
}

// The value is plain text in the caller's array: a line break comes out as a carriage return, a
// region that can't be computed as the word ERROR, and a long region is cut short.
TEST(Region, TextIsTheValueOfRegion) {
    TestEditor t;
    char text[kRegionTextMax + 1];
    t.set_text("a|b\n");
    EXPECT_STREQ(region_text(text), "ERROR");
    EXPECT_EQ(t.last_message(), "No mark set in this window");

    t.set_text("a|b\ncd\n");
    set_mark0(nth_line(2), 1);
    EXPECT_STREQ(region_text(text), "b\rc");
    // The same region from the other end.
    curwp()->pos.dot_line = nth_line(2);
    curwp()->pos.dot_offset = 1;
    set_mark0(nth_line(1), 1);
    EXPECT_STREQ(region_text(text), "b\rc");

    std::string long_line(300, 'x');
    // The y at index 126 is the last character that fits in 127 and the z at 127 the first that
    // does not. A cut one too early loses the y and one too late lets the z in, where a run of x
    // alone would show only a wrong length.
    long_line[126] = 'y';
    long_line[127] = 'z';
    t.set_text("|" + long_line + "\n");
    set_mark0(nth_line(1), 300);
    EXPECT_EQ(std::string(region_text(text)), long_line.substr(0, 127));
}

// A line counts as touched when the region covers some of it or when the region is empty inside
// it. A region that merely ends at a line's start does not touch that line.
TEST(Region, LinesTouchedAndThePointAtTheStart) {
    const struct {
        const char* text;
        int mark_line, mark_offset;
        int lines;
    } cases[] = {
        {"a|b\ncd\nef\n", 3, 1, 3},  // ends inside line 3
        {"a|b\ncd\nef\n", 3, 0, 2},  // ends at the start of line 3: not touched
        {"a|b\ncd\n", 1, 2, 1},
        {"a|b\ncd\n", 1, 1, 1},      // empty, inside a line
        {"|ab\ncd\n", 1, 0, 0},      // empty, at a line start
        {"a|b\ncd\n", 0, 0, 2},      // to the end of the buffer
        {"", 0, 0, 0},                // an empty buffer
    };
    for (const auto& c : cases) {
        TestEditor t;
        t.set_text(c.text);
        set_mark0(c.mark_line == 0 ? curbp()->header_line : nth_line(c.mark_line), c.mark_offset);
        EXPECT_EQ(region_lines(), c.lines) << c.text << " mark " << c.mark_line << "," << c.mark_offset;
    }
    TestEditor t;
    t.set_text("ab\ncd|ef\n");
    set_mark0(nth_line(1), 1);
    EXPECT_EQ(region_lines(), 2);
    EXPECT_EQ(curwp()->pos.dot_line, nth_line(1));
    EXPECT_EQ(curwp()->pos.dot_offset, 1);
}

// Setup for the row that expects lines starting with # to keep their place; the row after it runs
// without this mode and expects them to move.
void c_mode() { curbp()->modes |= Mode::cmode; }

// One fixture serves the four groups of rows below. A row gives the starting text, the keys, the
// text expected with the point, the message or nullptr where the row names none, and sometimes a
// setup function.
class RegionCommands : public testing::TestWithParam<Scenario> {};

TEST_P(RegionCommands, Run) { run_scenario(GetParam()); }

// Kills in a row collect into one. In kill_after_a_kill_adds_to_it, ^K takes "abc", ^W then takes
// the break and "def", and the yank returns both. Any other command between them ends the run: in
// copy_after_another_command_starts_a_new_kill the ^F does so, and the yank gives "cd", not
// "abcd".
INSTANTIATE_TEST_SUITE_P(
    Kill, RegionCommands,
    testing::Values(
        // Middle of line 3 to the middle of line 5: the head of line 3
        // joins the tail of line 5.
        Scenario{"kill_mark_first", "l1\nl2\nli|ne3\nline4\nline5\nl6\n", "M-. ^N ^N ^F ^W", "l1\nl2\nli|e5\nl6\n",
                 nullptr},
        Scenario{"kill_point_first", "l1\nl2\nline3\nline4\nlin|e5\nl6\n", "M-. ^P ^P ^B ^W", "l1\nl2\nli|e5\nl6\n",
                 nullptr},
        Scenario{"kill_then_yank_restores", "a|bc\nde\n", "M-. ^N ^W ^Y", "abc\nd|e\n", nullptr},
        // An empty region still starts a new kill: the yank gets nothing.
        Scenario{"empty_region_starts_a_new_kill", "|ab\ncd\n", "^K ^N M-. ^W ^Y", "\n|cd\n", nullptr},
        Scenario{"kill_after_a_kill_adds_to_it", "|abc\ndef\n", "^N ^E M-. ^P ^A ^K ^W ^Y", "abc\ndef|\n", nullptr},
        Scenario{"kill_without_a_mark", "a|b\n", "^W", "a|b\n", "No mark set in this window"},
        Scenario{"copy_leaves_the_text", "a|bc\n", "M-. ^E M-W", "abc|\n", "[region copied]"},
        Scenario{"copy_then_yank", "a|bc\nd\n", "M-. ^N M-W ^Y", "abc\ndbc\nd|\n", nullptr},
        Scenario{"copy_after_another_command_starts_a_new_kill", "|ab\ncd\n", "^K ^F M-. ^E M-W ^Y", "\ncdcd|\n",
                 nullptr},
        Scenario{"copy_empty_region", "a|b\n", "M-. M-W", "a|b\n", "[region copied]"}),
    scenario_name);

// The commands change letters where they stand, so neither the point nor a mark may shift. ^X^X
// swaps the two, which makes the mark's place visible in the expected text. The byte \xe9 turning
// into \xc9 shows that letters beyond ASCII change case too.
INSTANTIATE_TEST_SUITE_P(
    Case, RegionCommands,
    testing::Values(
        Scenario{"upper_keeps_the_point", "a|bc d\xe9\n", "M-. ^E ^X^U", "aBC D\xc9|\n", nullptr},
        Scenario{"upper_point_before_the_mark", "ab|c\nde\nf\n", "^N M-. ^P ^X^U", "ab|C\nDE\nf\n", nullptr},
        Scenario{"lower_across_lines", "|AB\nCD\n", "M-. M-> ^X^L", "ab\ncd\n|", nullptr},
        Scenario{"only_letters_change", "|A1-b\n", "M-. ^E ^X^L", "a1-b|\n", nullptr},
        Scenario{"case_without_a_mark", "a|b\n", "^X^U", "a|b\n", "No mark set in this window"},
        // A mark just after a changed character stays after it.
        Scenario{"mark_after_the_region_stays", "a|bcd\n", "^F M-. ^B ^X^U ^X^X", "aB|cd\n", nullptr},
        Scenario{"transpose_keeps_a_mark_after_the_pair", "ab|cd\n", "^F M-. ^B ^T ^X^X", "acb|d\n", nullptr}),
    scenario_name);

// The point ends at the start of the line after the last one touched. In
// indent_ends_a_run_of_line_motions that is "ijkl", and ^N must go to column 0 of "mnop"; the
// column 4 left from ^E would put it after the p. Without a mark nothing is inserted, yet the
// point still goes to the start of its line.
INSTANTIATE_TEST_SUITE_P(
    Indent, RegionCommands,
    testing::Values(
        // The region ends at the start of c: c is not touched.
        Scenario{"indent_three_tabs", "|a\nb\nc\n", "M-. ^N ^N ^U 3 M-)", "\t\t\ta\n\t\t\tb\n|c\n", nullptr},
        Scenario{"indent_one_tab", "|a\nb\n", "M-. ^N M-)", "\ta\n|b\n", nullptr},
        Scenario{"indent_leaves_hash_lines_in_c_mode", "|a\n#x\nb\n", "M-. M-> M-)", "\ta\n#x\n\tb\n|", nullptr,
                 c_mode},
        Scenario{"indent_hash_lines_outside_c_mode", "|a\n#x\n", "M-. M-> M-)", "\ta\n\t#x\n|", nullptr},
        Scenario{"indent_without_a_mark", "a|b\n", "M-)", "|ab\n", "No mark set in this window"},
        // A negative count is no tabs: the walk still covers the region.
        Scenario{"indent_negative_count_inserts_nothing", "|a\nb\nc\n", "M-. ^N ^N ^U - 2 M-)", "a\nb\n|c\n", nullptr},
        Scenario{"undent_two", "|\t\ta\n\tb\nc\n", "M-. M-> ^U 2 M-(", "a\nb\nc\n|", nullptr},
        Scenario{"undent_one", "|\t\ta\n b\n", "M-. M-> M-(", "\ta\n b\n|", nullptr},
        Scenario{"undent_stops_at_other_characters", "|\t \tx\n", "M-. M-> ^U 3 M-(", " \tx\n|", nullptr},
        // The line motion after an indent takes its goal column afresh,
        // though the indent itself ended with one.
        Scenario{"indent_ends_a_run_of_line_motions", "|abcd\nefgh\nijkl\nmnop\n", "M-. ^E ^N M-) ^N",
                 "\tabcd\n\tefgh\nijkl\n|mnop\n", nullptr}),
    scenario_name);

// Narrowing works on whole lines: the line where the region starts is kept in full, and the line
// where it ends is left out. In narrow_to_whole_lines the region runs from after b to after d, so
// b and c remain. A region inside one line would leave nothing and is refused, with the point
// moved to the line's start.
INSTANTIATE_TEST_SUITE_P(
    Narrow, RegionCommands,
    testing::Values(
        Scenario{"narrow_to_whole_lines", "a\nb|\nc\nd\n", "M-. ^N ^N ^X<", "|b\nc\n", "[Buffer is narrowed]"},
        Scenario{"narrow_then_widen", "a\nb|\nc\nd\n", "M-. ^N ^N ^X< ^X>", "a\n|b\nc\nd\n", "[Buffer is widened]"},
        Scenario{"region_ending_at_a_line_start", "a\n|b\nc\nd\n", "M-. ^N ^N ^X<", "|b\nc\n", nullptr},
        Scenario{"region_to_the_end_of_the_buffer", "a\n|b\nc\n", "M-. M-> ^X<", "|b\nc\n", nullptr},
        Scenario{"region_from_the_first_line", "|a\nb\nc\n", "M-. ^N ^X< ^X>", "|a\nb\nc\n", nullptr},
        Scenario{"narrowed_motion_stays_inside", "a\n|b\nc\nd\n", "M-. ^N ^N ^X< M-> ^X=", "b\nc\n|",
                 "Line 3/3 Col 0/0 Char 4/4 (100%) char = 0xD"},
        Scenario{"point_at_the_end_goes_to_the_lines_below", "a\nb|\nc\nd\n", "M-. ^N ^N ^X< M-> ^X>", "a\nb\nc\n|d\n",
                 nullptr},
        Scenario{"edits_while_narrowed_keep_their_place", "x\n|a\nb\ny\n", "M-. ^N ^N ^X< Z M-> W ^X>",
                 "x\nZa\nb\nW|\ny\n", nullptr},
        Scenario{"within_one_line_is_refused", "ab|cd\n", "M-. ^E ^X<", "|abcd\n", "%Must narrow at least 1 full line"},
        Scenario{"twice_is_refused", "a|\nb\nc\n", "M-. ^N ^X< ^X<", "|a\n", "%This buffer is already narrowed"},
        Scenario{"widen_when_not_narrowed", "a|\n", "^X>", "a|\n", "%This buffer is not narrowed"},
        Scenario{"narrow_without_a_mark", "a|\nb\n", "^X<", "a|\nb\n", "No mark set in this window"}),
    scenario_name);

TEST(Region, IndentWithoutTabsSucceeds) {
    for (int count : {0, -1, -5}) {
        TestEditor t;
        t.set_text("a|b\ncd\nef\n");
        set_mark0(nth_line(2), 1);
        EXPECT_EQ(indent_region(true, count), TRUE) << count;
        EXPECT_EQ(t.text_with_point(), "ab\ncd\n|ef\n") << count;
    }
}

// A line at the length limit changes case in place.
TEST(Region, CaseOfAFullLine) {
    const struct {
        int (*command)(bool, int);
        char from, to;
    } cases[] = {{case_region_upper, 'q', 'Q'}, {case_region_lower, 'Q', 'q'}};
    for (const auto& c : cases) {
        TestEditor t;
        // The line has no room for even one more character, so a change made by inserting the new
        // letter before deleting the old one would fail here.
        std::string line(static_cast<size_t>(kMaxLineLength), c.from);
        t.set_text(line + "|\n");
        set_mark0(nth_line(1), 0);
        EXPECT_EQ(c.command(false, 1), TRUE) << c.from;
        // Compared as a truth value so that a failure prints the starting letter and not two lines
        // of full length.
        EXPECT_TRUE(t.text() == std::string(static_cast<size_t>(kMaxLineLength), c.to) + "\n") << c.from;
        EXPECT_EQ(curwp()->pos.dot_line, nth_line(1));
        EXPECT_EQ(curwp()->pos.dot_offset, kMaxLineLength);
    }
}

// Setting the mark and moving are still allowed, so the refusal comes from the last key of each
// row. The text begins with a tab to give M-( something it could remove.
TEST(Region, RefusedInViewMode) {
    for (const char* keys : {"M-. ^E ^W", "M-. ^E ^X^U", "M-. ^E ^X^L", "M-. ^E M-)", "M-. ^E M-("}) {
        TestEditor t;
        t.set_text("|\tab\n");
        curbp()->modes |= Mode::view;
        t.type(keys);
        EXPECT_EQ(t.text(), "\tab\n") << keys;
        EXPECT_EQ(t.last_message(), "[Key illegal in VIEW mode]") << keys;
    }
    // Copying and narrowing change no text.
    TestEditor t;
    t.set_text("|ab\ncd\n");
    curbp()->modes |= Mode::view;
    t.type("M-. ^N M-W");
    EXPECT_EQ(t.last_message(), "[region copied]");
    t.type("^X<");
    EXPECT_EQ(t.last_message(), "[Buffer is narrowed]");
}

// The text of a buffer, walked backward from its header line: the links
// must agree both ways.
std::string text_backward(Buffer* bp) {
    // Each line is put in front of what is already there, so the result reads in normal order and
    // can be compared directly with the text taken forward. A buffer without lines gives an empty
    // string.
    std::string out;
    for (Line* lp = bp->header_line->prev; lp != bp->header_line; lp = lp->prev)
        out.insert(0, std::string(lp->text(), static_cast<size_t>(lp->used)) + "\n");
    return out;
}

// Lines outside the region leave the ring when a buffer is narrowed. A window still holding one as
// its top line, point or mark would refer to text that can no longer be reached from the header.
TEST(Narrowing, EveryWindowOnTheBufferMovesIntoTheNarrowedPart) {
    TestEditor t;
    t.set_text("one\nt|wo\nthree\nfour\n");
    t.type("^X2");
    Window* current = curwp();
    // The split may leave either of the two windows current; this picks the one that is not.
    Window* other = current == first_window() ? current->next : first_window();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->buffer, curbp());
    other->pos.mark_line[5] = nth_line(1);

    t.type("M-. ^N ^N");
    // Cleared so that the redraw hints checked below can only come from the narrowing itself.
    current->flags = other->flags = 0;
    t.type("^X<");
    Line* first = nth_line(1);
    ASSERT_EQ(std::string(first->text(), 3), "two");
    EXPECT_EQ(t.text(), "two\nthree\n");
    EXPECT_EQ(text_backward(curbp()), "two\nthree\n");
    for (Window* wp : {current, other}) {
        EXPECT_EQ(wp->top_line, first);
        EXPECT_EQ(wp->pos.dot_line, first);
        EXPECT_EQ(wp->pos.dot_offset, 0);
        // All marks are expected on the first narrowed line, including those that were not set
        // before.
        for (int i = 0; i < kMarkCount; ++i) {
            EXPECT_EQ(wp->pos.mark_line[i], first) << "mark " << i;
            EXPECT_EQ(wp->pos.mark_offset[i], 0) << "mark " << i;
        }
        EXPECT_NE(wp->flags & Hint::hard, 0);
        EXPECT_NE(wp->flags & Hint::mode, 0);
    }
    EXPECT_NE(curbp()->flags & BufferFlag::narrowed, 0);

    // At the end of the narrowed part: the current window's point and mark
    // 3 come back at the first line set aside below; the other window's
    // point stays at the end of the buffer.
    t.type("M-> ^U 3 M-.");
    other->pos.dot_line = curbp()->header_line;
    other->pos.dot_offset = 0;
    current->flags = other->flags = 0;
    t.type("^X>");
    EXPECT_EQ(t.text(), "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(text_backward(curbp()), "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(current->pos.dot_line, nth_line(4));
    EXPECT_EQ(current->pos.mark_line[3], nth_line(4));
    // Narrowing had put mark 0 on "two", and it stays with that line, which is number 2 again now
    // that "one" is back above it.
    EXPECT_EQ(current->pos.mark_line[0], nth_line(2));
    EXPECT_EQ(other->pos.dot_line, curbp()->header_line);
    for (Window* wp : {current, other}) {
        EXPECT_NE(wp->flags & Hint::hard, 0);
        EXPECT_NE(wp->flags & Hint::mode, 0);
    }
    EXPECT_EQ(curbp()->flags & BufferFlag::narrowed, 0);
    EXPECT_EQ(curbp()->narrow_above, nullptr);
    EXPECT_EQ(curbp()->narrow_below, nullptr);
}

// With b and c killed, only the header is left in the ring. Widening must still link a before it
// and d after a, in both directions, with no narrowed line to join them to.
TEST(Narrowing, DeletingEveryNarrowedLineThenWidening) {
    TestEditor t;
    t.set_text("a\n|b\nc\nd\n");
    t.type("M-. ^N ^N ^X< M-. M-> ^W");
    EXPECT_EQ(t.text(), "");
    t.type("^X>");
    EXPECT_EQ(t.text(), "a\nd\n");
    EXPECT_EQ(text_backward(curbp()), "a\nd\n");
}

// Clearing a narrowed buffer (as reading a file into it does) or deleting
// it takes the set-aside lines with it; the sanitizer build checks that
// none of them is left behind.
TEST(Narrowing, ClearingANarrowedBufferEmptiesAllOfIt) {
    TestEditor t;
    t.set_text("a\n|b\nc\nd\n");
    t.type("M-. ^N ^X<");
    ASSERT_NE(curbp()->narrow_above, nullptr);
    ASSERT_NE(curbp()->narrow_below, nullptr);
    // No key is queued for an answer: narrowing alone does not count as a change, so clearing goes
    // ahead without asking.
    ASSERT_EQ(clear_buffer(curbp()), TRUE);
    EXPECT_EQ(t.text(), "");
    EXPECT_EQ(curbp()->narrow_above, nullptr);
    EXPECT_EQ(curbp()->narrow_below, nullptr);
    EXPECT_EQ(curbp()->flags & BufferFlag::narrowed, 0);
    t.type("^X>");
    EXPECT_EQ(t.last_message(), "%This buffer is not narrowed");
}

TEST(Narrowing, ClearingAChangedNarrowedBufferAsksFirst) {
    TestEditor t;
    t.set_text("a\n|b\nc\nd\n");
    t.type("M-. ^N ^X< x");
    // The answer has to be queued before the call, since clear_buffer reads it while it runs.
    t.push_keys("n");
    // A refusal must leave everything in place, the lines set aside included; the widening that
    // follows brings back a, c and d around the edited line.
    EXPECT_EQ(clear_buffer(curbp()), FALSE);
    t.type("^X>");
    EXPECT_EQ(t.text(), "a\nxb\nc\nd\n");
}

TEST(Narrowing, DeletingANarrowedBuffer) {
    TestEditor t;
    Buffer* main = curbp();
    Buffer* other = find_buffer("other", true, 0);
    ASSERT_NE(other, nullptr);
    switch_buffer(other);
    t.set_text("a\n|b\nc\nd\n");
    t.type("M-. ^N ^X<");
    ASSERT_NE(other->flags & BufferFlag::narrowed, 0);
    // Goes back to the first buffer so that the narrowed one is no longer current when it is
    // freed.
    switch_buffer(main);
    EXPECT_EQ(free_buffer(other), TRUE);
    // With false the lookup does not create the buffer, so null shows that it is gone from the
    // list.
    EXPECT_EQ(find_buffer("other", false, 0), nullptr);
}

TEST(Narrowing, ANarrowedBufferAtShutdownIsFreedWhole) {
    TestEditor t;
    t.set_text("a\n|b\nc\nd\n");
    t.type("M-. ^N ^X<");
    // Makes sure that there is a line set aside at all; without one the teardown would have
    // nothing extra to free and the test would prove nothing.
    ASSERT_NE(curbp()->narrow_above, nullptr);
    // The fixture's teardown frees every buffer.
}

}  // namespace
