// The variable commands typed at the keyboard and run from command lines:
// set, global, local, display, describe-variables and the $debug trace.
#include <cstring>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/editor.h"
#include "key_read_recorder.h"
#include "macro/variable_commands.h"
#include "macro/variables.h"
#include "scenario.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// The keys of set and display, and three function keys for the commands
// that have none.
void bind_variable_commands(TestEditor&) {
    bind_key(Key::ctlx | 'A', set, nullptr);
    bind_key(Key::ctlx | 'G', display, nullptr);
    bind_key(Key::function | '1', global, nullptr);
    bind_key(Key::function | '2', local, nullptr);
    bind_key(Key::function | '3', describe_variables, nullptr);
}

void x_is_full() { (void)set_variable_by_name("%x", "full"); }
void debugging() { ed->variables.debug = true; }
void quiet() { ed->display.discmd = false; }
void restricted() { ed->core.restricted = true; }

class VariableKeys : public testing::TestWithParam<Scenario> {};

TEST_P(VariableKeys, Row) { run_scenario(GetParam(), bind_variable_commands); }

INSTANTIATE_TEST_SUITE_P(
    Set, VariableKeys,
    testing::Values(
        Scenario{"set_then_display", "|\n", "^XA %x RET hello RET ^XG %x RET", "|\n", "%x = hello"},
        Scenario{"numeric_argument_is_the_value", "|\n", "^U 42 ^XA %n RET ^XG %n RET", "|\n", "%n = 42"},
        Scenario{"unknown_environment_variable", "|\n", "^XA $nosuch RET", "|\n", "%No such variable as '$nosuch'"},
        Scenario{"environment_names_keep_their_case", "|\n", "^XA $FILLCOL RET", "|\n",
                 "%No such variable as '$FILLCOL'"},
        Scenario{"number_conversion_stops_at_a_non_digit", "|\n", "^XA $fillcol RET 0x10 RET ^XG $fillcol RET", "|\n",
                 "$fillcol = 0"},
        Scenario{"negative_hardtab_changes_nothing", "|\n", "^XA $hardtab RET -4 RET ^XG $hardtab RET", "|\n",
                 "$hardtab = 8"},
        // The character at the point is replaced by a line break.
        Scenario{"curchar_13_splits_before_the_point", "ab|cd\n", "^XA $curchar RET 13 RET", "ab|\nd\n", nullptr},
        Scenario{"curline_moves_the_point", "|one\ntwo\nthree\n", "^XA $curline RET 3 RET", "one\ntwo\n|three\n",
                 nullptr},
        Scenario{"line_replaces_the_point_line", "one\nt|wo\n", "^XA $line RET new RET", "one\n|new\n", nullptr},
        Scenario{"search_pattern_used_by_the_next_hunt", "|ab cd ab\n", "^XA $search RET cd RET A-S", "ab cd| ab\n",
                 nullptr},
        Scenario{"read_only_variable_stays", "|\n", "^XA $version RET 5 RET ^XG $version RET", "|\n",
                 "$version = 4.00"},
        // The variable is made before the value is asked for.
        Scenario{"aborted_value_leaves_no_value", "|\n", "^XA %x RET ^G ^XG %x RET", "|\n", "%x = ERROR"},
        Scenario{"aborted_name", "|\n", "^XA ^G", "|\n", "[Aborted]"},
        Scenario{"empty_value_typed", "|\n", "^XA %x RET RET ^XG %x RET", "|\n", "%x = "},
        Scenario{"file_name_refused_after_r", "|\n", "^XA $cfname RET /etc/passwd RET", "|\n",
                 "[That command is RESTRICTED]", restricted}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    DeclareAndDisplay, VariableKeys,
    testing::Values(
        Scenario{"global_empties_an_existing_variable", "|\n", "FN1 %x RET ^XG %x RET", "|\n", "%x = ", x_is_full},
        Scenario{"local_at_top_level_declares_a_global", "|\n", "FN2 %y RET ^XG %y RET", "|\n", "%y = "},
        Scenario{"display_version", "|\n", "^XG $version RET", "|\n", "$version = 4.00"},
        Scenario{"display_unknown", "|\n", "^XG %never RET", "|\n", "%No such variable as '%never'"},
        Scenario{"display_shown_while_messages_are_off", "|\n", "^XG $version RET", "|\n", "$version = 4.00", quiet},
        // A control character of a value is shown in its visible form.
        // The list as a pop-up: the key that ends it is the next command.
        Scenario{"describe_variables_pops_up_the_list", "|ab\n", "FN3 ^F", "a|b\n", nullptr},
        Scenario{"display_shows_controls_visibly", "|\n", "^XA %x RET a ^Q ^A b RET ^XG %x RET", "|\n", "%x = a^Ab"}),
    scenario_name);

INSTANTIATE_TEST_SUITE_P(
    DebugTrace, VariableKeys,
    testing::Values(
        Scenario{"set_is_traced_and_waits_for_a_key", "|\n", "^XA %x RET 5 RET SPC", "|\n", "(((%x <- 5)))",
                 debugging},
        Scenario{"abort_key_at_the_trace", "|\n", "^XA %x RET 5 RET ^G ^XG %x RET", "|\n", "%x = 5", debugging},
        Scenario{"global_is_traced", "|\n", "FN1 %g RET SPC", "|\n", "(((Globally declare %g)))", debugging},
        Scenario{"local_is_traced", "|\n", "FN2 %l RET SPC", "|\n", "(((Locally declare %l)))", debugging},
        // %track is never traced: no key is waited for.
        Scenario{"track_is_not_traced", "|\n", "^XA %track RET 1 RET ^XG %track RET", "|\n", "%track = 1",
                 debugging}),
    scenario_name);

// Each command asks its own questions.
TEST(VariablePrompts, AskedOnTheMessageLine) {
    const struct {
        const char* keys;
        std::vector<std::string> prompts;  // in the order asked
    } cases[] = {
        {"^XA %x RET v RET", {"Variable to set: ", "Value: "}},
        {"FN1 %x RET", {"Global variable to declare: "}},
        {"FN2 %x RET", {"Local variable to declare: "}},
        {"^XG $os RET", {"Variable to display: "}},
    };
    for (const auto& c : cases) {
        TestEditor t;
        bind_variable_commands(t);
        KeyReadRecorder r(t);
        t.type(c.keys);
        std::vector<std::string> rows = r.message_rows();
        size_t at = 0;
        // The rows come without their trailing blanks; the cursor after
        // the prompt tells its last space.
        for (const std::string& prompt : c.prompts) {
            std::string shown = prompt.substr(0, prompt.find_last_not_of(' ') + 1);
            while (at < rows.size() && rows[at] != shown) ++at;
            ASSERT_LT(at, rows.size()) << c.keys << ": no \"" << prompt << "\"";
            EXPECT_EQ(r.columns[at], static_cast<int>(prompt.size())) << prompt;
        }
    }
}

// The trace is on the screen, brought up to date, while it waits; the
// abort key ends the command with FALSE and says so, the value assigned.
TEST(DebugTrace, ShownWhileWaitingAndAborted) {
    TestEditor t;
    t.set_text("old|\n");
    ed->variables.debug = true;
    t.push_keys("$line RET new RET ^G");
    int status;
    {
        KeyReadRecorder r(t);
        status = set(false, 1);
        ASSERT_FALSE(r.screens.empty());
        EXPECT_EQ(r.screens.back().back(), "((($line <- new)))");
        EXPECT_EQ(r.screens.back().front(), "new");
    }
    EXPECT_EQ(status, FALSE);
    EXPECT_EQ(t.last_message(), "[Macro aborted]");
    EXPECT_EQ(t.text(), "new\n");
}

// A command line gives the commands their answers: the name as it stands,
// the value evaluated.
// What the command left of the line goes to rest when it is given.
int run_with_line(CommandFn fn, const char* args, bool f = false, int n = 1, const char** rest = nullptr) {
    CommandLineState& cl = ed->command_line;
    InputState& in = ed->input;
    const char* saved = cl.cursor;
    bool was = in.from_command_line;
    cl.cursor = args;
    in.from_command_line = true;
    int s = fn(f, n);
    if (rest != nullptr) *rest = cl.cursor;
    cl.cursor = saved;
    in.from_command_line = was;
    return s;
}

TEST(VariableCommandLines, NamesAndValues) {
    const struct {
        const char* args;
        int status;
        const char* variable;  // read afterwards
        const char* value;
        const char* message;  // nullptr: not checked
    } cases[] = {
        {"%x hello", TRUE, "%x", "hello", nullptr},
        {"%x \"two words\"", TRUE, "%x", "two words", nullptr},
        {"%x &add 2 3", TRUE, "%x", "5", nullptr},
        {"%x", TRUE, "%x", "", nullptr},
        {"$fillcol 30", TRUE, "$fillcol", "30", nullptr},
        {"%abcdefghijklmno 1", TRUE, "%abcdefghijklmno", "1", nullptr},
        // One character more would be cut into that other name.
        {"%abcdefghijklmnop 1", FALSE, "%abcdefghijklmno", "ERROR",
         "%Variable name too long: '%abcdefghijklmnop'"},
        {"%x ERROR", FALSE, "%x", "ERROR", nullptr},
        {"$nosuch 1", FALSE, "$nosuch", "ERROR", "%No such variable as '$nosuch'"},
    };
    for (const auto& c : cases) {
        TestEditor t;
        EXPECT_EQ(run_with_line(set, c.args), c.status) << c.args;
        VariableRef ref = find_variable(c.variable, VariableScope::lookup);
        EXPECT_EQ(variable_value(ref), std::string(c.value)) << c.args;
        if (c.message != nullptr) {
            EXPECT_EQ(t.last_message(), c.message) << c.args;
        }
    }
}

TEST(VariableCommandLines, IndirectNameAndDeclarations) {
    TestEditor t;
    ASSERT_EQ(set_variable_by_name("%p", "%q"), TRUE);
    EXPECT_EQ(run_with_line(set, "&ind %p 7"), TRUE);
    EXPECT_EQ(get_user_variable("q"), std::string("7"));
    EXPECT_EQ(get_user_variable("p"), std::string("%q"));
    EXPECT_EQ(run_with_line(display, "&ind %p"), TRUE);
    EXPECT_EQ(t.last_message(), "%q = 7");

    // With a count the value is the count, and no argument is taken.
    const char* rest = nullptr;
    EXPECT_EQ(run_with_line(set, "%n left", true, 9, &rest), TRUE);
    EXPECT_EQ(get_user_variable("n"), std::string("9"));
    EXPECT_STREQ(rest, "left");

    // The argument after "&ind" is evaluated whole, and its value is the name.
    ASSERT_EQ(set_variable_by_name("%pointer_16_chars", "%q"), TRUE);
    EXPECT_EQ(run_with_line(set, "&ind %pointer_16_chars 8"), TRUE);
    EXPECT_EQ(get_user_variable("q"), std::string("8"));

    ASSERT_NE(push_variable_frame(1, nullptr), nullptr);
    EXPECT_EQ(run_with_line(local, "%inner"), TRUE);
    EXPECT_EQ(find_variable("%inner", VariableScope::lookup).frame, ed->variables.current_frame);
    EXPECT_EQ(run_with_line(local, "%another"), FALSE) << "the frame is full";
    EXPECT_EQ(t.last_message(), "%No such variable as '%another'");
    EXPECT_EQ(run_with_line(global, "%outer"), TRUE);
    EXPECT_EQ(find_variable("%outer", VariableScope::lookup).frame, &ed->variables.global);
    pop_variable_frame();
}

std::vector<std::string> buffer_lines(const Buffer* bp) {
    std::vector<std::string> lines;
    for (const Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), lp->used);
    return lines;
}

