// The command loop: numeric arguments, prefixes, self-insertion, keyboard
// macros and the exit commands.
#include <cstdio>

#include "core/bindings.h"
#include "core/command_loop.h"
#include "core/startup.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"

namespace {

class Arguments : public testing::TestWithParam<Scenario> {};

TEST_P(Arguments, Run) { run_scenario(GetParam()); }

// Self-insertion shows positive counts; forward-character shows negative
// ones (it moves backward).
INSTANTIATE_TEST_SUITE_P(
    CommandLoop, Arguments,
    testing::Values(
        Scenario{"repeat_key_gives_4", "|\n", "^U x", "xxxx|\n", "Arg: 4"},
        Scenario{"repeat_key_twice_gives_16", "|\n", "^U ^U x", "xxxxxxxxxxxxxxxx|\n", "Arg: 16"},
        Scenario{"digits_replace_the_count", "|\n", "^U 1 2 x", "xxxxxxxxxxxx|\n", "Arg: 12"},
        Scenario{"digit_then_repeat_key_multiplies", "|\n", "^U 5 ^U x", "xxxxxxxxxxxxxxxxxxxx|\n", "Arg: 20"},
        Scenario{"minus_alone_gives_minus_1", "abc|def\n", "^U - ^F", "ab|cdef\n", "Arg: -1"},
        Scenario{"minus_then_digit", "abcd|ef\n", "^U - 3 ^F", "a|bcdef\n", "Arg: -3"},
        Scenario{"second_minus_ends_the_argument", "ab|\n", "^U 2 -", "ab--|\n", "Arg: 2"},
        Scenario{"minus_after_minus_digit_is_the_command", "ab|\n", "^U - 2 -", "ab|\n", "Arg: -2"},
        Scenario{"zero_count_inserts_nothing", "a|\n", "^U 0 x", "a|\n", "Arg: 0"},
        Scenario{"negative_count_inserts_nothing", "a|\n", "^U - x", "a|\n", nullptr},
        Scenario{"meta_digit_starts_an_argument", "|\n", "M-5 x", "xxxxx|\n", "Arg: 5"},
        Scenario{"meta_digits_then_plain_digits", "|\n", "M-1 2 x", "xxxxxxxxxxxx|\n", "Arg: 12"},
        Scenario{"meta_minus_then_digit", "abcd|ef\n", "M-- 3 ^F", "a|bcdef\n", "Arg: -3"},
        Scenario{"lone_meta_minus_gives_zero", "ab|c\n", "M-- ^F", "ab|c\n", "Arg:"},
        // The ESC of a second meta digit ends the first argument; the digit then
        // starts a new one.
        Scenario{"second_meta_digit_starts_over", "|\n", "M-2 M-3 x", "xxx|\n", "Arg: 3"},
        Scenario{"huge_count_does_not_overflow", "|ab\n", "^U 9 9 9 9 9 9 9 9 9 9 9 9 ^F", "ab\n|", nullptr},
        Scenario{"argument_applies_through_ctlx_prefix", "|\n", "^X ( a ^X ) ^U 3 ^X e", "aaaa|\n", nullptr}),
    scenario_name);

class SelfInsert : public testing::TestWithParam<Scenario> {};

TEST_P(SelfInsert, Run) { run_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    CommandLoop, SelfInsert,
    testing::Values(
        Scenario{"first_character_makes_the_first_line", "", "x", "x|\n", nullptr},
        Scenario{"space_key_inserts", "a|\n", "SPC", "a |\n", nullptr},
        Scenario{"control_key_unbound", "a|\n", "^X^Y", "a|\n", "[Key not bound]"},
        Scenario{"function_key_unbound", "a|\n", "FN1", "a|\n", "[Key not bound]"},
        Scenario{"latin1_character_inserts", "|\n", "\xe9", "\xe9|\n", nullptr},
        Scenario{"lower_case_after_prefix_is_upper_cased", "ab|c\n", "^X x", "ab|c\n", nullptr}),
    scenario_name);

void over_mode() { curbp()->modes |= Mode::over; }
void rep_mode() { curbp()->modes |= Mode::rep; }

INSTANTIATE_TEST_SUITE_P(
    Overwrite, SelfInsert,
    testing::Values(
        Scenario{"over_replaces_three", "a|bcdef\n", "^U 3 x", "axxx|ef\n", nullptr, over_mode},
        Scenario{"over_runs_into_the_line_end", "ab|c\n", "^U 3 x", "abxxx|\n", nullptr, over_mode},
        Scenario{"over_keeps_a_tab_before_its_stop", "|\tz\n", "x", "x|\tz\n", nullptr, over_mode},
        Scenario{"over_replaces_a_tab_at_its_stop", "abcdefg|\tz\n", "x", "abcdefgx|z\n", nullptr, over_mode},
        Scenario{"rep_replaces_a_tab_anywhere", "|\tz\n", "x", "x|z\n", nullptr, rep_mode},
        Scenario{"over_at_line_end_inserts", "ab|\n", "x", "abx|\n", nullptr, over_mode}),
    scenario_name);

TEST(CommandLoop, SpacePastFillColumnRunsWrapHook) {
    TestEditor t;
    t.set_text("abcdef|\n");
    curbp()->modes |= Mode::wrap;
    ed->edit.fillcol = 3;
    // A hook that shows it ran: the point moves back before the space goes in.
    set_key(&ed->bindings.wraphook, "backward-character");
    t.type("SPC");
    EXPECT_EQ(t.text_with_point(), "abcde |f\n");
    ed->edit.fillcol = 10;
    t.type("SPC");
    EXPECT_EQ(t.text_with_point(), "abcde  |f\n");
}

TEST(CommandLoop, AutoSaveOnTheConfiguredKeyPress) {
    TempDir dir;
    TestEditor t;
    t.set_text("|\n");
    std::snprintf(curbp()->file_name, kFileNameSize, "%s", dir.file("auto.txt").c_str());
    curbp()->modes |= Mode::asave;
    ed->core.asave = ed->core.acount = 3;
    t.type("a ^U b");  // a count counts as one key press
    EXPECT_EQ(ed->core.acount, 1);
    EXPECT_EQ(t.last_message(), "Arg: 4");
    EXPECT_EQ(read_bytes(dir.file("auto.txt")), "<missing>");
    t.type("c");
    EXPECT_EQ(t.last_message(), "[Wrote 1 line]");
    EXPECT_EQ(read_bytes(dir.file("auto.txt")), "abbbbc\n");
    EXPECT_EQ(curbp()->flags & BufferFlag::changed, 0);
    EXPECT_EQ(ed->core.acount, 3);
}

TEST(CommandLoop, CommandFlagsTrackKills) {
    TestEditor t;
    t.set_text("|abc\ndef\n");
    t.type("^K ^K ^K ^Y ^Y");
    EXPECT_EQ(t.text_with_point(), "abc\ndefabc\ndef|\n");
    t.set_text("|abc\ndef\n");
    t.type("^K ^F ^K ^Y");  // a motion in between starts a new kill
    EXPECT_EQ(t.text_with_point(), "\ndef|\n");
    t.set_text("|ab\ncd\n");
    t.type("^K ^N ^N ^U 1 ^K ^Y");  // a kill that cannot be made starts no new one
    EXPECT_EQ(t.text_with_point(), "\ncd\nab|\n");
}

class Macros : public testing::TestWithParam<Scenario> {};

TEST_P(Macros, Run) { run_scenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    CommandLoop, Macros,
    testing::Values(
        Scenario{"record_and_replay", "|\n", "^X ( a b ^X ) ^X e", "abab|\n", "[End macro]"},
        Scenario{"replay_with_count", "|\n", "^X ( a ^X ) ^U 3 ^X e", "aaaa|\n", nullptr},
        Scenario{"replay_keeps_arguments", "|\n", "^X ( ^U 2 a ^X ) ^X e", "aaaa|\n", nullptr},
        Scenario{"zero_count_does_nothing", "|\n", "^X ( a ^X ) ^U 0 ^X e", "a|\n", nullptr},
        Scenario{"begin_twice", "|\n", "^X ( ^X (", "|\n", "%Macro already active"},
        Scenario{"end_without_begin", "|\n", "^X )", "|\n", "%Macro not active"},
        Scenario{"abort_stops_recording", "|\n", "^X ( a ^G b ^X )", "ab|\n", "%Macro not active"},
        Scenario{"execute_while_recording", "|\n", "^X ( ^X e", "|\n", "%Macro already active"}),
    scenario_name);

TEST(CommandLoop, RecordingStopsShortOfTheBufferEnd) {
    TestEditor t;
    t.set_text("|\n");
    t.type("^X (");
    int beeps = t.terminal().beeps();
    std::string keys;
    for (int i = 0; i < 4200; ++i) keys += "a ";
    t.type(keys);
    const KeyboardMacro& m = ed->core.macro;
    EXPECT_EQ(m.mode, MacroMode::stopped);
    EXPECT_EQ(m.end, kMacroKeys - 1);
    EXPECT_EQ(t.terminal().beeps(), beeps + 1);
    // What was recorded still plays.
    t.set_text("|\n");
    t.type("^X e");
    EXPECT_EQ(t.text().size(), static_cast<size_t>(kMacroKeys - 1 + 1));
}

struct ExitCase {
    const char* name;
    bool changed;
    const char* keys;
    bool exits;
    int status;
};

class Exit : public testing::TestWithParam<ExitCase> {};

TEST_P(Exit, Run) {
    const ExitCase& c = GetParam();
    TestEditor t;
    t.set_text("abc|\n");
    if (c.changed) curbp()->flags |= BufferFlag::changed;
    t.type(c.keys);
    EXPECT_EQ(ed->core.exit_requested, c.exits);
    if (c.exits) {
        EXPECT_EQ(ed->core.exit_status, c.status);
        EXPECT_NE(ed->core.gflags & GFlag::exiting, 0);
    }
    EXPECT_FALSE(t.terminal().ran_dry());
}

INSTANTIATE_TEST_SUITE_P(CommandLoop, Exit,
                         testing::Values(ExitCase{"unchanged", false, "^X^C", true, 0},
                                         ExitCase{"with_argument", true, "^U 7 ^X^C", true, 7},
                                         ExitCase{"changed_answered_yes", true, "^X^C y", true, 0},
                                         ExitCase{"changed_answered_no", true, "^X^C n", false, 0},
                                         ExitCase{"changed_answered_abort", true, "^X^C ^G", false, 0},
                                         ExitCase{"quick_exit_unchanged", false, "M-Z", true, 0}),
                         [](const testing::TestParamInfo<ExitCase>& i) { return std::string(i.param.name); });

TEST(CommandLoop, ExitQuestionIsAskedAndErased) {
    TestEditor t;
    curbp()->flags |= BufferFlag::changed;
    t.type("^X^C n");
    EXPECT_EQ(t.last_message(), "Modified buffers exist. Leave anyway [y/n]? ");
    EXPECT_FALSE(ed->display.message_present);
}

int resume_count = 0;
int resume_once(bool, int) {
    if (resume_count++ == 0) ed->core.gflags &= ~GFlag::exiting;
    return TRUE;
}

TEST(CommandLoop, ExitHookCanResumeEditing) {
    TestEditor t;
    t.set_text("|\n");
    resume_count = 0;
    ed->bindings.exithook.kind = BindKind::command;
    ed->bindings.exithook.command = resume_once;
    t.type("a b ^X^C y");
    t.push_keys("c ^X^C y");
    int status = exit_phase(ed->core.exit_status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(resume_count, 2);
    EXPECT_EQ(t.text(), "abc\n");
    EXPECT_FALSE(t.terminal().ran_dry());
}

}  // namespace
