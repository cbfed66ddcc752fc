// Variables: the environment variables read and set through their table,
// user variables in their frames, name resolution, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "core/bindings.h"
#include "core/editor.h"
#include "edit/motion.h"
#include "edit/word_chars.h"
#include "macro/command_line.h"
#include "macro/variables.h"
#include "search/pattern.h"
#include "term/key_queue.h"
#include "term/memory.h"
#include "command_line_args.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/kill_ring.h"
#include "text/line.h"
#include "window/screen.h"
#include "window/window.h"
#include "window/window_commands.h"

namespace {

// Takes the name without its "$", unlike set_env. Returning a std::string makes the comparisons go
// by content and keeps the value apart from later reads.
std::string env(const char* name) { return get_environment_variable(name); }

// Takes the name with its "$", since find_variable picks the kind of variable from that first
// character. A wrong kind is reported but does not stop the test, so the status of the assignment
// still comes back to the caller.
int set_env(const char* name, const char* value) {
    VariableRef ref = find_variable(name, VariableScope::lookup);
    EXPECT_EQ(ref.kind, VariableKind::environment) << name;
    return set_variable(ref, value);
}

// Empties the flags of the windows so that a hint found afterwards comes from the setting under
// test and not from preparing the text.
void clear_window_hints() {
    for_each_window([](Window* wp) { wp->flags = 0; });
}

// Looks at the current window alone and wants all the bits asked for: hinted(Hint::mode |
// Hint::hard) fails if one of the two is missing. For the same reason a negated call should name a
// single bit, or it passes when just one is absent.
bool hinted(uint8_t hints) { return (curwp()->flags & hints) == hints; }

// The default of every variable that has one, as a fresh editor reads it.
TEST(EnvironmentVariables, Defaults) {
    // Nothing is loaded or set before the reads, so names that depend on state answer for an
    // untouched editor: one window, the buffer "main", no file name, and "ERROR" for $region.
    TestEditor t;
    const struct {
        const char* name;
        const char* value;
    } defaults[] = {
        {"abbell", "FALSE"},  {"abcap", "FALSE"},     {"abquick", "FALSE"},   {"acount", "256"},
        {"asave", "256"},     {"cbufname", "main"},   {"cfname", ""},         {"cmdhook", "nop"},
        {"curwidth", "80"},   {"curwind", "1"},       {"debug", "FALSE"},     {"deskcolor", "BLACK"},
        {"diagflag", "FALSE"}, {"discmd", "TRUE"},    {"disinp", "TRUE"},     {"disphigh", "FALSE"},
        {"dispundo", "FALSE"}, {"fillcol", "72"},     {"flicker", "TRUE"},    {"fmtlead", ""},
        {"gflags", "1"},      {"gmode", "0"},         {"hardtab", "8"},       {"hilight", "10"},
        {"hjump", "1"},       {"hscrlbar", "TRUE"},   {"hscroll", "TRUE"},    {"isterm", "^["},
        {"kill", ""},         {"language", "english"}, {"lterm", ""},         {"match", ""},
        {"mmove", "1"},       {"modeflag", "TRUE"},   {"msflag", "TRUE"},     {"newscreen", "FALSE"},
        {"numwind", "1"},     {"orgcol", "0"},        {"orgrow", "0"},        {"os", "UNIX"},
        {"overlap", "2"},     {"pagelen", "24"},      {"palette", ""},        {"paralead", " \t"},
        {"pending", "FALSE"}, {"popflag", "TRUE"},    {"popwait", "TRUE"},    {"posflag", "FALSE"},
        {"progname", "Pondwright"}, {"ram", "0"},     {"region", "ERROR"},    {"replace", ""},
        {"rval", "0"},        {"scrname", "MAIN"},    {"search", ""},         {"searchpnt", "0"},
        {"seed", "1"},        {"softtab", "0"},       {"sres", ""},           {"ssave", "TRUE"},
        {"sscroll", "FALSE"}, {"status", "TRUE"},     {"sterm", "^["},        {"timeflag", "FALSE"},
        {"tpause", "10"},     {"undoflag", "TRUE"},   {"version", "4.00"},    {"vscrlbar", "TRUE"},
        {"wchars", ""},       {"wraphook", "wrap-word"}, {"yankflag", "FALSE"},
    };
    // An EXPECT and not an ASSERT, so one run reports all the defaults that differ, each with its
    // name.
    for (const auto& d : defaults) EXPECT_EQ(env(d.name), d.value) << "$" << d.name;
}

// One row per setting rule: the text assigned, the status, what reading
// gives afterwards, and the editor state it must have reached.
struct SetRow {
    // One string serves both directions: set_env needs the "$", and the test body and the test
    // names step over it with name + 1.
    const char* name;  // with its "$"
    // Just a pointer, so the text must live until the test runs. Literals do, and so do the
    // constants at namespace scope that the long rows use.
    const char* value;
    int status;
    // This is the value after conversion, not an echo of the one assigned: "Tx" reads back as
    // "TRUE", and a refused text leaves the earlier value to be read.
    const char* reads;
    // A plain function pointer, so the lambdas in the tables can capture nothing and reach the
    // editor through ed. It is called while the TestEditor of the test body is still alive.
    bool (*holds)();
};

// GoogleTest prints a failing parameter with this operator. It has to be in the same namespace as
// SetRow to be found, otherwise the report would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SetRow& r) { return os << r.name << " <- \"" << r.value << '"'; }

// Carries nothing but the parameter. The editor is made in the test body, so no row can see what
// an earlier row has set.
class SetEnvironment : public testing::TestWithParam<SetRow> {};

// The order matters: text and starting state first, then the hints are cleared, then the one
// assignment, and after it the two views of the result. The text is compared as the getter gives
// it, and holds() looks at the field behind it, so a getter and setter that agree on a wrong place
// still fail.
TEST_P(SetEnvironment, ReadsBackAndReachesItsSetting) {
    const SetRow& r = GetParam();
    TestEditor t;
    // The point stands on "three", and its five characters are what the $lwidth row expects to
    // read.
    t.set_text("one two\n|three\nfour\n");
    // The $hscroll row checks that turning scrolling off brings this back to 0. Starting from 0
    // would let that row pass without the reset.
    ed->display.extended_shift = 5;
    // Has to stay directly before the assignment: rows with !hinted(...) would fail on a hint left
    // by set_text, and rows with hinted(...) could pass because of one.
    clear_window_hints();
    EXPECT_EQ(set_env(r.name, r.value), r.status);
    // The read comes before holds(), so the rows that compare last_message also depend on reading
    // a variable without writing a new message.
    EXPECT_EQ(env(r.name + 1), r.reads);
    EXPECT_TRUE(r.holds()) << "the setting itself";
}

// These sit on the edges of the limits: 127 characters is the longest ordinary value taken and 128
// the first refused, while 49 is too long for $palette and 256 for $cfname. They are named objects
// because a row keeps the c_str() pointer, which would dangle if it came from a temporary string.
const std::string k127(127, 'x');
const std::string k128(128, 'x');
const std::string k49(49, 'p');
const std::string k256(256, 'f');

// Assignments that go in after plain conversion, with no range applied: $fillcol takes " -12abc"
// as -12, and "0x10" as 0 because the number ends at the x. The row index leads each test name so
// that two rows for $fillcol stay distinct, and the "$" is dropped because GoogleTest allows just
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Stored, SetEnvironment,
    testing::Values(
        SetRow{"$abbell", "TRUE", TRUE, "TRUE", [] { return ed->variables.abbell; }},
        SetRow{"$abcap", "Tx", TRUE, "TRUE", [] { return ed->variables.abcap; }},
        SetRow{"$abquick", "1", TRUE, "TRUE", [] { return ed->variables.abquick; }},
        SetRow{"$acount", "12", TRUE, "12", [] { return ed->core.acount == 12; }},
        SetRow{"$asave", "300", TRUE, "300", [] { return ed->core.asave == 300; }},
        SetRow{"$debug", "TRUE", TRUE, "TRUE", [] { return ed->variables.debug; }},
        SetRow{"$diagflag", "TRUE", TRUE, "TRUE", [] { return ed->variables.diagflag; }},
        SetRow{"$discmd", "FALSE", TRUE, "FALSE", [] { return !ed->display.discmd; }},
        SetRow{"$disinp", "0", TRUE, "FALSE", [] { return !ed->input.disinp; }},
        SetRow{"$dispundo", "TRUE", TRUE, "TRUE", [] { return ed->display.dispundo; }},
        SetRow{"$fillcol", "0x10", TRUE, "0", [] { return ed->edit.fillcol == 0; }},
        SetRow{"$fillcol", " -12abc", TRUE, "-12", [] { return ed->edit.fillcol == -12; }},
        SetRow{"$flicker", "FALSE", TRUE, "FALSE", [] { return !ed->variables.flicker; }},
        SetRow{"$gflags", "3", TRUE, "3", [] { return ed->core.gflags == 3; }},
        SetRow{"$gmode", "64", TRUE, "64", [] { return ed->text.gmode == 64; }},
        SetRow{"$hscrlbar", "F", TRUE, "FALSE", [] { return !ed->variables.hscrlbar; }},
        SetRow{"$lastkey", "321", TRUE, "321", [] { return ed->input.lastkey == 321; }},
        SetRow{"$msflag", "0", TRUE, "FALSE", [] { return !ed->variables.msflag; }},
        SetRow{"$newscreen", "TRUE", TRUE, "TRUE", [] { return ed->files.newscreen; }},
        SetRow{"$overlap", "5", TRUE, "5", [] { return ed->motion.overlap == 5; }},
        SetRow{"$popflag", "FALSE", TRUE, "FALSE", [] { return !ed->display.popflag; }},
        SetRow{"$popwait", "FALSE", TRUE, "FALSE", [] { return !ed->display.popwait; }},
        SetRow{"$ssave", "FALSE", TRUE, "FALSE", [] { return !ed->files.ssave; }},
        SetRow{"$sscroll", "TRUE", TRUE, "TRUE", [] { return ed->display.sscroll; }},
        SetRow{"$status", "FALSE", TRUE, "FALSE", [] { return ed->command_line.status == FALSE; }},
        SetRow{"$tpause", "3", TRUE, "3", [] { return term().fence_pause == 3; }},
        SetRow{"$vscrlbar", "FALSE", TRUE, "FALSE", [] { return !ed->variables.vscrlbar; }},
        SetRow{"$xpos", "7", TRUE, "7", [] { return ed->input.xpos == 7; }},
        SetRow{"$yankflag", "TRUE", TRUE, "TRUE", [] { return ed->kill.yankflag; }},
        SetRow{"$ypos", "9", TRUE, "9", [] { return ed->input.ypos == 9; }},
        SetRow{"$rval", "result", TRUE, "result", [] { return std::strcmp(ed->variables.rval, "result") == 0; }},
        SetRow{"$fmtlead", ">#", TRUE, ">#", [] { return std::strcmp(ed->motion.fmtlead, ">#") == 0; }},
        SetRow{"$paralead", "-", TRUE, "-", [] { return std::strcmp(ed->motion.paralead, "-") == 0; }},
        SetRow{"$lterm", "\r\n", TRUE, "\r\n", [] { return std::strcmp(ed->files.lterm, "\r\n") == 0; }},
        SetRow{"$lastmesg", "said", TRUE, "said",
               [] { return std::strcmp(ed->display.last_message, "said") == 0 && ed->display.last_message_length == 4; }}),
    [](const testing::TestParamInfo<SetRow>& info) { return std::to_string(info.index) + "_" + (info.param.name + 1); });

