// A hang-up or termination that comes in while a command repeats: the
// repetition stops at once (the real driver then saves and leaves; the fake
// terminal has no way out, so what is left to see is that the loop ended).
#include <gtest/gtest.h>

#include "core/editor.h"
#include "test_editor.h"

namespace {

TEST(LostTerminal, CountedAndReplayedWorkStopsAtOnce) {
    const struct {
        const char* name;
        const char* start;
        const char* before;  // typed while the terminal is there
        const char* after;   // typed once it has gone
        const char* expect;
    } cases[] = {
        {"open_line", "abc|\n", "", "^U 1000 ^O", "abc|\n"},
        {"newline", "abc|\n", "", "^U 1000 RET", "abc|\n"},
        {"self_insert", "abc|\n", "", "^U 1000 x", "abc|\n"},
        {"quoted_character", "abc|\n", "", "^U 1000 ^Q ^A", "abc|\n"},
        {"delete_line_joins", "|a\nb\nc\n", "", "^U 2 ^D", "|a\nb\nc\n"},
        {"keyboard_macro_replay", "|a\nb\nc\nd\n", "^X ( ^N ^X )", "^U 2 ^X e", "a\n|b\nc\nd\n"},
        {"yank", "|abc\n", "^K", "^U 1000 ^Y", "|\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        t.set_text(c.start);
        if (c.before[0] != '\0') t.type(c.before);
        ed->terminal.terminal_lost = 1;
        t.type(c.after);
        EXPECT_EQ(t.text_with_point(), c.expect);
    }
}

}  // namespace
