// Command lines typed at the keyboard: execute-command-line runs a whole
// line, with its count, its name and the answers to the command's
// questions; execute-named-command runs one command by name; $status
// follows what they ran; describe-functions lists the functions.
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/editor.h"
#include "macro/command_line.h"
#include "macro/functions.h"
#include "macro/variables.h"
#include "scenario.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// Letters in key codes are upper case, so M-x and M-X are one key; the control bit makes M-^X a
// separate one.
constexpr KeyCode kMetaX = Key::meta | 'X';
constexpr KeyCode kMetaCtrlX = Key::meta | Key::control | 'X';

// Binds both keys directly, so the rows do not depend on what the default table gives them.
void bind_command_line_keys() {
    bind_key(kMetaX, execute_named_command, nullptr);
    bind_key(kMetaCtrlX, execute_command_line, nullptr);
}

// Values are stored as strings, so a count taken from %n has to be converted from "3" when the
// line is run.
void three_in_a_variable() {
    (void)set_variable(find_variable("%n", VariableScope::global), "3");
    (void)set_variable(find_variable("%cmd", VariableScope::global), "end-of-line");
}

void a_data_buffer() {
    Buffer* bp = find_buffer("data", true, 0);
    line_append(bp, "first line");
    line_append(bp, "second line");
    // Puts the point on the first line. Rows that select this buffer expect it there, and the
    // #data row reads the line the point is on.
    bp->pos.dot_line = bp->header_line->next;
}

// Starts a row from FALSE, so that a TRUE seen later must have been set by a command and a FALSE
// must have been left alone.
void status_false() { ed->command_line.status = FALSE; }

// Each row gives a name, the text before, the keys, the text after, the expected message (nullptr
// where none is checked) and, if needed, a setup function. The | in a text marks the point.
class CommandLineKeys : public testing::TestWithParam<Scenario> {};

TEST_P(CommandLineKeys, Row) {
    run_scenario(GetParam(), [](TestEditor&) { bind_command_line_keys(); });
}

// Blanks in a script separate keys, so a blank in the typed line is written SPC: the first row
// types "3 forward-character". The count may be any token that yields a number, so &add 1 1 gives
// 2 and moves two characters. A leading minus does not make a count: -2 is looked up as a command
// name and fails. Tokens after the name answer the command's prompts in order, and within quotes
// ~n becomes a line break. One undo takes back everything the line did.
INSTANTIATE_TEST_SUITE_P(
    ExecuteCommandLine, CommandLineKeys,
    testing::Values(
        Scenario{"a_count_then_the_command", "|abcdef\n", "M-^X 3 SPC forward-character RET", "abc|def\n", nullptr},
        Scenario{"a_count_from_a_user_variable", "|abcdef\n", "M-^X %n SPC forward-character RET", "abc|def\n",
                 nullptr, three_in_a_variable},
        Scenario{"a_count_from_a_function", "|abcdef\n", "M-^X &add SPC 1 SPC 1 SPC forward-character RET",
                 "ab|cdef\n", nullptr},
        Scenario{"the_command_name_from_a_variable", "|abcdef\n", "M-^X %cmd RET", "abcdef|\n", nullptr,
                 three_in_a_variable},
        Scenario{"a_quoted_answer_with_blanks_and_a_line_break", "|x\n",
                 "M-^X insert-string SPC \"a SPC b~nc\" RET", "a b\nc|x\n", nullptr},
        Scenario{"the_prompt_takes_its_answer_from_the_line", "|1\n2\n3\n4\n", "M-^X goto-line SPC 3 RET",
                 "1\n2\n|3\n4\n", nullptr},
        Scenario{"a_completing_prompt_takes_its_answer_from_the_line", "|x\n",
                 "M-^X select-buffer SPC data RET", "|first line\nsecond line\n", nullptr, a_data_buffer},
        Scenario{"an_answer_read_from_a_buffer_line", "|x\n", "M-^X insert-string SPC #data RET",
                 "first line|x\n", nullptr, a_data_buffer},
        // An interactive argument reads the keyboard even inside a line.
        Scenario{"an_interactive_answer", "|x\n", "M-^X insert-string SPC @Text: RET hi RET", "hi|x\n", nullptr},
        Scenario{"an_aborted_interactive_answer_ends_the_line", "|x\n", "M-^X insert-string SPC @Text: RET ^G",
                 "|x\n", nullptr},
        Scenario{"an_unknown_name", "|x\n", "M-^X no-such-thing RET", "|x\n", "[No such function]"},
        Scenario{"a_negative_first_token_is_a_name", "|abc\n", "M-^X -2 SPC forward-character RET", "|abc\n",
                 "[No such function]"},
        Scenario{"an_unknown_function_in_an_answer", "|x\n", "M-^X insert-string SPC &nofun RET", "ERROR|x\n",
                 "%No such function as 'nofun'"},
        Scenario{"an_empty_line_runs_nothing", "|x\n", "M-^X RET", "|x\n", nullptr},
        Scenario{"an_aborted_line_runs_nothing", "|x\n", "M-^X forw ^G", "|x\n", "[Aborted]"},
        // A line that runs a line: the inner one has its own cursor.
        Scenario{"a_line_inside_a_line", "|abcdef\n",
                 "M-^X execute-command-line SPC \"2 SPC forward-character\" RET", "ab|cdef\n", nullptr},
        Scenario{"the_commands_of_a_line_undo_with_its_key", "x|\n", "M-^X insert-string SPC abc RET ^_", "x|\n",
                 nullptr}),
    scenario_name);