// Values out of range still report TRUE, and the rule differs by variable. $hjump and $mmove go to
// the nearest end: 500 becomes 79, one less than the 80 columns, and 9 becomes 2. $searchpnt falls
// back to 0 from either side, $hilight above 16 becomes 255, and a negative $hardtab reads 8
// without a redraw hint. $seed drops its sign, and INT_MIN, which has no positive counterpart in
// 32 bits, becomes 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Clamped, SetEnvironment,
    testing::Values(
        SetRow{"$hardtab", "4", TRUE, "4", [] { return ed->edit.hardtab == 4 && hinted(Hint::hard); }},
        SetRow{"$hardtab", "0", TRUE, "0", [] { return ed->edit.hardtab == 0; }},
        SetRow{"$hardtab", "-4", TRUE, "8", [] { return ed->edit.hardtab == 8 && !hinted(Hint::hard); }},
        SetRow{"$hilight", "16", TRUE, "16", [] { return ed->display.hilight == 16; }},
        SetRow{"$hilight", "17", TRUE, "255", [] { return ed->display.hilight == 255; }},
        SetRow{"$hjump", "0", TRUE, "1", [] { return ed->display.hjump == 1; }},
        SetRow{"$hjump", "5", TRUE, "5", [] { return ed->display.hjump == 5; }},
        SetRow{"$hjump", "500", TRUE, "79", [] { return ed->display.hjump == 79; }},
        SetRow{"$mmove", "9", TRUE, "2", [] { return ed->variables.mmove == 2; }},
        SetRow{"$mmove", "-1", TRUE, "0", [] { return ed->variables.mmove == 0; }},
        SetRow{"$searchpnt", "2", TRUE, "2", [] { return ed->search.searchpnt == 2; }},
        SetRow{"$searchpnt", "3", TRUE, "0", [] { return ed->search.searchpnt == 0; }},
        SetRow{"$searchpnt", "-1", TRUE, "0", [] { return ed->search.searchpnt == 0; }},
        SetRow{"$seed", "-7", TRUE, "7", [] { return ed->files.seed == 7; }},
        SetRow{"$seed", "-2147483648", TRUE, "2147483647", [] { return ed->files.seed == 2147483647; }},
        SetRow{"$softtab", "4", TRUE, "4", [] { return ed->edit.softtab == 4 && hinted(Hint::hard); }},
        SetRow{"$fcol", "-5", TRUE, "0", [] { return curwp()->pos.first_col == 0 && hinted(Hint::mode | Hint::hard); }},
        SetRow{"$fcol", "6", TRUE, "6", [] { return curwp()->pos.first_col == 6; }}),
    [](const testing::TestParamInfo<SetRow>& info) { return std::to_string(info.index) + "_" + (info.param.name + 1); });

