// Undo: the list of changes each buffer keeps, taking back the last
// commands, listing the list, and the history surviving an inserted file.
#include <random>
#include <string>
#include <vector>

#include "core/editor.h"
#include "display/update.h"
#include "edit/undo.h"
#include "edit/undo_commands.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

void undo_off() { set_undoflag(false); }
void overwrite() { curbp()->modes |= Mode::over; }

class UndoKeys : public testing::TestWithParam<Scenario> {};

TEST_P(UndoKeys, Row) { run_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Undo, UndoKeys,
    testing::Values(
        Scenario{"typed_run_goes_in_one_step", "x|y\n", "abc ^_", "x|y\n", nullptr},
        // The line break a newline makes and the text typed after it are
        // one insertion; the newline is one command.
        Scenario{"typed_line_breaks_are_part_of_the_run", "|\n", "ab RET cd ^_", "|\n", nullptr},
        Scenario{"a_motion_ends_the_run", "|\n", "ab ^B ^F cd ^_", "ab|\n", nullptr},
        Scenario{"each_undo_takes_one_command", "one|\n", "^H ^H ^_", "on|\n", nullptr},
        Scenario{"the_next_undo_starts_where_its_command_did", "one|\n", "^H ^H ^_ ^_", "one|\n", nullptr},
        Scenario{"a_count_takes_that_many_commands", "|\n", "ab ^B ^D ^U 2 ^_", "|\n", nullptr},
        Scenario{"kill_region_back_with_the_point_before_it", "x|yz\nabc\n", "M-. ^N ^E ^W ^_", "xyz\nabc|\n",
                 nullptr},
        Scenario{"kill_line_and_its_break", "|one\ntwo\n", "^U 2 ^K ^_ ^_", "|one\ntwo\n", nullptr},
        Scenario{"yank_taken_out", "|one\ntwo\n", "^K ^K ^Y ^Y ^_", "one\n|two\n", nullptr},
        Scenario{"typing_after_a_yank_is_apart", "|\n", "ab M-. ^A ^W ^Y cd ^_", "ab|\n", nullptr},
        Scenario{"region_upper_case_back_in_one_step", "|hello world\n", "M-. ^E ^X^U ^_ ^_", "|hello world\n",
                 nullptr},
        Scenario{"transposed_back", "ab|c\n", "^T ^_ ^_", "ab|c\n", nullptr},
        Scenario{"open_line_and_tab", "a|b\n", "^O ^I ^_ ^_", "a|b\n", nullptr},
        Scenario{"join_of_lines_split_again", "one\n|two\n", "^H ^_ ^_", "one\n|two\n", nullptr},
        // Each character typed over another is a deletion and an insertion.
        Scenario{"overwritten_text_back_a_character_at_a_time", "|abcd\n", "xyz ^_", "xy|cd\n", nullptr, overwrite},
        Scenario{"overwritten_text_back", "|abcd\n", "xyz ^_ ^_ ^_", "|abcd\n", nullptr, overwrite},
        Scenario{"typing_at_the_end_of_the_buffer", "ab\n|", "cd ^_", "ab\n|", nullptr},
        Scenario{"newline_at_the_end_of_the_buffer", "ab\n|", "RET ^_", "ab\n|", nullptr},
        Scenario{"lines_typed_at_the_end_of_the_buffer", "ab\n|", "cd RET ef ^_ ^_", "ab\n|", nullptr},
        // Narrowing or widening changes which line is which: the entries
        // made before go, and the text stays as it is.
        Scenario{"no_undo_across_a_narrowing", "one\n|two\nthree\n", "x ^A M-. ^N ^X< ^_", "|xtwo\n", nullptr},
        Scenario{"no_undo_across_a_widening", "one\n|two\nthree\n", "M-. ^N ^X< y ^X> ^_", "one\ny|two\nthree\n", nullptr},
        Scenario{"empty_list_changes_nothing", "ab|\n", "^_", "ab|\n", ""},
        Scenario{"nothing_recorded_while_undo_is_off", "x|\n", "abc ^_", "xabc|\n", nullptr, undo_off}),
    scenario_name);

