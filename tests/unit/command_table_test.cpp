/*
 * Checks the command table in both directions: find_command leads from a name to its function, and
 * command_name_of leads back. The names must rise strictly in byte order, and where two names
 * share a function the earlier one is reported. The tests walk the whole table, so a new entry is
 * covered at once, but the expected count must be changed with it. A new synonym must also be
 * added to the list of allowed pairs in the last test.
 */
#include "core/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/command_loop.h"
#include "edit/editing.h"
#include "edit/motion.h"
#include "input/key_input.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/kill_ring.h"
#include "text/kill_ring_commands.h"

namespace {

// The comparison is strict, so a name entered twice fails as well as one out of place. The end
// names are pinned too: a command sorting before "abort-command" or after "yank-pop" needs them
// changed.
TEST(CommandTable, HoldsEveryNameInByteOrder) {
    ASSERT_EQ(kCommandCount, 173);
    EXPECT_STREQ(kCommandNames[0].name, "abort-command");
    EXPECT_STREQ(kCommandNames[kCommandCount - 1].name, "yank-pop");
    for (int i = 1; i < kCommandCount; ++i)
        EXPECT_LT(std::strcmp(kCommandNames[i - 1].name, kCommandNames[i].name), 0)
            << kCommandNames[i - 1].name << " before " << kCommandNames[i].name;
}

TEST(CommandTable, FindCommandFindsEveryName) {
    for (int i = 0; i < kCommandCount; ++i)
        EXPECT_EQ(find_command(kCommandNames[i].name), kCommandNames[i].fn) << kCommandNames[i].name;
}

// Comparing with the functions themselves catches a name wired to the wrong command, which a walk
// that takes both sides from the table cannot see. The names here must not be later synonyms, or
// the way back would give another name.
TEST(CommandTable, FindCommandReachesTheBuiltCommands) {
    const struct {
        const char* name;
        CommandFn fn;
    } cases[] = {
        {"abort-command", abort_command},       {"backward-character", backward_character},
        {"begin-macro", begin_macro},           {"ctlx-prefix", ctlx_prefix},
        {"cycle-ring", cycle_ring},             {"delete-kill-ring", delete_kill_ring},
        {"end-macro", end_macro},               {"execute-macro", execute_macro},
        {"exit-vodix", exit_vodix},             {"forward-character", forward_character},
        {"kill-to-end-of-line", kill_to_end_of_line}, {"meta-prefix", meta_prefix},
        {"next-buffer", next_buffer},           {"next-line", next_line},
        {"nop", nop},                           {"previous-line", previous_line},
        {"quick-exit", quick_exit},             {"universal-argument", universal_argument},
        {"unmark-buffer", unmark_buffer},       {"yank", yank},
        {"yank-pop", yank_pop},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(find_command(k.name), k.fn) << k.name;
        EXPECT_STREQ(command_name_of(k.fn), k.name);
    }
}

// The near misses surround real names: too short, too long, wrong case, a trailing blank. The last
// two are 200 characters each (9 + 191 for the second), far longer than the names they are
// compared with.
TEST(CommandTable, FindCommandMisses) {
    const std::string cases[] = {
        "",
        "abort",                              // a prefix of the first name
        "aaa",                                // before the first name
        "yank-popper",                        // after the last name
        "zzz",
        "Exit-vodix",                         // names are case-sensitive
        "exit-vodix ",
        "next-lin",
        std::string(200, 'z'),
        "next-line" + std::string(191, '-'),  // a long name that starts like a command
    };
    for (const std::string& name : cases) EXPECT_EQ(find_command(name.c_str()), nullptr) << '"' << name << '"';
}

TEST(CommandTable, SynonymsShareTheirCommandAndReportTheFirstName) {
    const struct {
        const char* synonym;
        const char* name;
    } cases[] = {{"run", "execute-procedure"}, {"source", "execute-file"}, {"write-message", "print"}};
    for (const auto& k : cases) {
        CommandFn fn = find_command(k.synonym);
        ASSERT_NE(fn, nullptr) << k.synonym;
        EXPECT_EQ(fn, find_command(k.name)) << k.synonym;
        // The synonyms sort after the names they stand for, as "run" does after
        // "execute-procedure", so the search from the front meets the other name first.
        EXPECT_STRNE(command_name_of(fn), k.synonym);  // the earlier name wins
    }
}

TEST(CommandTable, CommandNameOfGivesTheFirstNameInTableOrder) {
    for (int i = 0; i < kCommandCount; ++i) {
        // The inner search needs no bound: it stops at entry i at the latest, since that entry
        // matches itself.
        int first = 0;
        while (kCommandNames[first].fn != kCommandNames[i].fn) ++first;
        EXPECT_STREQ(command_name_of(kCommandNames[i].fn), kCommandNames[first].name);
    }
    EXPECT_EQ(command_name_of(nullptr), nullptr);
    EXPECT_EQ(command_name_of(suspend_editor), nullptr);  // the suspend command has no name
}

// Every name reaches a command of its own: none is a placeholder left to be
// built, and only synonyms share a function.
TEST(CommandTable, EveryNameIsARealCommand) {
    // Each pair is written in table order. The loops below take j after i, so a pair listed the
    // other way round would not be found.
    const std::vector<std::pair<std::string, std::string>> synonyms = {
        {"execute-file", "source"}, {"execute-procedure", "run"}, {"print", "write-message"}};
    for (int i = 0; i < kCommandCount; ++i) {
        ASSERT_NE(kCommandNames[i].fn, nullptr) << kCommandNames[i].name;
        for (int j = i + 1; j < kCommandCount; ++j) {
            if (kCommandNames[i].fn != kCommandNames[j].fn) continue;
            std::pair<std::string, std::string> pair{kCommandNames[i].name, kCommandNames[j].name};
            EXPECT_NE(std::find(synonyms.begin(), synonyms.end(), pair), synonyms.end())
                << pair.first << " and " << pair.second << " share one function";
        }
    }
}

}  // namespace
