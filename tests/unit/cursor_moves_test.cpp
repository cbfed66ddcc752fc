// The cursor-move chooser: for a terminal's move strings, a place to start
// from (or none known) and a place to go to, the bytes it sends; and which
// of the terminal's strings reach it as they stand under the line's output
// flags.
#include <gtest/gtest.h>

#include <termios.h>

#include <optional>
#include <string>

#include "term/cursor_moves.h"
#include "term/tty_device.h"

namespace {

// xterm's strings on a line that adds a return to each line feed (a new
// terminal window's settings): its "do" is a line feed, which arrives as
// return and line feed.
MoveStrings xterm() {
    MoveStrings m;
    m.cm = "\x1b[%i%p1%d;%p2%dH";
    m.ho = "\x1b[H";
    m.cr = "\r";
    m.up = "\x1b[A";
    m.left = "\b";
    m.right = "\x1b[C";
    m.down_n = "\x1b[%p1%dB";
    m.up_n = "\x1b[%p1%dA";
    m.left_n = "\x1b[%p1%dD";
    m.right_n = "\x1b[%p1%dC";
    m.column = "\x1b[%i%p1%dG";
    m.row = "\x1b[%i%p1%dd";
    m.newline = true;
    return m;
}

// The same with the line passing line feeds as they are.
MoveStrings xterm_raw_output() {
    MoveStrings m = xterm();
    m.down = "\n";
    m.newline = false;
    return m;
}

// vt100: padding after its address and single steps, no column or row
// addressing.
MoveStrings vt100() {
    MoveStrings m;
    m.cm = "\x1b[%i%p1%d;%p2%dH$<5>";
    m.ho = "\x1b[H";
    m.cr = "\r";
    m.up = "\x1b[A$<2>";
    m.left = "\b";
    m.right = "\x1b[C$<2>";
    m.down_n = "\x1b[%p1%dB";
    m.up_n = "\x1b[%p1%dA";
    m.left_n = "\x1b[%p1%dD";
    m.right_n = "\x1b[%p1%dC";
    m.newline = true;
    return m;
}

MoveStrings address_only() {
    MoveStrings m;
    m.cm = "\x1b[%i%p1%d;%p2%dH";
    return m;
}

MoveStrings without(MoveStrings m, std::string MoveStrings::*field) {
    m.*field = "";
    return m;
}

// A row's cells as the chooser is given them: '.' for a cell that cannot be
// written again (not known, or in other attributes).
std::string cells(std::string pattern) {
    for (char& c : pattern)
        if (c == '.') c = '\0';
    return pattern;
}

constexpr std::optional<CursorPos> kUnknown = std::nullopt;

TEST(CursorMoves, TheCheapestWayTheTerminalOffers) {
    const struct {
        const char* name;
        MoveStrings strings;
        std::optional<CursorPos> from;
        CursorPos to;
        std::string shown;
        std::optional<std::string> bytes;
    } cases[] = {
        {"place_not_known_takes_the_address", xterm(), kUnknown, {12, 0}, "", "\x1b[13;1H"},
        {"already_there_sends_nothing", xterm(), CursorPos{5, 5}, {5, 5}, "", ""},
        {"next_row_by_a_line_feed_that_returns", xterm(), CursorPos{5, 0}, {6, 0}, "", "\n"},
        {"end_of_a_row_to_the_start_of_the_next", xterm(), CursorPos{5, 40}, {6, 0}, "", "\n"},
        {"next_row_then_over_a_shown_character", xterm(), CursorPos{5, 1}, {6, 1}, "ab", "\na"},
        {"a_cell_not_known_is_not_written_again", xterm(), CursorPos{5, 1}, {6, 1}, cells(".b"), "\x1b[1B"},
        {"a_plain_line_feed_keeps_the_column", xterm_raw_output(), CursorPos{5, 7}, {6, 7}, "", "\n"},
        {"without_it_a_counted_down", xterm(), CursorPos{5, 7}, {6, 7}, "", "\x1b[1B"},
        {"a_few_columns_left_by_backspaces", xterm(), CursorPos{5, 10}, {5, 7}, "", "\b\b\b"},
        {"far_left_by_a_count", xterm(), CursorPos{5, 30}, {5, 10}, "", "\x1b[20D"},
        {"far_left_by_the_column_without_a_count", without(xterm(), &MoveStrings::left_n), CursorPos{5, 30},
         {5, 10}, "", "\x1b[11G"},
        {"to_the_start_of_the_row_by_a_return", xterm(), CursorPos{5, 30}, {5, 0}, "", "\r"},
        {"right_by_writing_what_is_shown", xterm(), CursorPos{5, 10}, {5, 12}, cells("..........xy"), "xy"},
        {"right_by_a_count_over_cells_not_known", xterm(), CursorPos{5, 10}, {5, 12}, "", "\x1b[2C"},
        {"up_one_row", xterm(), CursorPos{10, 0}, {9, 0}, "", "\x1b[A"},
        {"down_several_rows_in_the_same_column", xterm(), CursorPos{2, 5}, {9, 5}, "", "\x1b[7B"},
        {"down_by_the_row_without_a_count", without(xterm(), &MoveStrings::down_n), CursorPos{2, 5}, {9, 5}, "",
         "\x1b[10d"},
        {"home", xterm(), CursorPos{20, 30}, {0, 0}, "", "\x1b[H"},
        {"home_from_a_place_not_known", xterm(), kUnknown, {0, 0}, "", "\x1b[H"},
        {"return_then_rewrite_beats_the_address", xterm(), CursorPos{5, 40}, {5, 2}, "ab", "\rab"},
        {"vt100_address_without_its_padding", vt100(), kUnknown, {3, 4}, "", "\x1b[4;5H"},
        {"vt100_step_without_its_padding", vt100(), CursorPos{10, 0}, {9, 0}, "", "\x1b[A"},
        {"address_only_for_a_next_row", address_only(), CursorPos{5, 0}, {6, 0}, "", "\x1b[7;1H"},
        // Writing a character moves any terminal right.
        {"address_only_still_writes_again_what_is_shown", address_only(), CursorPos{5, 0}, {5, 1}, "a", "a"},
        {"address_only_over_cells_not_known", address_only(), CursorPos{5, 0}, {5, 1}, "", "\x1b[6;2H"},
        {"no_address_but_home_from_a_place_not_known", without(xterm_raw_output(), &MoveStrings::cm), kUnknown,
         {2, 1}, "", "\x1b[H\n\n\x1b[C"},
        {"no_address_steps_from_a_known_place", without(xterm_raw_output(), &MoveStrings::cm), CursorPos{0, 0},
         {1, 2}, "", "\n\x1b[2C"},
        {"no_address_no_home_and_no_place_known", without(without(xterm(), &MoveStrings::cm), &MoveStrings::ho),
         kUnknown, {3, 3}, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cheapest_move(c.strings, c.from, c.to, c.shown), c.bytes);
    }
}

TEST(CursorMoves, PaddingIsLeftOut) {
    const struct {
        const char* text;
        const char* sent;
    } cases[] = {
        {"\x1b[A$<2>", "\x1b[A"},
        {"$<5*/>\x1b[K", "\x1b[K"},
        {"\x1b[1;1H$<1.5>", "\x1b[1;1H"},
        // Not padding: kept as they are.
        {"$<>", "$<>"},
        {"a$<5", "a$<5"},
        {"$x", "$x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(without_padding(c.text), c.sent);
    }
}

TEST(CursorMoves, ALineFeedThatReturnsCostsTwoBytes) {
    EXPECT_EQ(line_cost(xterm(), "\n\nab"), 6);
    EXPECT_EQ(line_cost(xterm_raw_output(), "\n\nab"), 4);
}

// Which strings the line lets through as they are.
TEST(CursorMoves, OutputFlagsDecideWhichStringsAreUsed) {
    TtyDevice d;
    d.cm.set("\x1b[%i%p1%d;%p2%dH");
    d.cr.set("\r");
    d.down.set("\n");
    d.up.set("\x1b[A");
    const struct {
        const char* name;
        tcflag_t oflag;
        const char* down;
        const char* cr;
        bool newline;
    } cases[] = {
        {"no_post_processing", 0, "\n", "\r", false},
        {"post_processing_without_translations", OPOST, "\n", "\r", false},
        {"line_feed_with_return_added", OPOST | ONLCR, "", "\r", true},
        {"returns_become_line_feeds", OPOST | OCRNL, "\n", "", false},
        {"returns_left_out_at_column_0", OPOST | ONLCR | ONOCR, "", "", false},
        {"translations_without_post_processing", ONLCR | OCRNL, "\n", "\r", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MoveStrings m = tty_move_strings(d, c.oflag);
        EXPECT_EQ(m.down, c.down);
        EXPECT_EQ(m.cr, c.cr);
        EXPECT_EQ(m.newline, c.newline);
        EXPECT_EQ(m.up, "\x1b[A");
        EXPECT_EQ(m.cm, "\x1b[%i%p1%d;%p2%dH");
    }
}

}  // namespace