// A setting that shows on the screen must also ask for the redraw: Hint::mode where the mode line
// is enough, Hint::hard for more. Assigning $disphigh the value it already has raises no hard
// hint. Colour names match in either case and read back in capitals, so "lblue" is stored as 12
// and reads "LBLUE"; an unknown colour returns FALSE and leaves the old one.
INSTANTIATE_TEST_SUITE_P(
    Redrawn, SetEnvironment,
    testing::Values(
        SetRow{"$disphigh", "TRUE", TRUE, "TRUE", [] { return ed->display.disphigh && hinted(Hint::hard); }},
        SetRow{"$disphigh", "FALSE", TRUE, "FALSE", [] { return !ed->display.disphigh && !hinted(Hint::hard); }},
        SetRow{"$modeflag", "FALSE", TRUE, "FALSE", [] { return !ed->windows.modeflag && hinted(Hint::hard); }},
        SetRow{"$posflag", "TRUE", TRUE, "TRUE", [] { return ed->display.posflag && hinted(Hint::mode); }},
        SetRow{"$timeflag", "TRUE", TRUE, "TRUE", [] { return ed->display.timeflag && hinted(Hint::mode); }},
        SetRow{"$hscroll", "FALSE", TRUE, "FALSE", [] { return !ed->display.hscroll && ed->display.extended_shift == 0; }},
        SetRow{"$deskcolor", "lblue", TRUE, "LBLUE", [] { return ed->windows.deskcolor == 12; }},
        SetRow{"$deskcolor", "GRAY", TRUE, "GRAY", [] { return ed->windows.deskcolor == 8; }},
        SetRow{"$deskcolor", "PURPLE", FALSE, "BLACK", [] { return ed->windows.deskcolor == 0; }}),
    [](const testing::TestParamInfo<SetRow>& info) { return std::to_string(info.index) + "_" + (info.param.name + 1); });

// Keys are stored as codes and spelled again when read, so "^M" becomes Key::control | 'M' and
// comes back as "^M". Hooks are stored as bindings, which is why these rows compare function
// pointers and not names. An empty name is a valid setting that leaves the hook bound to nothing.
INSTANTIATE_TEST_SUITE_P(
    KeysAndHooks, SetEnvironment,
    testing::Values(
        SetRow{"$isterm", "^M", TRUE, "^M", [] { return ed->search.isterm == (Key::control | 'M'); }},
        SetRow{"$sterm", "M-A", TRUE, "M-A", [] { return ed->search.sterm == (Key::meta | 'A'); }},
        SetRow{"$bufhook", "forward-character", TRUE, "forward-character",
               [] { return ed->bindings.bufhook.command == forward_character; }},
        SetRow{"$cmdhook", "", TRUE, "", [] { return ed->bindings.cmdhook.kind == BindKind::none; }},
        SetRow{"$exbhook", "end-of-line", TRUE, "end-of-line", [] { return ed->bindings.exbhook.command == end_of_line; }},
        SetRow{"$exithook", "end-of-line", TRUE, "end-of-line",
               [] { return ed->bindings.exithook.command == end_of_line; }},
        SetRow{"$readhook", "end-of-line", TRUE, "end-of-line",
               [] { return ed->bindings.readhook.command == end_of_line; }},
        SetRow{"$writehook", "end-of-line", TRUE, "end-of-line",
               [] { return ed->bindings.writehook.command == end_of_line; }},
        SetRow{"$wraphook", "end-of-line", TRUE, "end-of-line",
               [] { return ed->bindings.wraphook.command == end_of_line; }},
        // A name that binds nothing says so; the hook keeps what it had and
        // the assignment still stands as done.
        SetRow{"$cmdhook", "no-such-command", TRUE, "nop",
               [] { return std::strcmp(ed->display.last_message, "[No such function]") == 0; }}),
    [](const testing::TestParamInfo<SetRow>& info) { return std::to_string(info.index) + "_" + (info.param.name + 1); });

