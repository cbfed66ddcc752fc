// The display: row building, the update, the mode line and the message
// line, all on the fake terminal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/editor.h"
#include "display/message_line.h"
#include "display/mode_line.h"
#include "display/update.h"
#include "display/virtual_screen.h"
#include "input/key_input.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/line.h"
#include "edit/motion.h"
#include "window/window.h"

namespace {

// Rows come back at full width, filled with blanks, which would clutter the expected texts.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Every row of the fake terminal, as text; with attributes, each cell is
// followed by its reverse-video flag and colours.
std::vector<std::string> screen_of(const FakeTerminal& t, bool attributes = false) {
    std::vector<std::string> rows;
    for (int r = 0; r < t.rows(); ++r) {
        if (!attributes) {
            rows.push_back(t.row_text(r));
            continue;
        }
        std::string row;
        for (int c = 0; c < t.cols(); ++c) {
            const FakeCell& cell = t.cell(r, c);
            row += cell.ch;
            row += cell.reverse ? 'R' : '.';
            // The 1 is added because -1 means no colour: it is written as '0', and colour 2 as
            // '3'. An 'a' in reverse video without colours becomes "aR00".
            row += static_cast<char>('0' + cell.fg + 1);
            row += static_cast<char>('0' + cell.bg + 1);
        }
        rows.push_back(row);
    }
    return rows;
}

struct RowCase {
    const char* name;
    const char* line;
    int hardtab;
    bool disphigh;
    const char* shown;  // the row, trailing blanks dropped
};

class RowBuilding : public testing::TestWithParam<RowCase> {};

TEST_P(RowBuilding, ShowsTheLine) {
    const RowCase& c = GetParam();
    TestEditor t;
    ed->edit.hardtab = c.hardtab;
    ed->display.disphigh = c.disphigh;
    t.set_text(std::string(c.line) + "\n");
    // A forced update, so the row is drawn with the settings changed just above.
    update(true);
    EXPECT_EQ(trimmed(t.terminal().row_text(0)), c.shown);
}

// With the high bit taken off, 0xE9 is 0x69, "i", so it shows as "^!i"; 0x9B is 0x1B and shows as
// "^!^[". The literal "\x9b" "2Jz" is split because a hex escape would take the 2 as one more
// digit. The long line has 83 characters on an 80-column row: 79 are shown and the last column
// holds the "$".
INSTANTIATE_TEST_SUITE_P(
    Display, RowBuilding,
    testing::Values(RowCase{"tab_to_next_stop", "a\tb", 8, false, "a       b"},
                    RowCase{"tab_at_column_7_is_one_space", "abcdefg\tb", 8, false, "abcdefg b"},
                    RowCase{"tab_with_hardtab_0", "a\tb", 0, false, "a^Ib"},
                    RowCase{"control_character", "a\x01z", 8, false, "a^Az"},
                    RowCase{"delete_character", "a\x7fz", 8, false, "a^?z"},
                    RowCase{"high_tab_with_disphigh", "\x89", 8, true, "^!^I"},
                    RowCase{"high_letter_with_disphigh", "\xe9", 8, true, "^!i"},
                    RowCase{"high_letter_stored_as_it_is", "\xe9", 8, false, "\xe9"},
                    // A terminal that takes eight-bit controls would act on
                    // 128 to 159 (0x9B starts a control sequence): never sent.
                    RowCase{"eight_bit_control_shown_safely", "a\x9b" "2Jz", 8, false, "a^!^[2Jz"},
                    RowCase{"eight_bit_tab_not_expanded", "a\x89z", 8, false, "a^!^Iz"},
                    RowCase{"no_break_space_stored_as_it_is", "\xa0", 8, false, "\xa0"},
                    RowCase{"long_line_marked_at_the_edge", "0123456789012345678901234567890123456789"
                                                            "0123456789012345678901234567890123456789xyz",
                            8, false,
                            "0123456789012345678901234567890123456789"
                            "012345678901234567890123456789012345678$"}),
    [](const testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

// The fake terminal has 24 rows: 0 to 21 for the window, 22 for its mode line and 23 for messages.
// The mode line is filled to all 80 columns and reversed from end to end; the text above it is
// not.
TEST(Display, FirstScreenShowsTheBufferAndItsModeLine) {
    TestEditor t;
    t.set_text("hello\nworld|\n");
    update(false);
    FakeTerminal& f = t.terminal();
    EXPECT_EQ(trimmed(f.row_text(0)), "hello");
    EXPECT_EQ(trimmed(f.row_text(1)), "world");
    EXPECT_EQ(trimmed(f.row_text(2)), "");
    std::string mode = "==== Pondwright 4.00 () == main ==";
    mode += std::string(80 - mode.size(), '=');
    EXPECT_EQ(f.row_text(22), mode);
    EXPECT_TRUE(f.cell(22, 0).reverse);
    EXPECT_TRUE(f.cell(22, 79).reverse);
    EXPECT_FALSE(f.cell(0, 0).reverse);
    EXPECT_EQ(f.cursor_row(), 1);
    EXPECT_EQ(f.cursor_col(), 5);
}

// The expected text is compared only as far as it goes; the rest of the row is fill, of which the
// test checks the last column.
struct ModeLineCase {
    const char* name;
    int modes;
    uint8_t flags;
    const char* file;
    int first_col;
    const char* expect;  // the start of the mode line
};

class ModeLine : public testing::TestWithParam<ModeLineCase> {};

TEST_P(ModeLine, Layout) {
    const ModeLineCase& c = GetParam();
    TestEditor t;
    t.set_text("|x\n");
    Buffer* bp = curbp();
    bp->modes = c.modes;
    bp->flags = c.flags;
    std::strcpy(bp->file_name, c.file);
    curwp()->pos.first_col = c.first_col;
    curwp()->flags |= Hint::mode;
    // Called directly, so the result is read from the virtual screen and nothing has to reach the
    // terminal. The fields above are set by hand, hence the mode hint that goes with them.
    modeline(curwp());
    // A mode line sits in the row right after its window's last text row.
    VideoLine* v = ed->display.vscreen[curwp()->top_row + curwp()->rows];
    std::string row;
    for (int i = 0; i < 80; ++i) row += static_cast<char>(v->cells()[i]);
    EXPECT_EQ(row.substr(0, std::strlen(c.expect)), c.expect);
    EXPECT_EQ(row.back(), '=');
}

// Modes are named in the order of the editor's table, not that of the expression here. The
// buffer's flags take over the first four columns, which are "====" without them. The "[<8]"
// appears only once the window is scrolled sideways; at column 0 nothing is put there.
INSTANTIATE_TEST_SUITE_P(
    Display, ModeLine,
    testing::Values(
        ModeLineCase{"plain", 0, 0, "", 0, "==== Pondwright 4.00 () == main ===="},
        ModeLineCase{"modes_in_table_order", Mode::magic | Mode::wrap | Mode::view, 0, "", 0,
                     "==== Pondwright 4.00 (WRAP VIEW MAGIC) == main ==="},
        ModeLineCase{"changed_truncated_narrowed", 0,
                     BufferFlag::changed | BufferFlag::truncated | BufferFlag::narrowed, "", 0,
                     "#*<> Pondwright 4.00 () == main =="},
        ModeLineCase{"file_name", Mode::wrap, 0, "notes.txt", 0,
                     "==== Pondwright 4.00 (WRAP) == main == File: notes.txt ==="},
        ModeLineCase{"scrolled_right", 0, 0, "", 8, "==== Pondwright 4.00 [<8]() == main =="}),
    [](const testing::TestParamInfo<ModeLineCase>& i) { return std::string(i.param.name); });

// The fill tells the current window from the other: "=" for the current one, blanks for the other
// where reverse video sets the line apart. Without reverse video blanks would not look like a
// line, so dashes are used.
TEST(Display, OtherWindowsModeLineFill) {
    TestEditor t;
    t.set_text("|x\n");
    ASSERT_EQ(split_current_window(false, 1), TRUE);
    update(false);
    Window* upper = first_window();
    Window* lower = upper->next;
    std::string current = t.terminal().row_text(upper->top_row + upper->rows);
    std::string other = t.terminal().row_text(lower->top_row + lower->rows);
    EXPECT_EQ(current.substr(0, 5), "==== ");
    EXPECT_EQ(other.substr(0, 5), "     ");
    // Without standout the other window's line is drawn with dashes.
    ed->terminal.has_reverse = false;
    // The terminal setting was changed behind the display's back; the hint makes the update build
    // this mode line again.
    lower->flags |= Hint::mode;
    update(false);
    EXPECT_EQ(t.terminal().row_text(lower->top_row + lower->rows).substr(0, 5), "---- ");
}

// The point's column in the line, the number of columns the row is shifted by, and the screen
// column where the cursor lands: the first minus the second.
struct ExtendedCase {
    int point_col;
    int shift;
    int cursor_col;
};

class ExtendedRow : public testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedRow, ShiftsThePointLine) {
    const ExtendedCase& c = GetParam();
    TestEditor t;
    // With horizontal scrolling off, the window stays at column 0 and just the row with the point
    // is shifted.
    ed->display.hscroll = false;
    std::string line(200, 'a');
    // The letters run in a cycle of 26, so a row shifted by one column too many or too few does
    // not match.
    for (int i = 0; i < 200; ++i) line[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
    std::string marked = line.substr(0, static_cast<size_t>(c.point_col)) + "|" +
                         line.substr(static_cast<size_t>(c.point_col)) + "\n";
    t.set_text(marked);
    update(false);
    EXPECT_EQ(ed->display.extended_shift, c.shift);
    EXPECT_EQ(t.terminal().cursor_col(), c.cursor_col);
    std::string row = t.terminal().row_text(0);
    EXPECT_EQ(row[0], '$');
    // The "$" in column 0 covers the character at the shift itself, so column 1 shows the one
    // after it. With a shift of 73 that is character 74.
    EXPECT_EQ(row[1], line[static_cast<size_t>(c.shift + 1)]);
    // Back at the start, the row is drawn normally again.
    curwp()->pos.dot_offset = 0;
    curwp()->flags |= Hint::move;
    update(false);
    EXPECT_EQ(t.terminal().row_text(0), line.substr(0, 79) + "$");
}

// Shifting starts at column 79, which an unshifted row needs for its "$". A shift of 73 serves
// columns 79 to 143, where the cursor reaches 70; column 144 takes the next shift, 64 further at
// 137, and the cursor is back at 7.
INSTANTIATE_TEST_SUITE_P(Display, ExtendedRow,
                         testing::Values(ExtendedCase{79, 73, 6}, ExtendedCase{80, 73, 7},
                                         ExtendedCase{143, 73, 70}, ExtendedCase{144, 137, 7}));

TEST(Display, HorizontalScrollFollowsThePoint) {
    TestEditor t;
    std::string line(120, 'x');
    t.set_text(line.substr(0, 100) + "|" + line.substr(100) + "\n");
    ed->display.hjump = 10;
    update(false);
    // From first column 30 the point at 100 shows in column 70. A first column of 20 would put it
    // at 80, just past the last column of the screen.
    EXPECT_EQ(curwp()->pos.first_col, 30);
    EXPECT_EQ(t.terminal().cursor_col(), 70);
    EXPECT_NE(t.terminal().row_text(22).find("[<30]"), std::string::npos);
    curwp()->pos.dot_offset = 5;
    curwp()->flags |= Hint::move;
    update(false);
    // Column 5 lies left of the 30 the window was scrolled to, so the window has to come back; the
    // point then shows at its own column.
    EXPECT_EQ(curwp()->pos.first_col, 0);
    EXPECT_EQ(t.terminal().cursor_col(), 5);
}

TEST(Display, RegionBetweenTheHighlightMarksIsReversed) {
    TestEditor t;
    t.set_text("|abcdef\nghijkl\nmnopqr\n");
    Window* wp = curwp();
    Line* first = curbp()->header_line->next;
    // Mark 10 is placed after mark 11 in the text on purpose: the region must come out the same
    // whichever mark is first.
    wp->pos.mark_line[10] = first->next->next;
    wp->pos.mark_offset[10] = 2;
    wp->pos.mark_line[11] = first;
    wp->pos.mark_offset[11] = 3;
    wp->flags |= Hint::hard;
    update(false);
    update(false);  // the highlight is drawn once the rows are rebuilt
    FakeTerminal& f = t.terminal();
    auto lit = [&](int row) {
        std::string s;
        for (int c = 0; c < 8; ++c) s += f.cell(row, c).reverse ? 'R' : '.';
        return s;
    };
    // The region runs from column 3 of the first line up to, but not including, column 2 of the
    // third. The middle row is lit for its six letters and not for the blanks after them.
    EXPECT_EQ(lit(0), "...RRR..");
    EXPECT_EQ(lit(1), "RRRRRR..");
    EXPECT_EQ(lit(2), "RR......");
    // Marks 15 and 16 do not exist: no region.
    ed->display.hilight = 15;
    wp->flags |= Hint::hard;
    update(false);
    EXPECT_EQ(lit(1), "........");
}

// Whatever the update sent on its way, the screen must be the one a full
// redraw gives.
void expect_same_as_full_redraw(TestEditor& t) {
    std::vector<std::string> incremental = screen_of(t.terminal(), true);
    // Both are set so that nothing is reused: the garbled flag drops what the terminal is thought
    // to show, and the marks have the windows' rows built again.
    ed->display.screen_garbled = true;
    mark_windows_redraw();
    update(true);
    std::vector<std::string> full = screen_of(t.terminal(), true);
    // The message line is not part of the window rows (a full redraw
    // erases it).
    incremental.pop_back();
    full.pop_back();
    EXPECT_EQ(incremental, full);
}

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The smooth field sets sscroll, and can_scroll says whether the fake terminal offers scrolling at
// all.
struct ScrollCase {
    const char* name;
    bool two_windows;
    bool can_scroll;
    bool smooth;
};

class Scrolling : public testing::TestWithParam<ScrollCase> {};

TEST_P(Scrolling, MatchesAFullRedraw) {
    const ScrollCase& c = GetParam();
    TestEditor t;
    t.terminal().set_can_scroll(c.can_scroll);
    ed->display.sscroll = c.smooth;
    t.set_text("|" + numbered_lines(100));
    if (c.two_windows) split_current_window(false, 1);
    update(false);
    // Updating after each key makes the display scroll in many small steps, so an error in one
    // would be carried along. Forty lines down pass the bottom of the 22-row window, and 35 back
    // up pass its top.
    for (int step = 0; step < 40; ++step) {
        t.type("^N");
        update(false);
    }
    expect_same_as_full_redraw(t);
    for (int step = 0; step < 35; ++step) {
        t.type("^P");
        update(false);
    }
    expect_same_as_full_redraw(t);
    // Guards the test itself: without real scrolls the comparison would prove nothing about them,
    // and a terminal that cannot scroll must not be asked to.
    EXPECT_EQ(t.terminal().scrolls() > 0, c.can_scroll);
}

INSTANTIATE_TEST_SUITE_P(Display, Scrolling,
                         testing::Values(ScrollCase{"one_window", false, true, false},
                                         ScrollCase{"one_window_smooth", false, true, true},
                                         ScrollCase{"two_windows", true, true, false},
                                         ScrollCase{"two_windows_smooth", true, true, true},
                                         ScrollCase{"no_scrolling_region", false, false, true}),
                         [](const testing::TestParamInfo<ScrollCase>& i) { return std::string(i.param.name); });

TEST(Display, ScrollingKeepsEachRowsColours) {
    TestEditor t;
    t.set_text("|" + numbered_lines(100));
    update(false);
    // New window colours and a scroll in the same update: every row must
    // end up in the new colours, moved or not.
    curwp()->fg_color = 2;
    curwp()->bg_color = 4;
    curwp()->flags |= Hint::color | Hint::hard;
    next_line(true, 25);
    update(false);
    // Makes sure that the rows were really moved; redrawing all of them would pass the comparison
    // as well.
    EXPECT_GT(t.terminal().scrolls(), 0);
    expect_same_as_full_redraw(t);
    // Three further scrolls, now with the colours settled, to see that rows brought in later get
    // them too.
    for (int step = 0; step < 3; ++step) {
        next_line(true, 15);
        update(false);
    }
    expect_same_as_full_redraw(t);
}

// Every cell shows the colours it was drawn in, whatever the terminal does
// when it clears: erase in the current background, erase in its default
// one (the display then writes the blanks itself), or have no colours.
struct ColourCase {
    const char* name;
    int colors;
    bool background_erase;
    bool can_scroll;
    int shown_fg, shown_bg;   // the window's colours 10 on 12, as shown
    int message_bg;           // the message line, in the global colours
};

class TerminalColours : public testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColours, EveryCellShowsItsColours) {
    const ColourCase& c = GetParam();
    TestEditor t;
    // The terminal's abilities are set before anything is drawn, so the first screen already
    // depends on them.
    t.terminal().set_colors(c.colors);
    t.terminal().set_background_erase(c.background_erase);
    t.terminal().set_can_scroll(c.can_scroll);
    t.set_text("|" + numbered_lines(100));
    curwp()->fg_color = 10;
    curwp()->bg_color = 12;
    curwp()->flags |= Hint::color | Hint::hard;
    // An ASSERT in here leaves just the lambda: one wrong cell is reported and not 1760, and the
    // test goes on to its next stage. The foreground is checked for visible characters only, as a
    // blank does not show it.
    auto check = [&](const char* when) {
        const FakeTerminal& f = t.terminal();
        for (int r = 0; r < 22; ++r) {
            for (int col = 0; col < 80; ++col) {
                ASSERT_EQ(f.cell(r, col).bg, c.shown_bg) << when << ": row " << r << " column " << col;
                if (f.cell(r, col).ch != ' ') {
                    ASSERT_EQ(f.cell(r, col).fg, c.shown_fg) << when << ": row " << r;
                }
            }
        }
        // The last cell of the message line is never written.
        for (int col = 0; col < 79; ++col) ASSERT_EQ(f.cell(23, col).bg, c.message_bg) << when << ": column " << col;
    };
    update(false);
    check("first screen");
    write_message("[a message]");
    next_line(true, 30);  // past the bottom: the rows scroll, or are written again
    update(false);
    check("scrolled");
    // Types on the line, goes back to its start and kills it with its line feed, so text is erased
    // and the rows below move up.
    t.type("x y z ^A ^K ^K");
    update(false);
    check("edited");
    expect_same_as_full_redraw(t);
}

INSTANTIATE_TEST_SUITE_P(
    Display, TerminalColours,
    testing::Values(ColourCase{"erasing_in_the_background", 8, true, true, 2, 4, 0},
                    ColourCase{"erasing_in_the_default_background", 8, false, true, 2, 4, 0},
                    ColourCase{"default_background_no_scrolling", 8, false, false, 2, 4, 0},
                    ColourCase{"no_colours", 0, false, true, -1, -1, -1}),
    [](const testing::TestParamInfo<ColourCase>& i) { return std::string(i.param.name); });

// When the upper window goes, the lower one takes over its rows. The old picture no longer fits
// the new size, so the rows must be written and not shifted.
TEST(Display, ResizedWindowsAreRedrawnNotScrolled) {
    TestEditor t;
    t.set_text("|" + numbered_lines(100));
    split_current_window(false, 1);
    ed->windows.current_window = first_window()->next;
    next_line(true, 40);
    update(false);
    // The moves before this may have scrolled; the count is cleared so that only the change of
    // size is measured.
    t.terminal().reset_counts();
    delete_other_windows(false, 1);
    update(false);
    EXPECT_EQ(t.terminal().scrolls(), 0);
    expect_same_as_full_redraw(t);
}

TEST(Display, TypingMatchesAFullRedraw) {
    TestEditor t;
    t.set_text(numbered_lines(10) + "|" + numbered_lines(10));
    update(false);
    // One update follows the whole sequence. It has to cope with insertion, two yanks, a window
    // split and the kills together, with no picture of the steps between.
    t.type("a b c ^K ^Y ^Y ^X2 ^K ^K");
    update(false);
    expect_same_as_full_redraw(t);
}

TEST(Display, SmoothScrollingPutsThePointOnTheLastRow) {
    TestEditor t;
    ed->display.sscroll = true;
    t.set_text("|" + numbered_lines(100));
    update(false);
    t.type("^U 2 2 ^N");  // one line below the 22-row window
    update(false);
    EXPECT_EQ(t.terminal().cursor_row(), 21);
    EXPECT_EQ(trimmed(t.terminal().row_text(21)), "line 23");
}

TEST(Display, PopupPagesAndPushesBackTheKey) {
    TestEditor t;
    Buffer* list = find_buffer("list", true, BufferFlag::invisible);
    for (int i = 1; i <= 50; ++i) line_append(list, ("entry " + std::to_string(i)).c_str());
    update(false);
    t.terminal().set_typeahead_visible(false);
    // Both keys are queued before the popup starts. The blank turns from entries 1 to 22 to the
    // second page; "q" does not page, so it ends the popup and is kept as the next key for the
    // editor.
    t.terminal().push_input(' ');
    t.terminal().push_input('q');
    popup_buffer(list, read_raw_key);
    // The second page, entries 23 to 44, over the window rows; "q" ended it.
    EXPECT_EQ(trimmed(t.terminal().row_text(0)), "entry 23");
    EXPECT_EQ(trimmed(t.terminal().row_text(21)), "entry 44");
    EXPECT_EQ(t.last_message(), "--- more ---");
    EXPECT_TRUE(ed->input.has_pushed_back);
    EXPECT_EQ(ed->input.pushed_back_key, 'q');
    // The popup read the two queued keys and did not ask for a third.
    EXPECT_FALSE(t.terminal().ran_dry());
}

// The formats are the editor's own. "%x" is signed and in capitals, "%D" takes a long, hence the
// L, and "%f" takes an integer in hundredths: 1234 gives "12.34" and 5 gives "0.05". A forced
// message is not a format, so its "%%" stays doubled.
TEST(MessageLine, Formats) {
    TestEditor t;
    write_message("%d%%", 50);
    EXPECT_EQ(t.last_message(), "50%");
    write_message("%x", -255);
    EXPECT_EQ(t.last_message(), "-FF");
    write_message("%o %D %s", 8, 1234567890123L, "text");
    EXPECT_EQ(t.last_message(), "10 1234567890123 text");
    write_message("%f", 1234);
    EXPECT_EQ(t.last_message(), "12.34");
    write_message("%f", 5);
    EXPECT_EQ(t.last_message(), "0.05");
    force_message("%%Out of memory");
    EXPECT_EQ(t.last_message(), "%%Out of memory");
    EXPECT_EQ(trimmed(t.terminal().row_text(23)), "%%Out of memory");
}

// A name from outside (a file, a directory entry) may hold any byte; in a
// message it is shown, never sent to act on the terminal. The editor's own
// forced texts go out as they stand.
TEST(MessageLine, TextFromOutsideIsShownInItsVisibleForm) {
    TestEditor t;
    // The name holds an escape, an eight-bit control and a return, shown as "^[", "^!^[" and
    // "<NL>". The literal is split after \x9b because the 1 would be read as part of the hex
    // number.
    write_message("[Saving %s]", "a\x1b[2Jb\x9b" "1m\r");
    const std::string shown = "[Saving a^[[2Jb^!^[1m<NL>]";
    EXPECT_EQ(t.last_message(), shown);
    EXPECT_EQ(trimmed(t.terminal().row_text(23)), shown);
    // The column must count what was written and not the bytes passed in, since the visible forms
    // are longer than the bytes they replace.
    EXPECT_EQ(ed->display.message_column, static_cast<int>(shown.size()));
    force_message("\x07forced");
    EXPECT_EQ(t.last_message(), "\x07forced");
}

// The record holds up to 255 characters, so 300 are cut there too. The screen takes 79 and leaves
// the last column of the bottom row blank.
TEST(MessageLine, LongMessagesAreCutOnScreenNotInTheRecord) {
    TestEditor t;
    std::string text(300, 'm');
    write_message("%s", text.c_str());
    EXPECT_EQ(t.last_message(), std::string(255, 'm'));
    EXPECT_EQ(t.terminal().row_text(23), std::string(79, 'm') + " ");
}

TEST(MessageLine, QuietWhileDiscmdIsOff) {
    TestEditor t;
    write_message("first");
    ed->display.discmd = false;
    write_message("second");
    EXPECT_EQ(t.last_message(), "first");
    force_message("forced");
    EXPECT_EQ(t.last_message(), "forced");
    // Forcing a message gets past the setting but must leave it off, or later messages would start
    // to show.
    EXPECT_FALSE(ed->display.discmd);
}

// The display must write blanks over the old text itself. If it did not, "short" would replace
// just the first five characters and leave "shorther long message".
TEST(MessageLine, WithoutEraseToEndOfLineAShortMessageLeavesNothingBehind) {
    TestEditor t;
    ed->terminal.can_erase_eol = false;
    write_message("a rather long message");
    write_message("short");
    EXPECT_EQ(trimmed(t.terminal().row_text(23)), "short");
    erase_message_line();
    EXPECT_EQ(trimmed(t.terminal().row_text(23)), "");
}

}  // namespace

namespace {

// Both windows show the same buffer, and it has no text when they are first drawn. Keys typed in
// the upper window must reach the lower one's first row too, although the point is not there.
TEST(Display, TypingIntoAnEmptyBufferShowsInBothWindows) {
    TestEditor t;
    split_current_window(false, 1);
    update(false);
    t.type("x y z");
    update(false);
    Window* upper = first_window();
    Window* lower = upper->next;
    EXPECT_EQ(trimmed(t.terminal().row_text(upper->top_row)), "xyz");
    EXPECT_EQ(trimmed(t.terminal().row_text(lower->top_row)), "xyz");
}

}  // namespace
