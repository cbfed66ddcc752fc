// Start-up: the records init_editor makes and the command-line options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line_args.h"
#include "core/bindings.h"
#include "core/command_loop.h"
#include "core/command_table.h"
#include "core/startup.h"
#include "test_editor.h"
#include "file/cipher.h"
#include "text/buffer.h"
#include "window/screen.h"
#include "window/window.h"

namespace {

// Checks the state right after construction, before a test sets text or options: the buffer list,
// the one screen with its one window, and the hook commands.
TEST(Startup, InitEditorMakesTheFirstRecords) {
    TestEditor t;
    std::vector<std::string> names;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) names.push_back(bp->name);
    // Comparing the whole vector fixes the order of the list as well as its contents, so an
    // additional start-up buffer fails here too.
    EXPECT_EQ(names, (std::vector<std::string>{"[Buffers]", "[Screens]", "[Undos]", "main"}));
    EXPECT_EQ(curbp()->name, std::string("main"));
    EXPECT_EQ(ed->text.buffers_list->flags, BufferFlag::invisible);
    EXPECT_EQ(curbp()->flags, 0);

    Screen* sp = first_screen();
    ASSERT_NE(sp, nullptr);
    EXPECT_STREQ(sp->name, "MAIN");
    EXPECT_EQ(sp->next, nullptr);
    EXPECT_EQ(curwp(), sp->first_window);
    EXPECT_EQ(curwp(), sp->current_window);
    EXPECT_EQ(curwp()->rows, 22);  // 24 rows: a mode line and the message line
    EXPECT_EQ(curbp()->window_count, 1);

    EXPECT_EQ(ed->bindings.cmdhook.command, nop);
    EXPECT_EQ(ed->bindings.exithook.command, nop);
    EXPECT_EQ(ed->bindings.wraphook.command, find_command("wrap-word"));
}

TEST(Startup, GotoAndSearchTogetherDoNeither) {
    TestEditor t;
    t.set_text("|a\nb\nc\n");
    run_dcline({"-g2", "-sfoo"});
    EXPECT_EQ(t.last_message(), "[Can not search and goto at the same time!]");
    EXPECT_EQ(t.text_with_point(), "|a\nb\nc\n");
}

TEST(Startup, GotoLineAndPosition) {
    TestEditor t;
    t.set_text("|abc\ndefg\nh\n");
    run_dcline({"+2", "-p3"});
    EXPECT_EQ(t.text_with_point(), "abc\nde|fg\nh\n");
    run_dcline({"-G0"});
    EXPECT_EQ(t.last_message(), "[Bogus goto argument]");
}

TEST(Startup, UnknownVariableStillSkipsItsValue) {
    TestEditor t;
    run_dcline({"-i$nosuch", "somefile"});
    EXPECT_EQ(t.last_message(), "%No such variable as '$nosuch'");
    // "somefile" was the value, not a file to edit.
    EXPECT_EQ(find_buffer("somefile", false, 0), nullptr);
}

// The option is the last argument, so there is no following one to take as the value.
TEST(Startup, VariableOptionWithoutValueReadsNothingMore) {
    TestEditor t;
    run_dcline({"-i$fillcol"});
    EXPECT_EQ(t.last_message(), "%No value given for variable '$fillcol'");
}

// The pattern is stored, cut from 300 characters to 128, even though "-g1" beside it keeps the
// search from running.
TEST(Startup, SearchTextIsCutAt128) {
    TestEditor t;
    run_dcline({"-s" + std::string(300, 'q'), "-g1"});
    EXPECT_EQ(std::string(ed->search.pattern), std::string(128, 'q'));
}

// Both paths end in "a.c", so the second buffer gets the name "a.c0". The mode options act in
// order: "-v" covers the first file, and "-c" ends view mode before the second.
TEST(Startup, FileArgumentsMakeUnreadBuffers) {
    TestEditor t;
    ed->core.gflags = 0;  // keep "main" shown: the files stay unread
    run_dcline({"-v", "dir/a.c", "-c", "other/a.c", "-r"});
    Buffer* a = find_buffer("a.c", false, 0);
    Buffer* a0 = find_buffer("a.c0", false, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a0, nullptr);
    EXPECT_STREQ(a->file_name, "dir/a.c");
    EXPECT_EQ(a->active, 0);
    EXPECT_NE(a->modes & Mode::view, 0);
    EXPECT_EQ(a0->modes & Mode::view, 0);
    EXPECT_TRUE(ed->core.restricted);
    EXPECT_NE(find_buffer("main", false, 0), nullptr);
}

// The global mode is set before the run because the new buffer takes its modes from it. Here
// gflags keeps its start-up value, so the file is shown at once and becomes active.
TEST(Startup, FirstFileReplacesMain) {
    TestEditor t;
    ed->text.gmode = Mode::exact;
    run_dcline({"notes.txt"});
    EXPECT_STREQ(curbp()->name, "notes.txt");
    EXPECT_EQ(find_buffer("main", false, 0), nullptr);
    EXPECT_NE(curbp()->modes & Mode::exact, 0);
    EXPECT_EQ(curbp()->active, 1);
}

// "-k" affects only the files after it, so "plain.txt" keeps an empty key and no crypt mode.
TEST(Startup, KeyOptionEnciphersLaterFilesAndLeavesNoClearKey) {
    TestEditor t;
    ed->core.gflags = 0;
    std::vector<std::string> argv = run_dcline({"plain.txt", "-ksesame", "locked.txt"});
    Buffer* plain = find_buffer("plain.txt", false, 0);
    Buffer* locked = find_buffer("locked.txt", false, 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(plain->modes & Mode::crypt, 0);
    EXPECT_STREQ(plain->crypt_key, "");
    EXPECT_NE(locked->modes & Mode::crypt, 0);
    char expect[kCryptKeySize];
    // The buffer holds the key in the form store_crypt_key gives it, so the expected value is made
    // by the same function and must differ from the typed text.
    store_crypt_key(expect, "sesame");
    EXPECT_STREQ(locked->crypt_key, expect);
    EXPECT_STRNE(locked->crypt_key, "sesame");
    EXPECT_EQ(argv[2].find("sesame"), std::string::npos);
}

}  // namespace