// $status is read while the line's arguments are evaluated, before insert-string sets a result of
// its own, so it shows the previous command's outcome. In the second row, moving 9 characters over
// "ab" stops after the line end and fails, so FALSE is inserted there. A name that finds no
// command runs nothing and must leave the status as it was.
INSTANTIATE_TEST_SUITE_P(
    Status, CommandLineKeys,
    testing::Values(
        Scenario{"status_starts_true", "|\n", "M-^X insert-string SPC $status RET", "TRUE|\n", nullptr},
        Scenario{"a_failed_command_makes_it_false", "|ab\n",
                 "M-^X 9 SPC forward-character RET M-^X insert-string SPC $status RET", "ab\nFALSE|\n", nullptr},
        Scenario{"a_succeeding_command_makes_it_true", "|ab\n",
                 "M-^X forward-character RET M-^X insert-string SPC $status RET", "aTRUE|b\n", nullptr, status_false},
        Scenario{"an_unknown_name_leaves_it", "|ab\n", "M-^X no-such-thing RET M-^X insert-string SPC $status RET",
                 "FALSE|ab\n", nullptr, status_false}),
    scenario_name);

// A numeric argument typed before M-X passes through to the named command: ^U 3 moves three
// characters. A space that completes a unique prefix also runs the command, with no RET. An empty
// or aborted name is reported as an unknown function, not as an abort. When called from a command
// line, just the name comes from that line; the named command's own questions go to the keyboard,
// so "yz" and ESC are typed after the line has ended.
INSTANTIATE_TEST_SUITE_P(
    ExecuteNamedCommand, CommandLineKeys,
    testing::Values(
        Scenario{"runs_the_command_typed", "|abc\n", "M-X forward-character RET", "a|bc\n", nullptr},
        Scenario{"with_the_count_given_to_it", "|abcdef\n", "^U 3 M-X forward-character RET", "abc|def\n", nullptr},
        Scenario{"a_unique_prefix_completes_and_runs", "|abc\n", "M-X forward-ch SPC", "a|bc\n", nullptr},
        Scenario{"an_unknown_name", "|abc\n", "M-X nosuch RET", "|abc\n", "[No such function]"},
        Scenario{"an_empty_name", "|abc\n", "M-X RET", "|abc\n", "[No such function]"},
        Scenario{"aborted", "|abc\n", "M-X forw ^G", "|abc\n", "[No such function]"},
        // From a line, the command named asks its own questions.
        Scenario{"from_a_line_the_command_asks_at_the_keyboard", "|x\n",
                 "M-^X execute-named-command SPC insert-string RET yz ESC", "yz|x\n", "String to insert: yz"},
        Scenario{"from_a_line_a_failed_name_runs_nothing", "|x\n", "M-^X execute-named-command SPC %unset RET",
                 "|x\n", nullptr},
        Scenario{"from_a_line_an_unknown_name", "|x\n", "M-^X execute-named-command SPC nosuch RET", "|x\n",
                 "[No such function]"},
        // It finds commands only, never a stored procedure.
        Scenario{"a_stored_procedure_is_not_a_command", "|x\n", "M-X data RET", "|x\n", "[No such function]",
                 [] { find_buffer("[data]", true, BufferFlag::invisible); }},
        Scenario{"it_can_run_a_command_line", "|abcdef\n", "M-X execute-command-line RET 2 SPC forward-character RET",
                 "ab|cdef\n", nullptr}),
    scenario_name);