// Reading-only variables ignore a setting and report it done.
INSTANTIATE_TEST_SUITE_P(
    ReadOnly, SetEnvironment,
    testing::Values(SetRow{"$kill", "x", TRUE, "", [] { return kill_slot_empty(ed->kill.slots[ed->kill.current]); }},
                    SetRow{"$language", "x", TRUE, "english", [] { return true; }},
                    SetRow{"$lwidth", "1", TRUE, "5", [] { return curwp()->pos.dot_line->used == 5; }},
                    SetRow{"$match", "x", TRUE, "", [] { return true; }},
                    SetRow{"$numwind", "3", TRUE, "1", [] { return window_count_on_screen() == 1; }},
                    SetRow{"$os", "x", TRUE, "UNIX", [] { return true; }},
                    SetRow{"$pending", "TRUE", TRUE, "FALSE", [] { return true; }},
                    SetRow{"$progname", "x", TRUE, "Pondwright", [] { return true; }},
                    SetRow{"$ram", "1", TRUE, "0", [] { return true; }},
                    SetRow{"$region", "x", TRUE, "ERROR", [] { return true; }},
                    SetRow{"$version", "5", TRUE, "4.00", [] { return true; }}),
    [](const testing::TestParamInfo<SetRow>& info) { return std::to_string(info.index) + "_" + (info.param.name + 1); });

// A text longer than its setting holds is refused whole, never cut.
INSTANTIATE_TEST_SUITE_P(
    TooLong, SetEnvironment,
    testing::Values(
        SetRow{"$fmtlead", k127.c_str(), TRUE, k127.c_str(), [] { return std::strlen(ed->motion.fmtlead) == 127; }},
        SetRow{"$fmtlead", k128.c_str(), FALSE, "", [] {
            // The limit in the message is the length that the row before it stores whole. The
            // refusal leaves $fmtlead with its empty default, so no part of the long text gets in.
            return std::strcmp(ed->display.last_message, "%Value too long for $fmtlead: at most 127 characters") == 0;
        }},
        SetRow{"$lterm", k127.c_str(), TRUE, k127.c_str(), [] { return std::strlen(ed->files.lterm) == 127; }},
        SetRow{"$lterm", k128.c_str(), FALSE, "", [] { return ed->files.lterm[0] == '\0'; }},
        SetRow{"$paralead", k128.c_str(), FALSE, " \t", [] { return std::strcmp(ed->motion.paralead, " \t") == 0; }},
        SetRow{"$rval", k128.c_str(), FALSE, "0", [] { return true; }},
        SetRow{"$search", k128.c_str(), FALSE, "", [] { return ed->search.pattern[0] == '\0'; }},
        SetRow{"$replace", k128.c_str(), FALSE, "", [] { return ed->search.replacement[0] == '\0'; }},
        SetRow{"$wchars", k128.c_str(), FALSE, "", [] { return !ed->edit.word_chars.table_on; }},
        SetRow{"$palette", k49.c_str(), FALSE, "", [] { return ed->variables.palette[0] == '\0'; }},
        SetRow{"$cbufname", k128.c_str(), FALSE, "main", [] { return true; }},
        SetRow{"$cfname", k256.c_str(), FALSE, "", [] { return curbp()->file_name[0] == '\0'; }}),
    [](const testing::TestParamInfo<SetRow>& info) { return std::to_string(info.index) + "_" + (info.param.name + 1); });

// Every name of the table is found by the binary search, and only as
// written: the table's byte order and its case both count.
TEST(EnvironmentVariables, LookupFindsEveryNameExactly) {
    // The round trip runs from index to name and back, which shows that the search can reach every
    // slot, the first and the last included.
    TestEditor t;
    for (int i = 0; i < kEnvironmentVariables; ++i) {
        const char* name = environment_variable_name(i);
        EXPECT_EQ(environment_variable_index(name), i) << name;
        // The first name has no neighbour to compare with. Strictly less also rules out a name
        // entered twice, whose index the search could not give back for both slots. A new variable
        // therefore has to be added at its place in strcmp order, not at the end of the table.
        if (i > 0) {
            EXPECT_LT(std::strcmp(environment_variable_name(i - 1), name), 0) << name;
        }
        std::string dollar = std::string("$") + name;
        // The global scope may create a "%" variable, but a "$" name is just looked up in the
        // table.
        VariableRef ref = find_variable(dollar.c_str(), VariableScope::global);
        EXPECT_EQ(ref.kind, VariableKind::environment);
        EXPECT_EQ(ref.index, i);
    }
    // The near misses each try one mistake: "fillco" and "fillcols" catch a comparison that stops
    // at the shorter name, and "FILLCOL" one that ignores case. The empty name and "aaa" sort
    // before "abbell" and "zzz" after "ypos", so the search has to end properly when it runs off
    // either side.
    for (const char* unknown : {"FILLCOL", "fillco", "fillcols", "", "zzz", "aaa"}) {
        EXPECT_EQ(environment_variable_index(unknown), -1) << unknown;
        EXPECT_EQ(env(unknown), "ERROR") << unknown;
    }
    EXPECT_EQ(find_variable("$FILLCOL", VariableScope::global).kind, VariableKind::none);
    // Setting by name is the call that reports the failure. It quotes the name as given, with its
    // "$".
    EXPECT_EQ(set_variable_by_name("$nosuch", "1"), FALSE);
    EXPECT_EQ(t.last_message(), "%No such variable as '$nosuch'");
}

// The variables of the current buffer, its point and its line.
TEST(EnvironmentVariables, CurrentBufferAndPoint) {
    TestEditor t;
    t.set_text("ab|cd\nsecond line\n");
    EXPECT_EQ(env("curchar"), "99");
    EXPECT_EQ(env("curcol"), "2");
    EXPECT_EQ(env("curline"), "1");
    EXPECT_EQ(env("line"), "abcd");
    // The width counts the four characters of "abcd" without the line break.
    EXPECT_EQ(env("lwidth"), "4");

    // 13 splits the line and leaves the point before the break.
    EXPECT_EQ(set_env("$curchar", "13"), TRUE);
    // The c is gone: setting the character replaces the one at the point, and the new break stands
    // where it was.
    EXPECT_EQ(t.text_with_point(), "ab|\nd\nsecond line\n");
    EXPECT_EQ(env("curchar"), "13");
    // The point is at the end of a line here, so the character replaced is the break itself. The
    // two lines join again, and the A takes the place of the break.
    EXPECT_EQ(set_env("$curchar", "65"), TRUE);
    EXPECT_EQ(t.text_with_point(), "ab|Ad\nsecond line\n");
    // 300 does not fit a byte, and this editor is not in UTF-8 mode. The check has to come before
    // the old character is removed, or the refusal would already have cost the text one character.
    EXPECT_EQ(set_env("$curchar", "300"), FALSE);
    EXPECT_EQ(t.last_message(), "%No such character as 300");
    EXPECT_EQ(t.text_with_point(), "ab|Ad\nsecond line\n");

    // Going to a line puts the point at its start and does not carry over column 2.
    EXPECT_EQ(set_env("$curline", "2"), TRUE);
    EXPECT_EQ(t.text_with_point(), "abAd\n|second line\n");
    EXPECT_EQ(set_env("$curline", "0"), FALSE);
    EXPECT_EQ(t.last_message(), "%No such line as 0");
    EXPECT_EQ(set_env("$curcol", "3"), TRUE);
    EXPECT_EQ(t.text_with_point(), "abAd\nsec|ond line\n");
    // The line has 11 characters, so column 40 cannot be reached. The call fails but the point has
    // moved as far as it could, to the end of the line; a caller that needs the old position must
    // save it.
    EXPECT_EQ(set_env("$curcol", "40"), FALSE);
    EXPECT_EQ(t.text_with_point(), "abAd\nsecond line|\n");

    // Replaces the contents of the current line and keeps its break, so the line before it is
    // untouched.
    EXPECT_EQ(set_env("$line", "new text"), TRUE);
    EXPECT_EQ(t.text(), "abAd\nnew text\n");
}

