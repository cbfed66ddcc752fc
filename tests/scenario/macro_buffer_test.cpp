// Macro buffers run as macros: the directives and their pre-scan, labels,
// the error report of a failed run, stored procedures with parameters,
// macro files, the nesting limit, the restricted refusals and the
// debugger's keys.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/editor.h"
#include "core/startup.h"
#include "key_read_recorder.h"
#include "macro/command_line.h"
#include "macro/macro_buffer_commands.h"
#include "macro/macro_buffers.h"
#include "macro/procedure.h"
#include "macro/variables.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

// A buffer named "m" holding the macro's lines.
Buffer* macro_buffer(const std::vector<std::string>& lines) {
    Buffer* bp = find_buffer("m", true, 0);
    for (const std::string& l : lines) line_append(bp, l.c_str());
    return bp;
}

std::string user_variable(const char* name) { return get_user_variable(name); }

// Calls a command as a command line would, its questions answered by args.
int with_line(CommandFn fn, const char* args, bool f = false, int n = 1) {
    ed->input.from_command_line = true;
    ed->command_line.cursor = args;
    int s = fn(f, n);
    ed->input.from_command_line = false;
    ed->command_line.cursor = nullptr;
    return s;
}

// A store-procedure line as the first line of the next run would meet it:
// the lines of that run, up to !endm, become the procedure.
void begin_store(const char* args) {
    ++ed->macro_buffers.depth;
    EXPECT_EQ(with_line(store_procedure, args), TRUE);
    --ed->macro_buffers.depth;
}

// The 1-based number of the line a buffer's saved point is on.
long saved_point_line(Buffer* bp) { return line_number(bp, bp->pos.dot_line); }

// One run of a macro buffer: what it is given and what must come out.
struct MacroCase {
    const char* name;
    const char* start;                // the current buffer's text, '|' at the point
    std::vector<std::string> lines;   // the macro buffer "m"
    const char* expect;               // the current buffer afterwards
    int status;                       // what dobuf returns
    const char* message;              // $lastmesg afterwards, nullptr: not checked
};

std::ostream& operator<<(std::ostream& os, const MacroCase& c) { return os << c.name; }

class MacroRun : public testing::TestWithParam<MacroCase> {};

TEST_P(MacroRun, Row) {
    const MacroCase& c = GetParam();
    TestEditor t;
    t.set_text(c.start);
    Buffer* bp = macro_buffer(c.lines);
    EXPECT_EQ(dobuf(bp), c.status);
    EXPECT_EQ(t.text_with_point(), c.expect);
    if (c.message != nullptr) {
        EXPECT_EQ(t.last_message(), c.message);
    }
    // Every run gives back what it took, however it ended.
    EXPECT_EQ(bp->exec_count, 0);
    EXPECT_EQ(ed->command_line.skip_level, 0);
    EXPECT_EQ(ed->variables.current_frame, &ed->variables.global);
    EXPECT_EQ(ed->macro_buffers.depth, 0);
    EXPECT_FALSE(ed->macro_buffers.storing_procedure);
    EXPECT_FALSE(t.terminal().ran_dry());
}

