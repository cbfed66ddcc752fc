// The help command and the binding lists: what describe-bindings and
// apropos list, line by line, and where help finds its file.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/command_table.h"
#include "core/editor.h"
#include "core/help.h"
#include "core/support_files.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

using Lines = std::vector<std::string>;

// The lines of a buffer, or nullopt when there is no buffer of that name.
std::optional<Lines> buffer_lines(const char* name) {
    Buffer* bp = find_buffer(name, false, 0);
    if (bp == nullptr) return std::nullopt;
    Lines lines;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    return lines;
}

// The built commands on their default keys; lists shown in a window
// rather than as a pop-up.
void bind_list_commands() {
    bind_key(Key::meta | 'A', apro, nullptr);
    bind_key(Key::meta | '?', help, nullptr);
    ed->display.popflag = false;
}

std::string pad(const std::string& name) { return name + std::string(25 - name.size(), ' '); }

TEST(Apropos, ListsTheCommandsWhoseNamesHoldTheTextWithTheirKeys) {
    TestEditor t;
    bind_list_commands();
    t.type("M-A mark RET");
    const Lines expected = {
        pad("exchange-point-and-mark") + "^X^X",
        pad("goto-mark") + "M-^G",
        pad("remove-mark") + "^X ",
        pad("set-mark") + "M- ",
        pad("") + "M-.",
        pad("unmark-buffer") + "M-~",
    };
    EXPECT_EQ(buffer_lines("Binding list"), expected);
    EXPECT_EQ(t.terminal().row_text(23).find("Building"), std::string::npos) << "the building message is gone";
    // The list is shown beside the text, from its first line, and cannot be edited.
    EXPECT_EQ(window_count_on_screen(), 2);
    Buffer* list = find_buffer("Binding list", false, 0);
    EXPECT_EQ(list->window_count, 1);
    EXPECT_TRUE(list->flags & BufferFlag::invisible);
    EXPECT_TRUE(list->modes & Mode::view);
}

TEST(Apropos, ANameLongerThanTheKeyColumnGetsNoPadding) {
    TestEditor t;
    bind_list_commands();
    bind_key(Key::function | '9', find_command("reverse-incremental-search"), nullptr);
    t.type("M-A reverse-incremental RET");
    EXPECT_EQ(buffer_lines("Binding list"), (Lines{"reverse-incremental-search^XR", pad("") + "FN9"}));
}

// As a pop-up the list ends in the pop-up's rule, once however often it is
// built.
TEST(Apropos, AsAPopUp) {
    TestEditor t;
    bind_list_commands();
    ed->display.popflag = true;
    t.type("M-A goto-mar RET SPC M-A goto-mar RET SPC");
    EXPECT_EQ(buffer_lines("Binding list"), (Lines{pad("goto-mark") + "M-^G", std::string(42, '-')}));
    EXPECT_EQ(window_count_on_screen(), 1);
}

TEST(Apropos, AnAbortedReplyBuildsNoList) {
    TestEditor t;
    bind_list_commands();
    t.type("M-A mark ^G");
    EXPECT_EQ(buffer_lines("Binding list"), std::nullopt);
    EXPECT_EQ(window_count_on_screen(), 1);
}

// A procedure's lines come after the commands and an empty line, under its
// bracketed name; the editor's own list buffers are no procedures.
TEST(DescribeBindings, ListsEveryCommandThenTheProcedures) {
    TestEditor t;
    Buffer* greet = find_buffer("[greet]", true, 0);
    find_buffer("[idle]", true, 0);
    bind_key(Key::function | '9', nullptr, greet);
    bind_key(Key::function | '8', nullptr, greet);
    ed->display.popflag = false;
    for (int round = 0; round < 2; ++round) {  // a second run refills the list
        ASSERT_EQ(describe_bindings(false, 1), TRUE);
        Lines lines = buffer_lines("Binding list").value_or(Lines{});
        ASSERT_GT(lines.size(), 8u);
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
                  (Lines{pad("abort-command") + "^G", "add-abbrev", pad("add-global-mode") + "M-M",
                         "add-keymap"}))
            << "round " << round;
        EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
                  (Lines{"", pad("[greet]") + "FN9", pad("") + "FN8", "[idle]"}))
            << "round " << round;
        // Every command is there once, a synonym on its own lines.
        auto has = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
        EXPECT_EQ(has(pad("save-file") + "^X^S"), 1);
        EXPECT_EQ(has(pad("") + "^X^\\"), 1);
        EXPECT_EQ(has(pad("execute-procedure") + "M-^E"), 1);
        EXPECT_EQ(has(pad("run") + "M-^E"), 1);
        EXPECT_EQ(has("[Buffers]"), 0);
        EXPECT_EQ(has("[Undos]"), 0);
    }
}