TEST(EnvironmentVariables, CurrentBufferRecord) {
    TestEditor t;
    t.set_text("|x\n");
    Buffer* bp = curbp();
    // This bit is put in directly because the variable cannot set it. Both assignments below must
    // leave it as it is.
    bp->flags = BufferFlag::truncated;
    clear_window_hints();
    // Only the invisible and changed bits can be set; the changed bit shows
    // on the mode line.
    EXPECT_EQ(set_env("$cbflags", "15"), TRUE);
    EXPECT_EQ(bp->flags, BufferFlag::truncated | BufferFlag::invisible | BufferFlag::changed);
    EXPECT_TRUE(hinted(Hint::mode));
    // 7 is the truncated, invisible and changed bits together. The remaining 8 of the 15 assigned
    // was dropped.
    EXPECT_EQ(env("cbflags"), "7");
    // Zero clears the two bits that can be set and does not reach the third.
    EXPECT_EQ(set_env("$cbflags", "0"), TRUE);
    EXPECT_EQ(bp->flags, BufferFlag::truncated);

    // The flags assignment raised the same mode hint, so without clearing it again the check after
    // $cmode would prove nothing. The same holds for the buffer name further down.
    clear_window_hints();
    EXPECT_EQ(set_env("$cmode", "64"), TRUE);
    EXPECT_EQ(bp->modes, Mode::magic);
    EXPECT_TRUE(hinted(Hint::mode));
    EXPECT_EQ(env("cmode"), "64");

    clear_window_hints();
    EXPECT_EQ(set_env("$cbufname", "renamed"), TRUE);
    EXPECT_STREQ(bp->name, "renamed");
    EXPECT_TRUE(hinted(Hint::mode));
    EXPECT_EQ(set_env("$cfname", "/tmp/x.txt"), TRUE);
    EXPECT_STREQ(bp->file_name, "/tmp/x.txt");
    EXPECT_EQ(env("cfname"), "/tmp/x.txt");
    // A file name longer than an ordinary value reads back whole.
    std::string longest(255, 'f');
    // 255 characters is the longest file name accepted, one less than the length refused in the
    // table of long texts. Reading it whole needs more room than the 127 characters of an ordinary
    // value.
    EXPECT_EQ(set_env("$cfname", longest.c_str()), TRUE);
    EXPECT_EQ(env("cfname"), longest);
}

// After -r, no variable may change which file the editor reads or writes.
TEST(EnvironmentVariables, RestrictedModeRefusesFileNames) {
    TestEditor t;
    // Written straight into the buffer, so the name to be kept does not depend on the setter being
    // tested.
    std::strcpy(curbp()->file_name, "kept.txt");
    ed->core.restricted = true;
    EXPECT_EQ(set_env("$cfname", "/etc/passwd"), FALSE);
    EXPECT_EQ(t.last_message(), "[That command is RESTRICTED]");
    EXPECT_STREQ(curbp()->file_name, "kept.txt");
    // The refusal has to cover setting by name as well as through a resolved reference, or one of
    // the two would be a way round the restriction.
    EXPECT_EQ(set_variable_by_name("$cfname", "other"), FALSE);
    EXPECT_STREQ(curbp()->file_name, "kept.txt");
    // Settings that name no file still change.
    EXPECT_EQ(set_env("$fillcol", "30"), TRUE);
    EXPECT_EQ(ed->edit.fillcol, 30);
}

TEST(EnvironmentVariables, WindowsAndScreen) {
    TestEditor t;
    t.set_text("1\n2\n3\n4\n5\n6\n7\n|8\n9\n");
    EXPECT_EQ(env("cwline"), "8");
    EXPECT_EQ(set_env("$cwline", "3"), TRUE);
    EXPECT_EQ(env("curline"), "3");
    EXPECT_EQ(env("cwline"), "3");

    // Must succeed before the rest means anything, since the later checks need a second window.
    // The upper window stays current after the split, so $curwind still reads 1.
    ASSERT_EQ(split_current_window(false, 1), TRUE);
    EXPECT_EQ(env("numwind"), "2");
    EXPECT_EQ(env("curwind"), "1");
    EXPECT_EQ(set_env("$curwind", "2"), TRUE);
    EXPECT_EQ(curwp(), first_window()->next);
    EXPECT_EQ(env("curwind"), "2");
    // Windows are numbered from 1 and there are two of them. A number past the end leaves the
    // current window as it was.
    EXPECT_EQ(set_env("$curwind", "5"), FALSE);
    EXPECT_EQ(t.last_message(), "Window number out of range");
    EXPECT_EQ(env("curwind"), "2");

    EXPECT_EQ(set_env("$wline", "5"), TRUE);
    EXPECT_EQ(curwp()->rows, 5);
    EXPECT_EQ(env("wline"), "5");

    EXPECT_EQ(set_env("$pagelen", "20"), TRUE);
    // last_row counts from 0, so a page of 20 rows ends at row 19.
    EXPECT_EQ(term().last_row, 19);
    EXPECT_EQ(env("pagelen"), "20");
    EXPECT_EQ(set_env("$pagelen", "2"), FALSE);
    EXPECT_EQ(set_env("$curwidth", "60"), TRUE);
    EXPECT_EQ(term().cols, 60);
    EXPECT_EQ(set_env("$orgrow", "2"), TRUE);
    EXPECT_EQ(env("orgrow"), "2");
    EXPECT_EQ(set_env("$orgcol", "5"), TRUE);
    EXPECT_EQ(env("orgcol"), "5");
    // A column beyond the screen is refused and the origin set just before stays at 5; it is not
    // moved to the nearest column that fits.
    EXPECT_EQ(set_env("$orgcol", "500"), FALSE);
    EXPECT_EQ(env("orgcol"), "5");
}

