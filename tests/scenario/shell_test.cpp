// Shell, pipe and filter: commands run with the terminal handed back, the
// output of pipe-command in a buffer of its own, filter-buffer replacing the
// text, and the temporary files they use.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/bindings.h"
#include "core/editor.h"
#include "display/update.h"
#include "file/emergency.h"
#include "file/shell.h"
#include "scenario.h"
#include "temp_dir.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

// The shell commands on their usual keys.
void bind_shell_keys() {
    bind_key(Key::ctlx | '!', spawn, nullptr);
    bind_key(Key::ctlx | '@', pipecmd, nullptr);
    bind_key(Key::ctlx | '#', filter, nullptr);
}

// TMPDIR pointed at a directory of the test's own for as long as this
// lives, so that every temporary file the commands make can be seen.
class ScopedTmpdir {
public:
    explicit ScopedTmpdir(const std::string& path) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~ScopedTmpdir() {
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    ScopedTmpdir(const ScopedTmpdir&) = delete;
    ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

private:
    std::optional<std::string> old_;
};

// The message line as the terminal shows it once the display is brought up
// to date (as the loop does before it reads the next key), without the
// blanks after it.
std::string message_row(TestEditor& t) {
    update(false);
    std::string row = t.terminal().row_text(23);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

bool changed() { return (curbp()->flags & BufferFlag::changed) != 0; }

int window_count() {
    int n = 0;
    for (Window* wp = first_window(); wp != nullptr; wp = wp->next) ++n;
    return n;
}

int buffers_named_command() {
    int n = 0;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next)
        if (std::strncmp(bp->name, "command", 7) == 0) ++n;
    return n;
}

// Runs fn as a command line would, its prompts answered by args.
int from_command_line(CommandFn fn, const char* args) {
    ed->input.from_command_line = true;
    ed->command_line.cursor = args;
    int s = fn(false, 1);
    ed->input.from_command_line = false;
    ed->command_line.cursor = nullptr;
    return s;
}

TEST(FilterBuffer, ReplacesTheTextOrLeavesItAsItWas) {
    const struct {
        const char* name;
        const char* command;
        bool was_changed;
        const char* expect;
        const char* message;
        bool now_changed;
    } cases[] = {
        {"sorted", "sort", false, "|apple\nmango\npear\n", "[Read 3 lines]", true},
        {"sorted_in_reverse", "sort SPC -r", true, "|pear\nmango\napple\n", "[Read 3 lines]", true},
        // The output replaces the text even when it is empty.
        {"no_output", "true", false, "|", "[Read 0 line]", true},
        {"failing_command", "false", false, "pear\napple\n|mango\n", "[Execution failed]", false},
        {"failing_after_output", "(sort; SPC exit SPC 3)", true, "pear\napple\n|mango\n", "[Execution failed]", true},
        {"no_such_program", "pw-no-such-program-here", false, "pear\napple\n|mango\n", "[Execution failed]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        ScopedTmpdir scoped(tmp.path());
        TestEditor t;
        bind_shell_keys();
        t.set_text("pear\napple\n|mango\n");
        std::snprintf(curbp()->file_name, kFileNameSize, "notes.txt");
        if (c.was_changed)
            curbp()->flags |= BufferFlag::changed;
        else
            curbp()->flags &= static_cast<uint8_t>(~BufferFlag::changed);
        t.type(std::string("^X# ") + c.command + " RET");
        EXPECT_EQ(t.text_with_point(), c.expect);
        EXPECT_EQ(t.last_message(), c.message);
        // Still there once the screen the command wrote over is redrawn.
        EXPECT_EQ(message_row(t), c.message);
        EXPECT_EQ(changed(), c.now_changed);
        EXPECT_STREQ(curbp()->file_name, "notes.txt");
        EXPECT_TRUE(tmp.entries().empty()) << "left behind: " << tmp.entries().front();
        EXPECT_FALSE(t.terminal().ran_dry());
    }
}

TEST(FilterBuffer, RefusesWithoutRunningAnything) {
    const struct {
        const char* name;
        bool restricted;
        bool view;
        const char* message;
    } cases[] = {
        {"view_mode", false, true, "[Key illegal in VIEW mode]"},
        {"restricted", true, false, "[That command is RESTRICTED]"},
        {"aborted_prompt", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        ScopedTmpdir scoped(tmp.path());
        TestEditor t;
        t.set_text("b\n|a\n");
        ed->core.restricted = c.restricted;
        if (c.view) curbp()->modes |= Mode::view;
        std::string marker = tmp.file("ran");
        t.push_keys("touch SPC " + marker + (c.message ? " RET" : " ^G"));
        EXPECT_NE(filter(false, 1), TRUE);
        if (c.message) {
            EXPECT_EQ(t.last_message(), c.message);
        }
        EXPECT_EQ(t.text_with_point(), "b\n|a\n");
        EXPECT_TRUE(tmp.entries().empty());
    }
}

// The temporary files' names reach the shell quoted, whatever the
// directory is called.
TEST(FilterBuffer, WorksInATemporaryDirectoryWithQuotesAndBlanks) {
    TempDir base;
    std::string odd = base.file("it's a $dir `x`");
    ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
    ScopedTmpdir scoped(odd);
    TestEditor t;
    bind_shell_keys();
    t.set_text("2\n3\n|1\n");
    t.type("^X# sort RET");
    EXPECT_EQ(t.text_with_point(), "|1\n2\n3\n");
    EXPECT_EQ(base.entries().size(), 1u);
}

// A temporary name too long for a buffer's file name is never cut short:
// nothing is written and nothing runs.
TEST(FilterBuffer, TemporaryDirectoryTooLongForAFileName) {
    TempDir tmp;
    std::string deep = tmp.path() + "/" + std::string(240, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    ScopedTmpdir scoped(deep);
    TestEditor t;
    bind_shell_keys();
    t.set_text("b\n|a\n");
    t.type("^X# touch SPC " + tmp.file("ran") + " RET");
    EXPECT_EQ(t.last_message(), "[Cannot write filter file]");
    EXPECT_EQ(t.text_with_point(), "b\n|a\n");
    EXPECT_EQ(tmp.entries().size(), 1u);
}

// A CRYPT buffer's text goes to the command through a pipe and comes back
// in memory: the command sees the plain text, no file holds it meanwhile.
TEST(FilterBuffer, CryptBufferTextNeverReachesADisk) {
    TempDir tmp;
    ScopedTmpdir scoped(tmp.path());
    TestEditor t;
    bind_shell_keys();
    t.set_text("pear\napple\n|mango\n");
    curbp()->modes |= Mode::crypt;
    std::snprintf(curbp()->crypt_key, sizeof curbp()->crypt_key, "swordfish");
    // The command fails if anything is in TMPDIR while it runs.
    t.type("^X# test SPC -z SPC \"$(ls SPC -A SPC \"$TMPDIR\")\" SPC && SPC sort RET");
    EXPECT_EQ(t.text_with_point(), "|apple\nmango\npear\n");
    EXPECT_EQ(message_row(t), "[Read 3 lines]");
    EXPECT_TRUE(changed());
    EXPECT_NE(curbp()->modes & Mode::crypt, 0);
    EXPECT_TRUE(tmp.entries().empty());
}

TEST(PipeCommand, ShowsTheOutputInAViewBufferNamedCommand) {
    TempDir tmp;
    ScopedTmpdir scoped(tmp.path());
    TestEditor t;
    bind_shell_keys();
    t.set_text("|text\n");
    t.type("^X@ echo SPC one RET");
    EXPECT_EQ(window_count(), 2);
    EXPECT_STREQ(curbp()->name, "command");
    EXPECT_EQ(t.text(), "one\n");
    EXPECT_NE(curbp()->modes & Mode::view, 0);
    EXPECT_EQ(message_row(t), "[Read 1 line]");

    // Again: the old output goes, with its window, and the new one comes in
    // a new window.
    t.type("^X@ printf SPC 'two\\nlines\\n' RET");
    EXPECT_EQ(window_count(), 2);
    EXPECT_STREQ(curbp()->name, "command");
    EXPECT_EQ(t.text(), "two\nlines\n");
    EXPECT_EQ(buffers_named_command(), 1);
    EXPECT_EQ(message_row(t), "[Read 2 lines]");
    EXPECT_TRUE(tmp.entries().empty());
    Buffer* main = find_buffer("main", false, 0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->window_count, 1);
}

TEST(PipeCommand, FailingCommandMakesNoBuffer) {
    TempDir tmp;
    ScopedTmpdir scoped(tmp.path());
    TestEditor t;
    bind_shell_keys();
    t.push_keys("exit SPC 1 RET");
    EXPECT_EQ(pipecmd(false, 1), FALSE);
    EXPECT_EQ(buffers_named_command(), 0);
    EXPECT_EQ(window_count(), 1);
    EXPECT_TRUE(tmp.entries().empty());
}

TEST(ShellCommand, WaitsForAKeyOnlyWhenTyped) {
    TempDir tmp;
    TestEditor t;
    bind_shell_keys();
    t.set_text("|a\n");
    std::string marker = tmp.file("ran");
    // The x is the key that ends the wait, not text.
    t.type("^X! touch SPC '" + marker + "' RET x");
    EXPECT_EQ(t.text_with_point(), "|a\n");
    EXPECT_EQ(read_bytes(marker), "");
    EXPECT_FALSE(t.terminal().ran_dry());

    // From a command line there is no key to wait for.
    std::string second = tmp.file("second");
    std::string args = "\"touch " + second + "\"";
    EXPECT_EQ(from_command_line(spawn, args.c_str()), TRUE);
    EXPECT_EQ(read_bytes(second), "");
    EXPECT_EQ(from_command_line(execute_program, "false"), FALSE);
    EXPECT_FALSE(t.terminal().ran_dry()) << "waited for a key";
    EXPECT_TRUE(ed->display.screen_garbled);
}

TEST(ShellCommand, AbortedPromptRunsNothing) {
    TempDir tmp;
    TestEditor t;
    bind_shell_keys();
    t.type("^X! touch SPC " + tmp.file("ran") + " ^G");
    EXPECT_TRUE(tmp.entries().empty());
}

TEST(ShellCommands, RestrictedRefuseBeforeAsking) {
    const struct {
        const char* name;
        CommandFn fn;
    } cases[] = {
        {"i-shell", i_shell}, {"shell-command", spawn}, {"execute-program", execute_program},
        {"pipe-command", pipecmd}, {"filter-buffer", filter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        ScopedTmpdir scoped(tmp.path());
        TestEditor t;
        ed->core.restricted = true;
        std::string marker = tmp.file("ran");
        setenv("SHELL", ("/usr/bin/touch " + marker).c_str(), 1);
        t.push_keys("touch SPC " + marker + " RET");
        EXPECT_EQ(c.fn(false, 1), FALSE);
        EXPECT_EQ(t.last_message(), "[That command is RESTRICTED]");
        EXPECT_TRUE(tmp.entries().empty());
        unsetenv("SHELL");
    }
}

TEST(ShellTemporaryFile, UniqueOwnerOnlyAndRemovedOnEveryWayOut) {
    TempDir tmp;
    ScopedTmpdir scoped(tmp.path());
    TestEditor t;
    std::string first_name;
    {
        ShellTemporary a("fltinp");
        ShellTemporary b("fltinp");
        ASSERT_TRUE(a.made());
        ASSERT_TRUE(b.made());
        first_name = a.name();
        EXPECT_STRNE(a.name(), b.name());
        EXPECT_EQ(std::string(a.name()).rfind(tmp.path() + "/", 0), 0u);
        struct stat st {};
        ASSERT_EQ(::stat(a.name(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Both slots are taken: a third is refused rather than unregistered.
        ShellTemporary c("fltout");
        EXPECT_FALSE(c.made());
    }
    EXPECT_TRUE(tmp.entries().empty());

    // The way out after a lost terminal removes what is still there.
    ShellTemporary held("command");
    ASSERT_TRUE(held.made());
    emergency_save();
    EXPECT_TRUE(tmp.entries().empty());
}

}  // namespace