// In UTF-8 mode a name with multi-byte letters is padded by its display
// width, so its value starts in the same column as the others'.
TEST(DescribeVariables, Utf8NamesKeepTheValueColumn) {
    for (bool utf8 : {false, true}) {
        TestEditor t;
        if (utf8) t.use_utf8();
        ed->display.popflag = false;
        ASSERT_EQ(set_variable_by_name("%caf\xc3\xa9", "hot"), TRUE);
        EXPECT_EQ(describe_variables(false, 1), TRUE);
        std::vector<std::string> lines = buffer_lines(find_buffer("Variable list", false, 0));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), utf8 ? "%caf\xc3\xa9         hot" : "%caf\xc3\xa9        hot");
    }
}

// The list: every environment variable in table order, then each frame
// from the innermost out under its header.
TEST(DescribeVariables, ListsEveryFrame) {
    TestEditor t;
    ed->display.popflag = false;
    ASSERT_EQ(set_variable_by_name("%x", "hello"), TRUE);
    Buffer* proc = find_buffer("[proc]", true, BufferFlag::invisible);
    ASSERT_NE(proc, nullptr);
    // The procedure's parameters, owned by its buffer as the procedure
    // definition leaves them.
    for (const char* name : {"b", "a"}) {
        auto* p = static_cast<ParamName*>(allocate(sizeof(ParamName)));
        p->name = static_cast<char*>(allocate(2));
        std::strcpy(p->name, name);
        p->next = proc->param_names;
        proc->param_names = p;
    }
    proc->param_count = 2;
    ASSERT_NE(push_variable_frame(2, proc), nullptr);
    ASSERT_EQ(set_variable(find_variable("%fifteen_chars_x", VariableScope::local), "v"), TRUE);
    (void)find_variable("%unset", VariableScope::local);

    EXPECT_EQ(describe_variables(false, 1), TRUE);
    Buffer* list = find_buffer("Variable list", false, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->flags & BufferFlag::invisible);
    EXPECT_EQ(first_window()->next->buffer, list) << "shown in a window of its own";
    std::vector<std::string> lines = buffer_lines(list);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kEnvironmentVariables + 7));
    EXPECT_EQ(lines[0], "$abbell       FALSE");
    EXPECT_EQ(lines[27], "$fillcol      72");
    EXPECT_EQ(lines[91], "$ypos         0");
    EXPECT_EQ(lines[92], "");
    EXPECT_EQ(lines[93], "----- Defined in [proc](a, b) -----");
    EXPECT_EQ(lines[94], "%fifteen_chars_x v");
    EXPECT_EQ(lines[95], "%unset        ERROR");
    EXPECT_EQ(lines[96], "");
    EXPECT_EQ(lines[97], "----- Global User Variables -----");
    EXPECT_EQ(lines[98], "%x            hello");
    EXPECT_EQ(t.terminal().row_text(23).find_first_not_of(' '), std::string::npos) << "the message line is cleared";

    // Listed again, the list is built anew.
    pop_variable_frame();
    EXPECT_EQ(describe_variables(false, 1), TRUE);
    lines = buffer_lines(list);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kEnvironmentVariables + 3));
    EXPECT_EQ(lines[93], "----- Global User Variables -----");
}

}  // namespace