TEST(EnvironmentVariables, ScreenByName) {
    TestEditor t;
    // Creating a screen does not switch to it, as the next read still gives "MAIN". Setting
    // $scrname switches between screens that exist and does not create one, so "THIRD" fails and
    // "SECOND" stays current.
    ASSERT_NE(create_screen("SECOND", curbp()), nullptr);
    EXPECT_EQ(env("scrname"), "MAIN");
    EXPECT_EQ(set_env("$scrname", "SECOND"), TRUE);
    EXPECT_EQ(env("scrname"), "SECOND");
    EXPECT_EQ(set_env("$scrname", "THIRD"), FALSE);
    EXPECT_EQ(t.last_message(), "%No such screen as 'THIRD'");
    EXPECT_EQ(env("scrname"), "SECOND");
}

TEST(EnvironmentVariables, KillRegionAndMatch) {
    TestEditor t;
    t.set_text("|hello world\n");
    kill_new();
    for (char c : std::string("killed")) kill_insert(0, c);
    EXPECT_EQ(env("kill"), "killed");
    // Starts a new kill, so the 200 characters do not join the six of "killed".
    kill_new();
    for (int i = 0; i < 200; ++i) kill_insert(0, 'a' + i % 26);
    // Reading cuts a long kill to 127 characters. The kill ring itself is not what is measured
    // here.
    EXPECT_EQ(env("kill").size(), 127u);

    // The mark goes at the start of the line and the point then moves five characters, so the
    // region is "hello" without the space after it. Mark and move must both succeed, or $region
    // would have nothing right to give.
    ASSERT_EQ(set_mark(false, 1), TRUE);
    ASSERT_EQ(forward_character(true, 5), TRUE);
    EXPECT_EQ(env("region"), "hello");

    EXPECT_EQ(set_env("$search", "wor"), TRUE);
    EXPECT_STREQ(ed->search.pattern, "wor");
    // The skip tables were made again for the new text: the search finds it.
    ASSERT_EQ(scan_for_match(search_pattern(Direction::forward), Direction::forward, true, 1), TRUE);
    // A forward search leaves the point after what it found: "wor" begins at column 6, so the
    // point is at column 9.
    EXPECT_EQ(t.text_with_point(), "hello wor|ld\n");
    EXPECT_EQ(env("match"), "wor");
    EXPECT_EQ(env("search"), "wor");

    EXPECT_EQ(set_env("$replace", "with"), TRUE);
    EXPECT_STREQ(ed->search.replacement, "with");
    EXPECT_EQ(env("replace"), "with");
}

// A hook reads as what it runs: a command's name, or a procedure's buffer
// name with its brackets.
TEST(EnvironmentVariables, HookRunningAProcedure) {
    TestEditor t;
    // The buffer has to exist before the hook is set. Its name carries the brackets, while the
    // assignment below gives the bare "proc" and must still find it.
    Buffer* proc = find_buffer("[proc]", true, BufferFlag::invisible);
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(set_env("$bufhook", "proc"), TRUE);
    EXPECT_EQ(ed->bindings.bufhook.procedure, proc);
    EXPECT_EQ(env("bufhook"), "[proc]");
}

TEST(EnvironmentVariables, WordCharacters) {
    TestEditor t;
    EXPECT_EQ(set_env("$wchars", "cab"), TRUE);
    EXPECT_TRUE(is_word_char('a'));
    EXPECT_FALSE(is_word_char('d'));
    // The characters are read back in order of their codes and not as typed, so "cab" gives "abc".
    EXPECT_EQ(env("wchars"), "abc");
    // An empty value does not mean that no character belongs to a word. It turns the custom set
    // off, and d counts as a word character again by the built-in rule.
    EXPECT_EQ(set_env("$wchars", ""), TRUE);
    EXPECT_TRUE(is_word_char('d'));
    EXPECT_EQ(env("wchars"), "");
}

TEST(EnvironmentVariables, UndoflagDiscardsTheHistoryOnAChange) {
    TestEditor t;
    t.set_text("|\n");
    // One insertion gives the undo list something to lose; with an empty list the checks below
    // would pass whatever the setter did.
    ASSERT_EQ(linsert(1, 'x'), TRUE);
    ASSERT_NE(curbp()->undo_list, nullptr);
    // The flag is TRUE from the start, so this assignment changes nothing and the history must
    // survive it. Turning the flag off is the change that discards the list.
    EXPECT_EQ(set_env("$undoflag", "TRUE"), TRUE);
    EXPECT_NE(curbp()->undo_list, nullptr);
    EXPECT_EQ(set_env("$undoflag", "FALSE"), TRUE);
    EXPECT_EQ(curbp()->undo_list, nullptr);
    EXPECT_FALSE(ed->undo.undoflag);
    EXPECT_EQ(env("undoflag"), "FALSE");
}

// Reading $target remembers the command flags; setting it gives them to the
// command running, so the next vertical motion keeps the goal.
TEST(EnvironmentVariables, TargetKeepsTheGoal) {
    TestEditor t;
    ed->motion.goal_column = 4;
    // Stands for a vertical motion as the command before, and has to be in place when $target is
    // read, because that read is what saves the flags.
    ed->core.last_command_flags = CommandFlag::line_motion;
    EXPECT_EQ(env("target"), "4");
    // Both flag fields are cleared after the read, so the line_motion bit checked at the end can
    // have come just from the saved copy.
    ed->core.last_command_flags = 0;
    ed->core.this_command_flags = 0;
    EXPECT_EQ(set_env("$target", "9"), TRUE);
    EXPECT_EQ(ed->motion.goal_column, 9);
    EXPECT_EQ(ed->core.this_command_flags, CommandFlag::line_motion);
}