// Looks the buffer up without creating it. If the list was never made, the result is empty and the
// size checks fail, where creating it would hide the mistake.
std::vector<std::string> lines_of(const char* name) {
    std::vector<std::string> lines;
    Buffer* bp = find_buffer(name, false, 0);
    if (bp == nullptr) return lines;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    return lines;
}

TEST(DescribeFunctions, ListsEveryFunctionInTableOrder) {
    TestEditor t;
    // Sends the list to a window, which is why window_count is expected to be 1 below.
    ed->display.popflag = false;
    ASSERT_EQ(describe_functions(false, 1), TRUE);
    std::vector<std::string> lines = lines_of("Function list");
    // 50 functions and one empty closing line. The test has to end here on a mismatch, because
    // fixed indexes up to 49 follow.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines.front(), "&abbrev");
    EXPECT_EQ(lines[2], "&add");
    EXPECT_EQ(lines[49], "&xlate");
    EXPECT_EQ(lines.back(), "");
    // Strict order also rules out a name listed twice. The bound i + 1 < size leaves out the
    // closing empty line, which would sort before "&xlate" and break the order.
    for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_LT(lines[i - 1], lines[i]);
    Buffer* bp = find_buffer("Function list", false, 0);
    EXPECT_TRUE(bp->flags & BufferFlag::invisible);
    EXPECT_EQ(bp->window_count, 1);
    // "[Building function list]" is gone from the message line.
    EXPECT_EQ(t.terminal().row_text(t.terminal().rows() - 1).find_first_not_of(' '), std::string::npos);

    // Listed again, it is filled afresh, not added to.
    ASSERT_EQ(describe_functions(false, 1), TRUE);
    // A refill that failed to clear the buffer first would leave about twice as many lines.
    EXPECT_EQ(lines_of("Function list").size(), 51u);
}

TEST(DescribeFunctions, AsAPopUp) {
    TestEditor t;
    ASSERT_TRUE(ed->display.popflag);
    // The command is called directly and does not return until the pop-up ends, so the keys it
    // will wait for have to be queued beforehand.
    t.push_keys("SPC q");
    ASSERT_EQ(describe_functions(false, 1), TRUE);
    std::vector<std::string> lines = lines_of("Function list");
    // A lower bound, because a pop-up can leave its rule after the text, as it does in the buffer
    // list. The two index checks below still pin down where the functions end.
    ASSERT_GE(lines.size(), 51u);
    EXPECT_EQ(lines[49], "&xlate");
    EXPECT_EQ(lines[50], "");
    // The two queued keys must be enough to end the pop-up.
    EXPECT_FALSE(t.terminal().ran_dry());
}

}  // namespace