INSTANTIATE_TEST_SUITE_P(
    PreScan, MacroRun,
    testing::Values(
        // Nothing runs when the scan fails: not even the first line.
        MacroCase{"while_without_endwhile_reports_the_line_after_the_last",
                  "|\n",
                  {"insert-string a", "!while TRUE", "insert-string b", "; comment", "insert-string c"},
                  "|\n", FALSE, "\n%!WHILE with no matching !ENDWHILE in < m> at line 6"},
        MacroCase{"endwhile_without_while",
                  "|\n",
                  {"insert-string a", "  !endwhile", "insert-string b"},
                  "|\n", FALSE, "\n%!ENDWHILE with no preceding !WHILE in < m> at line 2"},
        MacroCase{"break_outside_a_loop",
                  "|\n",
                  {"insert-string a", "", "!break"},
                  "|\n", FALSE, "\n%!BREAK outside of any !WHILE loop in < m> at line 3"},
        // A loop inside a procedure body is the body's own business.
        MacroCase{"a_procedure_body_is_not_scanned",
                  "|\n",
                  {"!goto after", "store-procedure p", "!while TRUE", "!endm", "*after", "insert-string ok"},
                  "ok|\n", TRUE, nullptr}),
    [](const testing::TestParamInfo<MacroCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Directives, MacroRun,
    testing::Values(
        MacroCase{"while_counts_to_three",
                  "|\n",
                  {"set %i 0", "!while &less %i 3", "  insert-string x", "  set %i &add %i 1", "!endwhile"},
                  "xxx|\n", TRUE, nullptr},
        MacroCase{"goto_a_label_below",
                  "|\n",
                  {"!goto skip", "insert-string no", "*skip", "insert-string yes"},
                  "yes|\n", TRUE, nullptr},
        MacroCase{"goto_a_label_above",
                  "|\n",
                  {"set %i 0", "*again", "insert-string a", "set %i &add %i 1", "!if &less %i 3", "!goto again",
                   "!endif"},
                  "aaa|\n", TRUE, nullptr},
        // The label is found from the top, and a longer label answers.
        MacroCase{"goto_finds_the_first_label_that_begins_so",
                  "|\n",
                  {"!goto loop", "*loop2", "insert-string two", "!return", "*loop", "insert-string one"},
                  "two|\n", TRUE, nullptr},
        MacroCase{"an_indented_label_is_no_target",
                  "|\n",
                  {"insert-string a", "  *inside", "!goto inside"},
                  "a|\n", FALSE, "\n%No such label in < m> at line 3"},
        MacroCase{"nested_if_inside_a_skipped_block",
                  "|\n",
                  {"!if FALSE", "  !if FALSE", "  !endif", "  insert-string no", "!else", "  insert-string yes",
                   "!endif", "insert-string ."},
                  "yes.|\n", TRUE, nullptr},
        MacroCase{"else_of_a_true_if_is_skipped",
                  "|\n",
                  {"!if &equal 1 1", "insert-string then", "!else", "insert-string else", "!endif"},
                  "then|\n", TRUE, nullptr},
        MacroCase{"break_leaves_only_the_inner_loop",
                  "|\n",
                  {"set %i 0", "!while &less %i 2", "  !while TRUE", "    insert-string b", "    !break",
                   "    insert-string never", "  !endwhile", "  insert-string o", "  set %i &add %i 1", "!endwhile"},
                  "bobo|\n", TRUE, nullptr},
        MacroCase{"a_while_inside_a_skipped_block_is_passed_over",
                  "|\n",
                  {"!if FALSE", "!while TRUE", "insert-string loop", "!endwhile", "!endif", "insert-string after"},
                  "after|\n", TRUE, nullptr},
        MacroCase{"return_ends_the_run",
                  "|\n",
                  {"insert-string a", "!return 42", "insert-string b"},
                  "a|\n", TRUE, nullptr},
        // Only the compared characters count.
        MacroCase{"a_longer_directive_word_still_counts",
                  "|\n",
                  {"set %i 0", "!whilenot &less %i 2", "insert-string w", "set %i &add %i 1", "!endwhilexyz"},
                  "ww|\n", TRUE, nullptr},
        MacroCase{"an_unknown_directive",
                  "|\n",
                  {"insert-string a", "!fi"},
                  "a|\n", FALSE, "\n%Unknown Directive in < m> at line 2"},
        // Jumped into a body the scan passed over, the loop has no record.
        MacroCase{"a_loop_the_scan_never_saw",
                  "|\n",
                  {"!goto in", "store-procedure p", "*in", "!while TRUE", "!endwhile", "!endm"},
                  "|\n", FALSE, "\n%Internal While loop error in < m> at line 4"},
        MacroCase{"comments_and_empty_lines_are_passed",
                  "|\n",
                  {"; insert-string no", "", "   ", "  insert-string yes"},
                  "yes|\n", TRUE, nullptr}),
    [](const testing::TestParamInfo<MacroCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    FailedLines, MacroRun,
    testing::Values(
        MacroCase{"a_failing_command_ends_the_run_with_a_report",
                  "ab|\n",
                  {"insert-string x", "end-of-file", "forward-character", "insert-string never"},
                  "abx\n|", FALSE, "\n%Macro Failed in < m> at line 3"},
        MacroCase{"force_runs_on_past_a_failure",
                  "ab|\n",
                  {"insert-string x", "end-of-file", "!force forward-character", "insert-string y"},
                  "abx\ny|\n", TRUE, nullptr},
        MacroCase{"an_unknown_command_fails_the_line",
                  "|\n",
                  {"no-such-command"},
                  "|\n", FALSE, "\n%Macro Failed in < m> at line 1"}),
    [](const testing::TestParamInfo<MacroCase>& info) { return std::string(info.param.name); });

TEST(MacroRun, ReturnSetsRvalAndCallGivesIt) {
    TestEditor t;
    t.set_text("|\n");
    begin_store("answer");
    Buffer* bp = macro_buffer({"  !return &add 40 2", "!endm", "insert-string &call answer", "!return done"});
    EXPECT_EQ(dobuf(bp), TRUE);
    EXPECT_EQ(t.text_with_point(), "42|\n");
    EXPECT_STREQ(ed->variables.rval, "done");
}

// An aborted interactive argument of !if, !while or !return ends the run
// with TRUE and no report; $rval stays as it was.
TEST(MacroRun, AnArgumentThatCannotBeTakenEndsTheRunQuietly) {
    for (const char* directive : {"!if @Q", "!while @Q", "!return @Q"}) {
        TestEditor t;
        t.set_text("|\n");
        std::vector<std::string> lines = {"insert-string a", directive, "insert-string b"};
        if (std::string(directive).starts_with("!while")) lines.push_back("!endwhile");
        Buffer* bp = macro_buffer(lines);
        t.push_keys("^G");
        EXPECT_EQ(dobuf(bp), TRUE) << directive;
        EXPECT_EQ(t.text_with_point(), "a|\n") << directive;
        EXPECT_STREQ(ed->variables.rval, "0") << directive;
        EXPECT_FALSE(ed->core.pause_pending) << directive;
    }
}

TEST(MacroRun, FailedLineWaitsForAKeyAndShowsThePoint) {
    TestEditor t;
    t.set_text("|\n");
    Buffer* bp = macro_buffer({"insert-string a", "end-of-file", "forward-character"});
    EXPECT_EQ(dobuf(bp), FALSE);
    EXPECT_TRUE(ed->core.pause_pending);
    EXPECT_EQ(saved_point_line(bp), 3);
    EXPECT_EQ(ed->command_line.status, FALSE);
}

// A macro that deletes its own lines while they run: the run goes on with
// the lines it started with.
TEST(MacroRun, AMacroThatDeletesItsOwnLinesRunsOn) {
    TestEditor t;
    t.set_text("|beginning-of-file\nset-mark\nend-of-file\nkill-region\ninsert-string done\n");
    Buffer* bp = curbp();
    EXPECT_EQ(dobuf(bp), TRUE);
    EXPECT_EQ(t.text_with_point(), "done|\n");
    EXPECT_EQ(bp->exec_count, 0);
}

// Storing: the lines lose their indentation, comments are not stored.
TEST(MacroRun, StoredLines) {
    TestEditor t;
    t.set_text("|\n");
    begin_store("p");
    Buffer* bp = macro_buffer({"   insert-string a", "; comment", "", "\t!if TRUE", "!endif", "!endm", "insert-string b"});
    EXPECT_EQ(dobuf(bp), TRUE);
    EXPECT_EQ(t.text_with_point(), "b|\n");
    Buffer* p = find_buffer("[p]", false, 0);
    ASSERT_NE(p, nullptr);
    std::string stored;
    for (Line* lp = p->header_line->next; lp != p->header_line; lp = lp->next)
        stored += std::string(lp->text(), static_cast<size_t>(lp->used)) + "\n";
    EXPECT_EQ(stored, "insert-string a\n!if TRUE\n!endif\n");
}

// While a procedure is stored, an unknown directive still fails.
TEST(MacroRun, UnknownDirectiveWhileStoring) {
    TestEditor t;
    begin_store("p");
    Buffer* bp = macro_buffer({"insert-string a", "!fi", "!endm"});
    EXPECT_EQ(dobuf(bp), FALSE);
    EXPECT_EQ(t.last_message(), "\n%Unknown Directive in < m> at line 2");
    EXPECT_FALSE(ed->macro_buffers.storing_procedure);
}

// Procedures: parameters from the calling line or typed, redefinition.
Buffer* define_greet() {
    begin_store("greet %who %what ; two of them");
    Buffer* def = find_buffer("def", true, 0);
    for (const char* l : {"insert-string %who", "insert-string %what", "!endm"}) line_append(def, l);
    EXPECT_EQ(dobuf(def), TRUE);
    return find_buffer("[greet]", false, 0);
}

TEST(Procedures, ParametersComeFromTheCallingLine) {
    TestEditor t;
    t.set_text("|\n");
    Buffer* greet = define_greet();
    ASSERT_NE(greet, nullptr);
    EXPECT_EQ(greet->param_count, 2);
    EXPECT_TRUE(greet->flags & BufferFlag::invisible);
    // The parameters are locals: gone once the run is over.
    EXPECT_EQ(docmd("greet alpha beta"), TRUE);
    EXPECT_EQ(docmd("insert-string %who"), TRUE);
    EXPECT_EQ(t.text_with_point(), "alphabetaERROR|\n");
    // The same through execute-procedure, twice.
    EXPECT_EQ(with_line(execute_procedure, "greet x y", true, 2), TRUE);
    EXPECT_EQ(t.text_with_point(), "alphabetaERRORxyxy|\n");
}

// The tokens a procedure's parameters took are used up: the line that
// called it goes on after them.
TEST(Procedures, ParameterTokensAreUsedUp) {
    TestEditor t;
    begin_store("twice %a");
    Buffer* def = find_buffer("def", true, 0);
    for (const char* l : {"!return &times %a 2", "!endm"}) line_append(def, l);
    ASSERT_EQ(dobuf(def), TRUE);
    EXPECT_EQ(docmd("set %q &call twice 3"), TRUE);
    EXPECT_EQ(user_variable("q"), "6") << t.last_message();
    EXPECT_EQ(docmd("set %r &add &call twice 3 4"), TRUE);
    EXPECT_EQ(user_variable("r"), "10") << t.last_message();
}

TEST(Procedures, ParametersArePromptedWhenRunFromAKey) {
    TestEditor t;
    t.set_text("|\n");
    Buffer* greet = define_greet();
    bind_key(Key::function | '9', nullptr, greet);
    KeyReadRecorder keys(t);
    t.type("FN9 one RET two RET");
    EXPECT_EQ(t.text_with_point(), "onetwo|\n");
    std::vector<std::string> rows = keys.message_rows();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[1], "Argument:");
    EXPECT_EQ(rows[5], "Argument:");
}

TEST(Procedures, RedefinedWithoutParametersHasNone) {
    TestEditor t;
    t.set_text("|\n");
    define_greet();
    begin_store("greet");
    Buffer* def = macro_buffer({"insert-string plain", "!endm", "greet"});
    EXPECT_EQ(dobuf(def), TRUE);
    Buffer* greet = find_buffer("[greet]", false, 0);
    EXPECT_EQ(greet->param_count, 0);
    EXPECT_EQ(greet->param_names, nullptr);
    EXPECT_EQ(t.text_with_point(), "plain|\n");
}

TEST(Procedures, StoringEndsWithTheRunThatBeganIt) {
    TestEditor t;
    t.set_text("|\n");
    begin_store("open");
    Buffer* bp = macro_buffer({"insert-string stored"});
    EXPECT_EQ(dobuf(bp), TRUE);
    EXPECT_FALSE(ed->macro_buffers.storing_procedure);
    EXPECT_EQ(docmd("open"), TRUE);
    EXPECT_EQ(t.text_with_point(), "stored|\n");
    // Typed on a command line, with no run to store from, it does nothing.
    EXPECT_EQ(with_line(store_procedure, "typed"), FALSE);
    EXPECT_EQ(find_buffer("[typed]", false, 0), nullptr);
    EXPECT_FALSE(ed->macro_buffers.storing_procedure);
}

TEST(Procedures, UnknownProcedure) {
    TestEditor t;
    EXPECT_EQ(with_line(execute_procedure, "nothing"), FALSE);
    EXPECT_EQ(t.last_message(), "No such procedure");
}

TEST(Procedures, ExecuteBufferRunsTheNamedBuffer) {
    TestEditor t;
    t.set_text("|\n");
    macro_buffer({"insert-string m"});
    EXPECT_EQ(with_line(execute_buffer, "m", true, 3), TRUE);
    EXPECT_EQ(t.text_with_point(), "mmm|\n");
}

// Runs nested without end stop at the limit with one clear report.
TEST(Nesting, AProcedureThatRunsItselfStopsAtTheLimit) {
    TestEditor t;
    t.set_text("|\n");
    begin_store("self");
    Buffer* bp = macro_buffer({"insert-string x", "self", "!endm", "self"});
    EXPECT_EQ(dobuf(bp), FALSE);
    EXPECT_EQ(t.text_with_point(), std::string(kMaxRunDepth - 1, 'x') + "|\n");
    EXPECT_EQ(t.last_message(), std::string("\n") + kNestedTooDeeply + " in < [self]> at line 1");
    EXPECT_EQ(ed->macro_buffers.depth, 0);
    EXPECT_FALSE(ed->macro_buffers.nesting_reported);
    EXPECT_EQ(find_buffer("[self]", false, 0)->exec_count, 0);
}

TEST(Nesting, CallThatCallsItselfEnds) {
    TestEditor t;
    t.set_text("|\n");
    begin_store("r");
    Buffer* bp = macro_buffer({"set %n &add %n 1", "set %x &call r", "!endm", "set %n 0", "set %x &call r"});
    EXPECT_EQ(dobuf(bp), TRUE);
    EXPECT_EQ(user_variable("n"), std::to_string(kMaxRunDepth - 1));
}

TEST(Nesting, AKeyBoundToASelfRunningProcedure) {
    TestEditor t;
    t.set_text("|\n");
    begin_store("loop");
    Buffer* def = macro_buffer({"loop", "!endm"});
    EXPECT_EQ(dobuf(def), TRUE);
    bind_key(Key::function | '9', nullptr, find_buffer("[loop]", false, 0));
    t.type("FN9");
    EXPECT_EQ(t.last_message(), std::string("\n") + kNestedTooDeeply + " in < [loop]> at line 1");
}

// A hook on entering a buffer that itself moves to another buffer.
TEST(Nesting, AHookThatSetsItselfOff) {
    TestEditor t;
    t.set_text("|\n");
    find_buffer("other", true, 0);
    begin_store("hop");
    Buffer* def = macro_buffer({"next-buffer", "!endm"});
    EXPECT_EQ(dobuf(def), TRUE);
    ASSERT_EQ(set_key(&ed->bindings.bufhook, "hop"), TRUE);
    (void)docmd("next-buffer");  // a hook's status is not the command's
    EXPECT_EQ(t.last_message(), std::string("\n") + kNestedTooDeeply + " in < [hop]> at line 1");
    EXPECT_EQ(find_buffer("[hop]", false, 0)->exec_count, 0);
    EXPECT_EQ(ed->macro_buffers.depth, 0);
}

// Macro files, found as the support files are.
class MacroFiles : public testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        if (home != nullptr) saved_home_ = home;
        had_home_ = home != nullptr;
        setenv("HOME", dir_.path().c_str(), 1);
        t_.set_text("ab|\n");
    }
    void TearDown() override {
        if (had_home_)
            setenv("HOME", saved_home_.c_str(), 1);
        else
            unsetenv("HOME");
    }
    TempDir dir_;
    TestEditor t_;
    std::string saved_home_;
    bool had_home_ = false;
};