TEST(EnvironmentVariables, TerminalAndTime) {
    TestEditor t;
    queue_key('a');
    EXPECT_EQ(env("pending"), "TRUE");
    // Takes out the one key queued, after which nothing is pending.
    key_queue_take();
    EXPECT_EQ(env("pending"), "FALSE");

    // This terminal has no resolutions to choose from.
    EXPECT_EQ(set_env("$sres", "VGA"), FALSE);
    EXPECT_EQ(env("sres"), "");

    // The text need not make sense as a palette: it is stored and read back as given.
    EXPECT_EQ(set_env("$palette", "KEYMAP FN1 xyz"), TRUE);
    EXPECT_EQ(env("palette"), "KEYMAP FN1 xyz");

    // The form is that of ctime, such as "Thu Jan  1 00:00:00 1970", where a day below 10 is
    // padded with a space. regex_match has to cover the whole text, so a line break left at the
    // end would fail.
    EXPECT_TRUE(std::regex_match(env("time"), std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}")))
        << env("time");
}

// User variables.

TEST(UserVariables, SetCreatesAGlobalAndReadsBack) {
    TestEditor t;
    // A read of an unknown name gives "ERROR" and makes no variable. Resolving it in the global
    // scope, on the next line, is what makes one.
    EXPECT_EQ(get_user_variable("x"), std::string("ERROR"));
    VariableRef ref = find_variable("%x", VariableScope::global);
    ASSERT_EQ(ref.kind, VariableKind::user);
    EXPECT_EQ(ref.frame, &ed->variables.global);
    // Made, but with no value yet.
    EXPECT_EQ(get_user_variable("x"), std::string("ERROR"));
    EXPECT_EQ(set_variable(ref, "hello"), TRUE);
    EXPECT_EQ(get_user_variable("x"), std::string("hello"));
    // A second resolve must give the same slot, otherwise a value set through the first reference
    // would be hidden by an empty copy.
    EXPECT_EQ(find_variable("%x", VariableScope::global).index, ref.index) << "found again, not made twice";
    EXPECT_EQ(find_variable("%y", VariableScope::lookup).kind, VariableKind::none);
    // "ERROR" is stored, and reported as a failure.
    EXPECT_EQ(set_variable(ref, "ERROR"), FALSE);
    // The status cannot tell whether "ERROR" was stored, as it is FALSE either way, so the value
    // has to be read to see it.
    EXPECT_EQ(get_user_variable("x"), std::string("ERROR"));
    EXPECT_EQ(set_variable_by_name("%made", "1"), TRUE);
    EXPECT_EQ(get_user_variable("made"), std::string("1"));
}

TEST(UserVariables, FramesAndScopes) {
    TestEditor t;
    ASSERT_EQ(set_variable_by_name("%shared", "global"), TRUE);
    // Enters a procedure with room for two locals. The frame becomes the current one, which both
    // the local scope and plain reads start from.
    VariableFrame* frame = push_variable_frame(2, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ed->variables.current_frame, frame);

    // Set finds the global from inside the procedure.
    EXPECT_EQ(set_variable_by_name("%shared", "changed"), TRUE);
    EXPECT_EQ(get_user_variable("shared"), std::string("changed"));
    // The global scope goes straight to the global frame, whatever frame is current.
    EXPECT_EQ(find_variable("%shared", VariableScope::global).frame, &ed->variables.global);

    // A local of the same name hides it, and set then changes the local.
    VariableRef local = find_variable("%shared", VariableScope::local);
    // The local scope did not settle for the global of the same name but made a new entry in the
    // current frame. Using the lookup scope here would have returned the global.
    ASSERT_EQ(local.kind, VariableKind::user);
    EXPECT_EQ(local.frame, frame);
    ASSERT_EQ(set_variable(local, "local"), TRUE);
    EXPECT_EQ(set_variable_by_name("%shared", "set inside"), TRUE);
    EXPECT_EQ(get_user_variable("shared"), std::string("set inside"));

    // A new variable set inside a procedure is a global.
    EXPECT_EQ(set_variable_by_name("%fresh", "1"), TRUE);
    // Setting by name looks through the frames first and, finding nothing, makes the variable in
    // the global frame. A procedure that wants a local has to declare it before the first set.
    EXPECT_EQ(find_variable("%fresh", VariableScope::lookup).frame, &ed->variables.global);

    // The frame holds what it was sized for, then no more.
    EXPECT_EQ(find_variable("%second", VariableScope::local).frame, frame);
    // %shared and %second have used both places. A full frame answers with kind none and does not
    // overflow into the global frame.
    EXPECT_EQ(find_variable("%third", VariableScope::local).kind, VariableKind::none);

    pop_variable_frame();
    EXPECT_EQ(ed->variables.current_frame, &ed->variables.global);
    // The global comes into view again with the value it had before the local hid it, so the two
    // sets made in between did not reach it. %second went with its frame.
    EXPECT_EQ(get_user_variable("shared"), std::string("changed"));
    EXPECT_EQ(get_user_variable("second"), std::string("ERROR"));
    pop_variable_frame();  // the global frame stays
    EXPECT_EQ(ed->variables.current_frame, &ed->variables.global);
    EXPECT_EQ(get_user_variable("fresh"), std::string("1"));
}

// At top level the innermost frame is the global one.
TEST(UserVariables, LocalAtTopLevelIsGlobal) {
    TestEditor t;
    EXPECT_EQ(find_variable("%top", VariableScope::local).frame, &ed->variables.global);
}

// Procedures nest: reading searches from the innermost frame outwards, the
// local scope only the innermost.
TEST(UserVariables, NestedFrames) {
    TestEditor t;
    push_variable_frame(1, nullptr);
    ASSERT_EQ(set_variable(find_variable("%outer", VariableScope::local), "o"), TRUE);
    push_variable_frame(1, nullptr);
    EXPECT_EQ(get_user_variable("outer"), std::string("o"));
    // next leads from the inner frame to the one that was current before it, and the search
    // follows that link outwards. The reference names the frame where the variable was found, so
    // setting through it would change the caller's variable.
    EXPECT_EQ(find_variable("%outer", VariableScope::lookup).frame, ed->variables.current_frame->next);
    // Makes a second %outer in the innermost frame, where the local scope looks alone. The first
    // one keeps its value, which shows again once this frame is popped.
    VariableRef inner = find_variable("%outer", VariableScope::local);
    EXPECT_EQ(inner.frame, ed->variables.current_frame);
    ASSERT_EQ(set_variable(inner, "i"), TRUE);
    EXPECT_EQ(get_user_variable("outer"), std::string("i"));
    pop_variable_frame();
    EXPECT_EQ(get_user_variable("outer"), std::string("o"));
    // The editor going away frees the frame still pushed (the sanitizer
    // build checks for the leak).
}

TEST(UserVariables, GlobalFrameFillsUp) {
    TestEditor t;
    // ASSERT ends the loop at the first name that cannot be made, so the failure tells how many
    // variables fit.
    for (int i = 0; i < kGlobalVariables; ++i) {
        std::string name = "%v" + std::to_string(i);
        ASSERT_EQ(find_variable(name.c_str(), VariableScope::global).kind, VariableKind::user) << i;
    }
    EXPECT_EQ(find_variable("%onemore", VariableScope::global).kind, VariableKind::none);
    EXPECT_EQ(set_variable_by_name("%onemore", "x"), FALSE);
    EXPECT_EQ(t.last_message(), "%No such variable as '%onemore'");
    // Slots are handed out in the order the names were made, so %v511 is at index 511. A full
    // frame still finds the names it holds and refuses just new ones.
    EXPECT_EQ(find_variable("%v511", VariableScope::global).index, 511);
}

TEST(UserVariables, NamesAndTheirLength) {
    TestEditor t;
    // Sixteen characters are a name; reading cuts a longer one to sixteen.
    ASSERT_EQ(set_variable_by_name("%abcdefghijklmnop", "sixteen"), TRUE);
    EXPECT_EQ(get_user_variable("abcdefghijklmnop"), std::string("sixteen"));
    // Nineteen letters are cut to the sixteen from a to p, which is the name stored. Reading is
    // lenient here, while making a variable with too long a name is refused.
    EXPECT_EQ(get_user_variable("abcdefghijklmnopqrs"), std::string("sixteen"));
    // A longer name is not made: it would be cut into that other name.
    EXPECT_EQ(find_variable("%abcdefghijklmnopq", VariableScope::global).kind, VariableKind::none);
    // A mark with no name after it resolves to nothing, and so does a name without its mark: "x"
    // is not taken as %x.
    EXPECT_EQ(find_variable("%", VariableScope::global).kind, VariableKind::none);
    EXPECT_EQ(find_variable("$", VariableScope::global).kind, VariableKind::none);
    EXPECT_EQ(find_variable("x", VariableScope::global).kind, VariableKind::none);
    EXPECT_EQ(find_variable("", VariableScope::global).kind, VariableKind::none);
    // Case counts.
    ASSERT_EQ(set_variable_by_name("%Name", "upper"), TRUE);
    EXPECT_EQ(get_user_variable("name"), std::string("ERROR"));
}

TEST(UserVariables, OutOfMemoryLeavesNoValue) {
    TestEditor t;
    VariableRef ref = find_variable("%x", VariableScope::global);
    ASSERT_EQ(set_variable(ref, "before"), TRUE);
    // With 1 the next allocation fails, and 0 lets allocation work again. It has to be set back
    // before the editor is used further, or an unrelated call would be the one to fail.
    fail_allocation_after(1);
    EXPECT_EQ(set_variable(ref, "after"), FALSE);
    fail_allocation_after(0);
    // The old value is lost as well: after the failed set the variable reads "ERROR" and not
    // "before". Code that must keep a value has to copy it before setting.
    EXPECT_EQ(get_user_variable("x"), std::string("ERROR"));
    fail_allocation_after(1);
    EXPECT_EQ(push_variable_frame(4, nullptr), nullptr);
    fail_allocation_after(0);
    // The failed push did not change the current frame, so there is nothing to pop after it.
    EXPECT_EQ(ed->variables.current_frame, &ed->variables.global);
}

// -i on the command line sets a variable of either kind.
TEST(UserVariables, SetFromTheCommandLine) {
    TestEditor t;
    ed->core.gflags = 0;  // no file to show
    // The name follows -i directly and the value is the next argument. The "%" or "$" in the name
    // decides which kind of variable is set.
    run_dcline({"-i%greeting", "hello", "-i$fillcol", "30"});
    EXPECT_EQ(get_user_variable("greeting"), std::string("hello"));
    EXPECT_EQ(ed->edit.fillcol, 30);
}

// "&ind" takes the next argument of the command line being executed, and
// that argument's value is the name.
TEST(UserVariables, IndirectName) {
    TestEditor t;
    ASSERT_EQ(set_variable_by_name("%target", "old"), TRUE);
    // The value keeps its "%", because it is resolved as a full variable name and the mark is what
    // tells its kind.
    ASSERT_EQ(set_variable_by_name("%pointer", "%target"), TRUE);
    EXPECT_EQ(find_variable("&ind", VariableScope::global).kind, VariableKind::none) << "no command line runs";

    const char* line = "%pointer rest";
    // The two settings imitate a command line in execution: the cursor stands at the next
    // argument, and the flag says that arguments come from there.
    ed->command_line.cursor = line;
    ed->input.from_command_line = true;
    // The steps are: take the token "%pointer" at the cursor, evaluate it to "%target", then
    // resolve that name. The result refers to %target and not to %pointer, so setting through it
    // would change the former.
    VariableRef ref = find_variable("&indirect", VariableScope::global);
    // Put back before the first ASSERT, which could leave the test early with the editor still
    // reading from the command line.
    ed->input.from_command_line = false;
    ASSERT_EQ(ref.kind, VariableKind::user);
    // Entries store the name without its "%".
    EXPECT_STREQ(ref.frame->entries[ref.index].name, "target");
    // Resolving uses up the argument: the cursor has moved past "%pointer" and the blank after it.
    // The same reference therefore has to be resolved once and kept, since a second call would
    // take "rest" as the name.
    EXPECT_STREQ(ed->command_line.cursor, "rest");
    ed->command_line.cursor = nullptr;
    EXPECT_EQ(find_variable("&inx", VariableScope::global).kind, VariableKind::none);
}

}  // namespace