std::vector<std::string> buffer_lines(const Buffer* bp) {
    std::vector<std::string> lines;
    for (const Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    return lines;
}

std::vector<std::string> undo_listing() {
    EXPECT_EQ(list_undos(false, 1), TRUE);
    return buffer_lines(ed->text.undos_list);
}

TEST(ListUndos, EntriesNewestFirst) {
    TestEditor t;
    ed->display.popflag = false;
    t.set_text("|abcdefghijklmnopqrstuvwxy\n0123456789\n");
    t.type("^K ^N ^K");
    EXPECT_EQ(undo_listing(), (std::vector<std::string>{
                                  "           Line/Pos  REP   Type  Data",
                                  "           --------  ---   ----  ----",
                                  "      6       2/0      10  DSTR  \"0123456789\"",
                                  "      5       2/0      0   CPOS  ",
                                  "      4       1/0      1   CMND  ",
                                  "      3       1/0      25  DSTR  \"abcdefghijklmnopqrs+\"",
                                  "      2       1/0      0   CPOS  ",
                                  "      1       1/0      1   CMND  ",
                              }));

    // A typed run is one insertion holding its first character; a line
    // break is shown as the byte itself.
    t.set_text("ab\n|cd\n");
    t.type("^E RET xyz");
    EXPECT_EQ(undo_listing(), (std::vector<std::string>{
                                  "           Line/Pos  REP   Type  Data",
                                  "           --------  ---   ----  ----",
                                  "      2       2/2      4   INSC  \r",
                                  "      1       2/0      1   CMND  ",
                              }));
    EXPECT_EQ(ed->text.undos_list->flags & BufferFlag::changed, 0);

    EXPECT_EQ(delete_undos(false, 1), TRUE);
    EXPECT_EQ(curbp()->undo_count, 0);
    EXPECT_EQ(undo_listing().size(), 2u);
}

TEST(ListUndos, ByItsKey) {
    TestEditor t;
    t.set_text("|one\n");
    ed->display.popflag = false;  // the list goes into a window
    t.type("^D ^XU");
    ASSERT_NE(ed->text.undos_list->window_count, 0);
    std::vector<std::string> lines = buffer_lines(ed->text.undos_list);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "      3       1/0      1   CMND  ");
    EXPECT_EQ(lines[3], "      2       1/0      1   DSTR  \"o\"");
}

// Deleted text goes back byte for byte: NUL bytes and a byte 13 inside a
// line are text, not the end of the text or a line break.
TEST(Undo, DeletedBytesComeBackWhole) {
    TestEditor t;
    const std::string text = std::string("|a\0b\rc", 6) + "\nnext\n";
    t.set_text(text);
    t.type("^K ^_");
    EXPECT_EQ(t.text(), std::string("a\0b\rc\nnext\n", 11));
    EXPECT_EQ(curbp()->header_line->next->used, 5);
}

TEST(Undo, SwitchingUndoOffAndOnStartsEmpty) {
    TestEditor t;
    t.set_text("|x\n");
    t.type("abc");
    ASSERT_GT(curbp()->undo_count, 0);
    set_undoflag(false);
    EXPECT_EQ(curbp()->undo_list, nullptr);
    t.type("de");
    EXPECT_EQ(curbp()->undo_count, 0);
    set_undoflag(true);
    EXPECT_EQ(curbp()->undo_count, 0);
    EXPECT_EQ(curbp()->undo_list, nullptr);
    t.type("^_");
    EXPECT_EQ(t.text_with_point(), "abcde|x\n");
}

// Each count the list reaches is on the mode line once the screen is
// brought up to date.
TEST(Undo, CountShownOnTheModeLine) {
    TestEditor t;
    t.set_text("|\n");
    ed->display.dispundo = true;
    const int mode_row = t.terminal().rows() - 2;
    const struct {
        const char* keys;
        const char* shown;
    } steps[] = {{"ab", "{2} "}, {"^A", "{3} "}, {"^D", "{4} "}, {"^_", "{3} "}, {"M-^U", "{0} "}};
    for (const auto& s : steps) {
        t.type(s.keys);
        update(false);
        EXPECT_NE(t.terminal().row_text(mode_row).find(s.shown), std::string::npos)
            << s.keys << ": " << t.terminal().row_text(mode_row);
    }
}