TEST_F(MacroFiles, NameWithoutADotGetsCmd) {
    write_bytes(dir_.file("pwinit.cmd"), "insert-string ran\n");
    EXPECT_EQ(with_line(execute_file, "pwinit"), TRUE);
    EXPECT_EQ(t_.text_with_point(), "abran|\n");
    // A successful run takes its buffer away.
    EXPECT_EQ(find_buffer("pwinit.cmd", false, 0), nullptr);
    // Found in the home directory, run twice.
    EXPECT_EQ(with_line(execute_file, "pwinit.cmd", true, 2), TRUE);
    EXPECT_EQ(t_.text_with_point(), "abranranran|\n");
}

TEST_F(MacroFiles, AFailedRunLeavesTheBufferWithThePointOnTheLine) {
    write_bytes(dir_.file("bad.cmd"), "insert-string x\n; a comment\nforward-character\nforward-character\n");
    std::string path = dir_.file("bad.cmd");
    EXPECT_EQ(with_line(execute_file, path.c_str()), FALSE);
    EXPECT_EQ(t_.text_with_point(), "abx\n|");
    Buffer* bp = find_buffer("bad.cmd", false, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(saved_point_line(bp), 4);
    EXPECT_TRUE(bp->modes & Mode::view);
    EXPECT_EQ(t_.last_message(), "\n%Macro Failed in < bad.cmd> at line 4");
}

TEST_F(MacroFiles, AMissingFileIsReportedAtTheKeyboard) {
    bind_key(Key::function | '9', execute_file, nullptr);
    t_.type("FN9 nothere RET");
    EXPECT_EQ(t_.last_message(), "%No such file as nothere");
    // From a command line, quietly.
    t_.editor().display.last_message[0] = '\0';
    EXPECT_EQ(with_line(execute_file, "nothere"), FALSE);
    EXPECT_EQ(t_.last_message(), "");
}

// Restricted, no macro route reaches a file.
TEST_F(MacroFiles, RestrictedRefusesEveryFileRoute) {
    write_bytes(dir_.file("pwinit.cmd"), "insert-string ran\n");
    ed->core.restricted = true;
    std::string path = dir_.file("pwinit.cmd");
    for (const char* name : {"pwinit", path.c_str()}) {
        t_.editor().display.last_message[0] = '\0';
        EXPECT_EQ(with_line(execute_file, name), FALSE);
        EXPECT_EQ(t_.last_message(), "[That command is RESTRICTED]") << name;
    }
    for (const char* line : {"insert-string &exist pwinit.cmd", "insert-string &find pwinit.cmd"}) {
        t_.editor().display.last_message[0] = '\0';
        (void)docmd(line);
        EXPECT_EQ(t_.last_message(), "[That command is RESTRICTED]") << line;
    }
    EXPECT_EQ(t_.text_with_point(), "abERRORERROR|\n");
}

// The debugger: with $debug on, each line waits for a key.
struct DebugCase {
    const char* name;
    const char* keys;
    const char* expect;  // the current buffer afterwards
    int status;
    bool debug_after;    // $debug afterwards
};

std::ostream& operator<<(std::ostream& os, const DebugCase& c) { return os << c.name; }

class Debugger : public testing::TestWithParam<DebugCase> {};

TEST_P(Debugger, Keys) {
    const DebugCase& c = GetParam();
    TestEditor t;
    t.set_text("|\n");
    Buffer* bp = macro_buffer({"insert-string a", "insert-string b"});
    ed->variables.debug = true;
    t.push_keys(c.keys);
    EXPECT_EQ(dobuf(bp), c.status);
    EXPECT_EQ(t.text_with_point(), c.expect);
    EXPECT_EQ(ed->variables.debug, c.debug_after);
    EXPECT_FALSE(t.terminal().ran_dry());
}

INSTANTIATE_TEST_SUITE_P(
    MacroDebugger, Debugger,
    testing::Values(DebugCase{"space_runs_each_line", "SPC SPC", "ab|\n", TRUE, true},
                    DebugCase{"abort_ends_the_run", "SPC ^G", "a|\n", FALSE, true},
                    DebugCase{"meta_stops_debugging", "ESC", "ab|\n", TRUE, false},
                    // s runs the line without stops, then they resume.
                    DebugCase{"step_resumes_after_the_line", "s SPC", "ab|\n", TRUE, true},
                    DebugCase{"help_then_space", "? SPC SPC", "ab|\n", TRUE, true},
                    DebugCase{"another_key_beeps_and_asks_again", "z SPC SPC", "ab|\n", TRUE, true},
                    DebugCase{"a_command_line_typed_in_between", "c insert-string SPC z RET SPC SPC", "zab|\n",
                              TRUE, true},
                    DebugCase{"a_named_command_typed_in_between", "x end-of-line RET SPC SPC", "ab|\n", TRUE,
                              true}),
    [](const testing::TestParamInfo<DebugCase>& info) { return std::string(info.param.name); });

TEST(Debugger, ShowsTheLineTheHelpAndTheTrackedValue) {
    TestEditor t;
    t.set_text("|\n");
    Buffer* bp = macro_buffer({"set %i 5", "insert-string a"});
    ed->variables.debug = true;
    KeyReadRecorder keys(t);
    // The second space answers the trace of the assignment.
    t.push_keys("? t %i RET SPC SPC e &add SPC %i SPC 1 RET SPC SPC");
    EXPECT_EQ(dobuf(bp), TRUE);
    EXPECT_EQ(t.text_with_point(), "a|\n");
    std::vector<std::string> rows = keys.message_rows();
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0], "<<<m:set %i 5>>>");
    EXPECT_EQ(rows[1], "(e)val exp, (c/x)ommand, (t)rack exp, (^G)abort, <SP>exec, <META> stop debug");
    EXPECT_EQ(rows[2], "Exp:");
    // Tracked: %i before it is set, then after.
    EXPECT_EQ(rows[5], "<<<[=ERROR]m:set %i 5>>>");
    EXPECT_EQ(rows[6], "(((%i <- 5)))");
    EXPECT_EQ(rows[7], "<<<[=5]m:insert-string a>>>");
    EXPECT_EQ(rows[17], "Exp:&add %i 1");
    EXPECT_EQ(rows[18], " = [6]");
    EXPECT_EQ(rows[19], "<<<[=5]m:insert-string a>>>");
    EXPECT_EQ(ed->macro_buffers.track, "set %track %i");
}

// -e runs error.cmd as a startup file; restricted, it does not.
TEST(Restricted, ErrorFileOptionIsRefused) {
    TempDir dir;
    write_bytes(dir.file("error.cmd"), "set %ran yes\n");
    const char* home = std::getenv("HOME");
    std::string saved = home != nullptr ? home : "";
    setenv("HOME", dir.path().c_str(), 1);
    for (bool restricted : {false, true}) {
        TestEditor t;
        std::vector<std::string> args = {"pondwright", "-e"};
        if (restricted) args.insert(args.begin() + 1, "-r");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        dcline(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(user_variable("ran"), restricted ? "ERROR" : "yes") << restricted;
    }
    if (home != nullptr)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
