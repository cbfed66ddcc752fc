// The display of UTF-8 text: rows drawn by characters of their terminal
// width, escaped forms for what a UTF-8 terminal could not read, the mode
// line, and the same rows without a UTF-8 locale as they have always been.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/editor.h"
#include "display/mode_line.h"
#include "display/update.h"
#include "display/virtual_screen.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/line.h"
#include "window/screen.h"
#include "window/screen_commands.h"
#include "window/window.h"

namespace {

const std::string kReplacement = "\xef\xbf\xbd";

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Every row as it reads, each followed by its reverse-video columns.
std::vector<std::string> screen_with_reverse(const FakeTerminal& f) {
    std::vector<std::string> rows;
    for (int r = 0; r < f.rows(); ++r) {
        std::string lit;
        for (int c = 0; c < f.cols(); ++c) lit += f.cell(r, c).reverse ? 'R' : '.';
        rows.push_back(f.row_text(r) + "|" + lit);
    }
    return rows;
}

void expect_nothing_unreadable(const FakeTerminal& f) {
    for (int r = 0; r < f.rows(); ++r) EXPECT_EQ(f.row_text(r).find(kReplacement), std::string::npos) << "row " << r;
}

struct Utf8RowCase {
    const char* name;
    const char* text;   // one line, '|' at the point
    int first_col;      // the window's horizontal scroll before the update
    bool hscroll;       // false: the point row is shifted on its own
    const char* utf8;   // row 0 in UTF-8 mode, trailing blanks dropped
    int utf8_cursor;
    const char* latin1;  // row 0 without a UTF-8 locale; nullptr: not checked
    int latin1_cursor;
};

std::ostream& operator<<(std::ostream& os, const Utf8RowCase& c) { return os << c.name; }

class Utf8Rows : public testing::TestWithParam<Utf8RowCase> {};

// A ten-column terminal, so that the edges are near.
TEST_P(Utf8Rows, DrawsEachCharacterInItsColumns) {
    const Utf8RowCase& c = GetParam();
    for (bool utf8 : {true, false}) {
        if (!utf8 && c.latin1 == nullptr) continue;
        SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-1");
        TestEditor t(true, 6, 10);
        if (utf8) t.use_utf8();
        ed->display.hscroll = c.hscroll;
        term().scroll_margin = 3;
        term().scroll_size = 6;
        t.set_text(std::string(c.text) + "\n");
        curwp()->pos.first_col = c.first_col;
        curwp()->flags |= Hint::hard | Hint::mode;
        update(true);
        FakeTerminal& f = t.terminal();
        EXPECT_EQ(trimmed(f.row_text(0)), utf8 ? c.utf8 : c.latin1);
        EXPECT_EQ(f.cursor_row(), 0);
        EXPECT_EQ(f.cursor_col(), utf8 ? c.utf8_cursor : c.latin1_cursor);
        if (utf8) expect_nothing_unreadable(f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Display, Utf8Rows,
    testing::Values(
        Utf8RowCase{"wide_fills_the_last_two_columns", "|abcdefgh中", 0, true, "abcdefgh中", 0,
                    "abcdefgh\xe4$", 0},
        Utf8RowCase{"wide_at_the_last_column_is_the_marker", "|abcdefghi中", 0, true, "abcdefghi$", 0,
                    "abcdefghi$", 0},
        Utf8RowCase{"wide_before_the_marker_is_a_blank", "|abcdefgh中x", 0, true, "abcdefgh $", 0,
                    "abcdefgh\xe4$", 0},
        Utf8RowCase{"combining_mark_joins_its_letter", "cafe\xcc\x81|!", 0, true, "cafe\xcc\x81!", 4,
                    "afe\xcc^!^A!", 8},
        Utf8RowCase{"combining_mark_joins_a_wide_character", "中\xcc\x81x|", 0, true, "中\xcc\x81x", 3, nullptr, 0},
        Utf8RowCase{"combining_mark_off_screen_is_dropped", "ab\xcc\x81|cdef", 2, true, "cdef", 0, nullptr, 0},
        Utf8RowCase{"invalid_byte_is_escaped", "a\xff|z", 0, true, "a^!^?z", 5, "a\xffz", 2},
        Utf8RowCase{"lone_continuation_byte_is_escaped", "a\x80z|", 0, true, "a^!^@z", 6, "a^!^@z", 6},
        Utf8RowCase{"c1_control_is_escaped", "a\xc2\x9bz|", 0, true, "a^!^[z", 6, "a\xc2^!^[z", 7},
        Utf8RowCase{"cut_sequence_is_bytes", "a\xe4\xb8|z", 0, true, "a^!d^!8z", 7, "a\xe4\xb8z", 3},
        Utf8RowCase{"unassigned_code_point_is_its_bytes", "a\xcd\xb8z|", 0, true, "a^!M^!8z", 8, "a\xcd\xb8z", 4},
        Utf8RowCase{"accented_letters_one_column_each", "\xc3\xa9\xc3\xa8\xc3\xa0|x", 0, true, "éèàx", 3,
                    "\xc3\xa9\xc3\xa8\xc3\xa0x", 6},
        Utf8RowCase{"tab_after_a_wide_character", "中\t|x", 0, true, "中      x", 8, nullptr, 0},
        Utf8RowCase{"scrolled_view_blanks_the_cut_half", "a中文中|文中文中文", 2, true, " 文中文中$", 5, nullptr, 0},
        Utf8RowCase{"point_scrolls_a_wide_character_into_view", "中文中文中文|中文", 0, true, " 文中文中$", 7,
                    nullptr, 0},
        Utf8RowCase{"point_row_shifted_with_marker_at_column_0", "中文中文中文|中文", 0, false, "$ 文中文", 4,
                    nullptr, 0},
        Utf8RowCase{"point_row_shifted_plain", "abcdefghijkl|mn", 0, false, "$jklmn", 4, "$jklmn", 4}),
    [](const testing::TestParamInfo<Utf8RowCase>& i) { return std::string(i.param.name); });

struct ModeLineNameCase {
    const char* name;
    const char* buffer;
    const char* file;
    const char* utf8;    // the mode line as it reads in UTF-8 mode
    const char* latin1;  // the mode line as it reads without a UTF-8 locale
};

std::ostream& operator<<(std::ostream& os, const ModeLineNameCase& c) { return os << c.name; }

class Utf8ModeLine : public testing::TestWithParam<ModeLineNameCase> {};

TEST_P(Utf8ModeLine, MeasuresNamesInColumns) {
    const ModeLineNameCase& c = GetParam();
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-1");
        TestEditor t(true, 6, 60);
        if (utf8) t.use_utf8();
        t.set_text("x\n");
        std::strcpy(curbp()->name, c.buffer);
        std::strcpy(curbp()->file_name, c.file);
        curwp()->flags |= Hint::mode;
        update(true);
        FakeTerminal& f = t.terminal();
        int row = curwp()->top_row + curwp()->rows;
        EXPECT_EQ(f.row_text(row), utf8 ? c.utf8 : c.latin1);
        if (utf8) expect_nothing_unreadable(f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Display, Utf8ModeLine,
    testing::Values(
        ModeLineNameCase{"accented_names_fill_to_the_edge", "café", "/tmp/résumé.txt",
                         "==== Pondwright 4.00 () == café == File: /tmp/résumé.txt ===",
                         "==== Pondwright 4.00 () == caf\xc3\xa9 == File: /tmp/r\xc3\xa9sum\xc3\xa9.txt "},
        ModeLineNameCase{"wide_name_fills_to_the_edge", "中文", "x",
                         "==== Pondwright 4.00 () == 中文 == File: x =================",
                         "==== Pondwright 4.00 () == \xe4\xb8\xad\xe6^!^V^!^G == File: x ========$"},
        ModeLineNameCase{"wide_letter_at_the_last_column_is_the_marker", "b", "/tmp/abcdefghijklmnop中",
                         "==== Pondwright 4.00 () == b == File: /tmp/abcdefghijklmnop$",
                         "==== Pondwright 4.00 () == b == File: /tmp/abcdefghijklmnop$"},
        ModeLineNameCase{"wide_letter_before_the_marker_is_a_blank", "b", "/tmp/abcdefghijklmno中",
                         "==== Pondwright 4.00 () == b == File: /tmp/abcdefghijklmno $",
                         "==== Pondwright 4.00 () == b == File: /tmp/abcdefghijklmno\xe4$"},
        ModeLineNameCase{"invalid_byte_in_a_file_name_is_escaped", "b", "/tmp/a\xff",
                         "==== Pondwright 4.00 () == b == File: /tmp/a^!^? ===========",
                         "==== Pondwright 4.00 () == b == File: /tmp/a\xff =============="}),
    [](const testing::TestParamInfo<ModeLineNameCase>& i) { return std::string(i.param.name); });

// Edits among wide characters and marks, each followed by the incremental
// update: the screen must be what a full redraw gives, cell by cell, and
// nothing the terminal could not read was sent.
TEST(Utf8Display, IncrementalUpdateMatchesAFullRedraw) {
    const char* const kKeys[] = {
        "^F ^F x",          // a narrow letter pushes the wide ones right
        "^B ^H",            // a wide one goes, the rest move left two columns
        "^E 中",            // a wide one typed at the end
        "^A ^D ^D",         // the row shrinks from its start
        "^N ^E ^B ^B ^D",   // a combining mark goes with its base's line
        "^P ^E 中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文",
        "^A",                    // back from the scrolled view
        "^N ^N ^F ^F ^F y",      // next to a stray byte
    };
    TestEditor t(true, 8, 40);
    t.use_utf8();
    t.set_text("|中文 abc 中文\ncafe\xcc\x81 au lait\nab\xff\xc2\x9b" "cd\n");
    update(true);
    for (const char* keys : kKeys) {
        SCOPED_TRACE(keys);
        t.type(keys);
        update(false);
        std::vector<std::string> incremental = screen_with_reverse(t.terminal());
        expect_nothing_unreadable(t.terminal());
        ed->display.screen_garbled = true;
        mark_windows_redraw();
        update(true);
        std::vector<std::string> full = screen_with_reverse(t.terminal());
        incremental.pop_back();  // the message line is no window row
        full.pop_back();
        EXPECT_EQ(incremental, full);
    }
}

// Writing a changed row after a wide character keeps the terminal's column:
// the cursor ends where the update put it, after the text it wrote.
TEST(Utf8Display, CursorFollowsWideCharactersWritten) {
    TestEditor t(true, 6, 20);
    t.use_utf8();
    t.set_text("中文中文|\n");
    update(true);
    t.type("x");
    update(false);
    FakeTerminal& f = t.terminal();
    EXPECT_EQ(trimmed(f.row_text(0)), "中文中文x");
    EXPECT_EQ(f.cursor_col(), 9);
    EXPECT_TRUE(f.cell(0, 7).wide_tail);
    EXPECT_EQ(f.cell(0, 8).text, "x");
}

// The screen column where text starts on a row, reading each cell's
// character (a wide one's right half adds nothing); -1 when it is not there.
int screen_column_of(const FakeTerminal& f, int row, const std::string& text) {
    for (int start = 0; start < f.cols(); ++start) {
        std::string from;
        for (int c = start; c < f.cols() && from.size() < text.size(); ++c)
            if (!f.cell(row, c).wide_tail) from += f.cell(row, c).text;
        if (from.compare(0, text.size(), text) == 0) return start;
    }
    return -1;
}

// The column after the last one on a row that is not blank.
int row_width(const FakeTerminal& f, int row) {
    int width = 0;
    for (int c = 0; c < f.cols(); ++c)
        if (f.cell(row, c).wide_tail || (!f.cell(row, c).text.empty() && f.cell(row, c).text != " ")) width = c + 1;
    return width;
}

// The row of the screen that shows text, or -1.
int screen_row_of(const FakeTerminal& f, const std::string& text) {
    for (int r = 0; r < f.rows(); ++r)
        if (f.row_text(r).find(text) != std::string::npos) return r;
    return -1;
}

struct ListCase {
    const char* name;
    void (*fill)();               // makes the names and shows the list
    const char* row_key;          // text that finds the row
    const char* column_text;      // what must start at the column; "": the row ends there
    int column;
};

std::ostream& operator<<(std::ostream& os, const ListCase& c) { return os << c.name; }

void show_buffers_named() {
    const char* const kNames[][2] = {{"café", "/tmp/café.txt"}, {"中文", "/tmp/中"}, {"plain", "/tmp/plain"}};
    for (const auto& n : kNames) {
        Buffer* bp = find_buffer(n[0], true, 0);
        std::strcpy(bp->file_name, n[1]);
    }
    ed->display.dispundo = true;
    list_buffers(false, 1);
}

void show_screens_named() {
    create_screen("écran", curbp());
    create_screen("画面", curbp());
    create_screen("長い名前の画面です", curbp());
    list_screens(false, 1);
}

class Utf8Lists : public testing::TestWithParam<ListCase> {};

// The region's reverse video covers exactly its characters' columns, a
// wide one both of them, in either mode.
TEST(Utf8Display, RegionHighlightCoversWholeCharacters) {
    struct {
        bool utf8;
        const char* lit;
    } const kModes[] = {{true, ".RRR......"}, {false, ".RRRRR...."}};
    for (const auto& m : kModes) {
        SCOPED_TRACE(m.utf8 ? "UTF-8" : "Latin-1");
        TestEditor t(true, 6, 10);
        if (m.utf8) t.use_utf8();
        t.set_text("a\xc3\xa9\xe4\xb8\xad|b\n");
        Window* wp = curwp();
        wp->pos.mark_line[10] = wp->pos.mark_line[11] = wp->pos.dot_line;
        wp->pos.mark_offset[10] = 1;
        wp->pos.mark_offset[11] = 6;
        wp->flags |= Hint::hard;
        update(true);
        update(true);
        FakeTerminal& f = t.terminal();
        std::string lit;
        for (int c = 0; c < 10; ++c) lit += f.cell(0, c).reverse ? 'R' : '.';
        EXPECT_EQ(lit, m.lit);
    }
}

// Shown in a window of their own, the lists keep their columns in line
// whatever letters the names before them hold.
TEST_P(Utf8Lists, KeepTheirColumns) {
    const ListCase& c = GetParam();
    TestEditor t(true, 24, 80);
    t.use_utf8();
    ed->display.popflag = false;
    c.fill();
    update(true);
    FakeTerminal& f = t.terminal();
    int row = screen_row_of(f, c.row_key);
    ASSERT_GE(row, 0) << c.row_key;
    if (c.column_text[0] == '\0')
        EXPECT_EQ(row_width(f, row), c.column) << f.row_text(row);
    else
        EXPECT_EQ(screen_column_of(f, row, c.column_text), c.column) << f.row_text(row);
    expect_nothing_unreadable(f);
}

INSTANTIATE_TEST_SUITE_P(
    Display, Utf8Lists,
    testing::Values(ListCase{"file_after_an_accented_buffer_name", show_buffers_named, "café ", "/tmp/café", 41},
                    ListCase{"file_after_a_wide_buffer_name", show_buffers_named, "中文 ", "/tmp/中", 41},
                    ListCase{"file_after_a_plain_buffer_name", show_buffers_named, "plain ", "/tmp/plain", 41},
                    // The use and undo figures end at column 61.
                    ListCase{"undo_figures_after_a_wide_file_name", show_buffers_named, "/tmp/中", "", 62},
                    ListCase{"buffer_after_an_accented_screen_name", show_screens_named, "écran", "main", 15},
                    ListCase{"buffer_after_a_wide_screen_name", show_screens_named, "画面 ", "main", 15},
                    ListCase{"long_wide_screen_name_cut_whole", show_screens_named, "長い名前の画面 ", "main", 15}),
    [](const testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

// Without a UTF-8 locale the lists are laid out by bytes, as always.
TEST(Utf8Lists, Latin1LayoutIsByBytes) {
    TestEditor t;
    Buffer* bp = find_buffer("café", true, 0);
    std::strcpy(bp->file_name, "f");
    ASSERT_EQ(fill_buffer_list(false), TRUE);
    bool found = false;
    for (Line* lp = ed->text.buffers_list->header_line->next; lp != ed->text.buffers_list->header_line;
         lp = lp->next) {
        std::string line(lp->text(), static_cast<size_t>(lp->used));
        if (line.find("café") == std::string::npos) continue;
        found = true;
        EXPECT_EQ(line.find(" f"), 40u) << line;
    }
    EXPECT_TRUE(found);
}

}  // namespace