// The lines a file brings in are one entry: undo takes them out, and the
// entries older than the insertion, whose line numbers are below the new
// lines, still take back what they recorded.
TEST(Undo, InsertedFileTakenOutAndOlderEntriesStillApply) {
    TempDir dir;
    write_bytes(dir.file("ins"), "new 1\nnew 2\n");
    TestEditor t;
    t.set_text("one\ntwo\n|three\n");
    t.type("X ^P ^A");
    t.type("^X^I " + dir.file("ins") + " RET");
    EXPECT_EQ(t.text(), "one\nnew 1\nnew 2\ntwo\nXthree\n");
    t.type("^_");
    EXPECT_EQ(t.text(), "one\ntwo\nXthree\n");
    t.type("^_ ^_");
    EXPECT_EQ(t.text_with_point(), "one\ntwo\n|three\n");
}

// Random editing on random text, then as many undos as commands typed:
// the text and the point are those before the first command.
std::string random_text(std::mt19937& rng) {
    static const char* const words[] = {"alpha", "be", "c", "delta", "echo", "fox", "\t", "  "};
    std::string text;
    int lines = std::uniform_int_distribution<int>(1, 6)(rng);
    for (int l = 0; l < lines; ++l) {
        int n = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int w = 0; w < n; ++w) {
            if (w > 0) text += ' ';
            text += words[std::uniform_int_distribution<int>(0, 7)(rng)];
        }
        text += '\n';
    }
    return text;
}

std::vector<std::string> random_commands(std::mt19937& rng) {
    static const char* const commands[] = {
        "RET",   "^D",     "^H",     "^K",     "^Y",     "^T",        "^O",         "^I",     "^C",
        "^J",    "^F",     "^B",     "^N",     "^P",     "^A",        "^E",         "M-<",    "M->",
        "M-.",   "^W",     "M-W",    "^X^U",   "^X^L",   "^U 3 ^D",   "^U 2 ^K",    "^X^O",   "^X^T",
        "^U 4 ^H", "^U 3 ^T", "^X^X", "^U 2 RET", "^U 3 ^F", "^U 2 ^Y",
        "SPC",   "M-F",    "M-B",    "M-U",    "M-L",    "M-C",       "M-D",        "M-^H",   "M-Q",
        "M-^W",  "^U 2 M-D", "^U 2 M-^H", "^U 2 M-C", "^U 0 M-D", "^U 2 M-^W",
    };
    constexpr int kCommands = sizeof commands / sizeof commands[0];
    std::vector<std::string> out;
    int n = std::uniform_int_distribution<int>(1, 25)(rng);
    for (int i = 0; i < n; ++i) {
        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
            std::string word;
            int len = std::uniform_int_distribution<int>(1, 4)(rng);
            for (int k = 0; k < len; ++k) word += static_cast<char>('p' + std::uniform_int_distribution<int>(0, 5)(rng));
            out.push_back(word);
        } else {
            out.push_back(commands[std::uniform_int_distribution<int>(0, kCommands - 1)(rng)]);
        }
    }
    return out;
}

TEST(UndoRoundTrip, RandomEditsTakenBackGiveTheOriginal) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        TestEditor t;
        std::string text = random_text(rng);
        // The point on a random character of the text (the marker goes in
        // front of it), or at the end of the buffer.
        size_t at = std::uniform_int_distribution<size_t>(0, text.size())(rng);
        std::string marked = text.substr(0, at) + "|" + text.substr(at);
        t.set_text(marked);
        // A short fill column, so that filling and wrapping break lines.
        ed->edit.fillcol = 12;
        if (seed % 2 == 1) curbp()->modes |= Mode::wrap;
        const std::string before = t.text_with_point();
        std::vector<std::string> commands = random_commands(rng);
        std::string keys;
        for (const std::string& c : commands) keys += c + " ";
        t.type(keys);
        std::string undos;
        // One more for the boundary the first command left.
        for (size_t i = 0; i <= commands.size(); ++i) undos += "^_ ";
        t.type(undos);
        ASSERT_EQ(t.text_with_point(), before) << "seed " << seed << ", text \"" << marked << "\", keys: " << keys;
        EXPECT_EQ(curbp()->undo_count, 0) << "seed " << seed;
    }
}

}  // namespace