TEST(ContainsText, FindsTheTextAnywhereInTheName) {
    const struct {
        const char* name;
        const char* text;
        bool result;
    } cases[] = {
        {"set-mark", "mark", true}, {"set-mark", "set", true}, {"set-mark", "t-m", true},
        {"set-mark", "Mark", false}, {"mark", "marks", false}, {"set-mark", "", true},
        {"", "", false},            {"", "a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(contains_text(c.name, c.text), c.result) << c.name << " / " << c.text;
}

// PATH for one case, put back afterwards.
class PathSetting {
public:
    explicit PathSetting(const std::string& path) {
        const char* v = std::getenv("PATH");
        if (v != nullptr) saved_ = v;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathSetting() {
        if (saved_) {
            ::setenv("PATH", saved_->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

private:
    std::optional<std::string> saved_;
};

// The help file in a folder of the test's own on PATH.
struct HelpFolder {
    TempDir dir;
    PathSetting path{dir.path()};
    HelpFolder() { write_bytes(dir.file("vodix.hlp"), "Help for the user\nsecond line\n"); }
};

TEST(Help, ShowsTheHelpFileInAWindowOfItsOwn) {
    HelpFolder folder;
    TestEditor t;
    t.set_text("my |text\n");
    bind_list_commands();
    t.type("M-?");
    EXPECT_EQ(std::string(curbp()->name), "vodix.hlp");
    EXPECT_EQ(std::string(curbp()->file_name), folder.dir.file("vodix.hlp"));
    EXPECT_EQ(t.text(), "Help for the user\nsecond line\n");
    EXPECT_TRUE(curbp()->modes & Mode::view);
    EXPECT_TRUE(curbp()->flags & BufferFlag::invisible);
    EXPECT_EQ(window_count_on_screen(), 2);
    EXPECT_EQ(buffer_lines("main"), (Lines{"my text"}));
}

TEST(Help, RunTwiceReusesTheBuffer) {
    HelpFolder folder;
    TestEditor t;
    bind_list_commands();
    t.type("M-?");
    Buffer* first = curbp();
    write_bytes(folder.dir.file("vodix.hlp"), "changed on disk\n");
    t.type("^XO M-?");
    EXPECT_EQ(curbp(), first);
    EXPECT_EQ(t.text(), "Help for the user\nsecond line\n");
    EXPECT_EQ(window_count_on_screen(), 3);
}

TEST(Help, AnExistingHelpBufferIsShownWithoutAFile) {
    TempDir empty;
    PathSetting path(empty.path());
    TestEditor t;
    bind_list_commands();
    Buffer* bp = find_buffer("vodix.hlp", true, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(line_append(bp, "kept"), TRUE);
    t.type("M-?");
    EXPECT_EQ(curbp(), bp);
    EXPECT_EQ(t.text(), "kept\n");
    EXPECT_TRUE(bp->modes & Mode::view);
}

// Without an installed help file, a build finds the one in its source tree.
TEST(Help, FallsBackOnTheSourceTreeCopy) {
    TempDir empty, share;
    PathSetting path(empty.path());
    if (flook("vodix.hlp", false) != nullptr) GTEST_SKIP() << "this machine has a help file installed";
    write_bytes(share.file("vodix.hlp"), "from the source tree\n");
    TestEditor t;
    bind_list_commands();
    ed->support.source_share = share.path().c_str();
    t.type("M-?");
    EXPECT_EQ(std::string(curbp()->file_name), share.file("vodix.hlp"));
    EXPECT_EQ(t.text(), "from the source tree\n");
}

TEST(Help, WithNoHelpFileSaysSoAndLeavesTheWindows) {
    TempDir empty, share;
    PathSetting path(empty.path());
    if (flook("vodix.hlp", false) != nullptr) GTEST_SKIP() << "this machine has a help file installed";
    TestEditor t;
    bind_list_commands();
    ed->support.source_share = share.path().c_str();  // a source tree without one
    t.type("M-?");
    EXPECT_EQ(t.last_message(), "[Help file is not online]");
    EXPECT_EQ(window_count_on_screen(), 1);
    EXPECT_EQ(std::string(curbp()->name), "main");
    EXPECT_EQ(find_buffer("vodix.hlp", false, 0), nullptr);
}

}  // namespace
