// Name completion at the command-, buffer- and file-name prompts: extending
// a prefix, the candidate list, "~" and "$" expansions, the reply limit.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/command_table.h"
#include "input/completion.h"
#include "input/reply.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr KeyCode kCtrlT = 0x0154;
const std::string kRule(42, '-');

// The lines of a buffer, or nullopt when there is no buffer of that name.
std::optional<std::vector<std::string>> buffer_lines(const char* name) {
    Buffer* bp = find_buffer(name, false, 0);
    if (bp == nullptr) return std::nullopt;
    std::vector<std::string> lines;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    return lines;
}

using Lines = std::vector<std::string>;

struct CommandCase {
    const char* name;
    const char* keys;       // typed after M-K (bind-to-key)
    const char* bound;      // the command ^T is bound to afterwards
    const char* message;
    std::optional<Lines> list;  // "[Completion list]", nullopt: never made
    int beeps;
};

std::ostream& operator<<(std::ostream& os, const CommandCase& c) { return os << c.name; }

class CommandNames : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandNames, Complete) {
    const CommandCase& c = GetParam();
    TestEditor t;
    t.type(std::string("M-K ") + c.keys);
    const KeyBinding* kb = find_binding(kCtrlT);
    ASSERT_NE(kb, nullptr);
    EXPECT_STREQ(binding_name(kb), c.bound);
    EXPECT_EQ(t.last_message(), c.message);
    EXPECT_EQ(buffer_lines("[Completion list]"), c.list);
    EXPECT_EQ(t.terminal().beeps(), c.beeps);
    EXPECT_FALSE(t.terminal().ran_dry());
}

INSTANTIATE_TEST_SUITE_P(
    Completion, CommandNames,
    testing::Values(
        // The list comes up at "save-"; the key that ends the pop-up is the
        // next key typed into the reply.
        CommandCase{"prefix_extends_then_lists", "sav ^I f ^I ^T", "save-file", ": bind-to-key save-file ^T",
                    Lines{"save-file", "save-window", kRule}, 0},
        CommandCase{"whole_name_and_space_returns_at_once", "save-file SPC ^T", "save-file",
                    ": bind-to-key save-file ^T", std::nullopt, 0},
        CommandCase{"a_name_that_a_longer_one_extends_is_not_complete", "yank SPC - ^I ^T", "yank-pop",
                    ": bind-to-key yank-pop ^T", Lines{"yank", "yank-pop", kRule}, 0},
        CommandCase{"no_candidate_beeps_once", "zz ^I RET", "transpose-characters", "[No such function]",
                    Lines{kRule}, 1},
        CommandCase{"question_mark_lists", "exit ? RET", "transpose-characters", "[No such function]",
                    Lines{"exit-vodix", kRule}, 0},
        CommandCase{"escape_completes_like_tab", "save-f ESC ^T", "save-file", ": bind-to-key save-file ^T",
                    std::nullopt, 0},
        CommandCase{"backspace_and_ignored_keys", "ex ^A x FN1 ^H it-vodix RET ^T", "exit-vodix",
                    ": bind-to-key exit-vodix ^T", std::nullopt, 0},
        CommandCase{"ctrl_u_starts_over", "abc ^U sav ^I w ^I ^T", "save-window", ": bind-to-key save-window ^T",
                    Lines{"save-file", "save-window", kRule}, 0},
        CommandCase{"abort", "sa ^G", "transpose-characters", "[No such function]", std::nullopt, 1}),
    [](const testing::TestParamInfo<CommandCase>& i) { return std::string(i.param.name); });

TEST(Completion, TheListIsShownAsAPopUpAndThePromptComesBack) {
    TestEditor t;
    t.terminal().set_typeahead_visible(false);  // the user waits to see each screen
    KeyReadRecorder rec(t);
    t.type("M-K sav ^I w ^G");
    // The pop-up waits for the w; the reply goes on behind it.
    ASSERT_GE(rec.screens.size(), 2u);
    const std::vector<std::string>& popup = rec.screens[rec.screens.size() - 2];
    EXPECT_EQ(Lines(popup.begin(), popup.begin() + 3), (Lines{"save-file", "save-window", kRule}));
    const std::vector<std::string>& after = rec.screens.back();
    EXPECT_EQ(after.back(), ": bind-to-key save-w");
    EXPECT_EQ(after[0], "");  // the screen was redrawn over the pop-up
}

TEST(Completion, WithoutPopUpsTheListTakesAnotherWindow) {
    TestEditor t;
    ed->display.popflag = false;
    t.type("M-K sav ^I f ^I ^T");
    EXPECT_STREQ(binding_name(find_binding(kCtrlT)), "save-file");
    Window* top = first_window();
    ASSERT_NE(top->next, nullptr);
    EXPECT_EQ(curwp(), top);
    Buffer* list = find_buffer("[Completion list]", false, 0);
    EXPECT_EQ(top->next->buffer, list);
    EXPECT_NE(list->modes & Mode::view, 0);
    EXPECT_NE(list->flags & BufferFlag::invisible, 0);
}

struct BufferCase {
    const char* name;
    const char* keys;
    const char* current;  // the current buffer afterwards
    const char* message;  // nullptr: not checked
};

std::ostream& operator<<(std::ostream& os, const BufferCase& c) { return os << c.name; }

class BufferNames : public testing::TestWithParam<BufferCase> {};

TEST_P(BufferNames, Complete) {
    const BufferCase& c = GetParam();
    TestEditor t;
    for (const char* name : {"alpha", "alpine", "beta"}) find_buffer(name, true, 0);
    find_buffer("zeta", true, BufferFlag::invisible);
    t.type(c.keys);
    EXPECT_STREQ(curbp()->name, c.current);
    if (c.message != nullptr) {
        EXPECT_EQ(t.last_message(), c.message);
    }
    EXPECT_FALSE(t.terminal().ran_dry());
}

INSTANTIATE_TEST_SUITE_P(
    Completion, BufferNames,
    testing::Values(BufferCase{"common_prefix_then_unique", "^X b alp ^I h ^I", "alpha", "Use buffer[alpha]: alpha"},
                    BufferCase{"return_on_nothing_takes_the_default", "^X b RET", "alpha", "Use buffer[alpha]: "},
                    BufferCase{"invisible_buffers_are_candidates", "^X b ze ^I", "zeta", nullptr},
                    BufferCase{"new_name_makes_a_buffer", "^X b fresh RET", "fresh", "Use buffer[alpha]: fresh"},
                    BufferCase{"backspace_then_complete", "^X b bx ^H ^I", "beta", "Use buffer[alpha]: beta"},
                    BufferCase{"ctrl_u_erased_reply_takes_the_default", "^X b xyz ^U RET", "alpha", nullptr},
                    BufferCase{"space_completes_the_current_name", "^X b m SPC", "main", nullptr},
                    BufferCase{"abort", "^X b al ^G", "main", "[Aborted]"}),
    [](const testing::TestParamInfo<BufferCase>& i) { return std::string(i.param.name); });

TEST(Completion, ListShowsEveryBufferStartingWithTheReply) {
    TestEditor t;
    for (const char* name : {"alpha", "alpine", "beta"}) find_buffer(name, true, 0);
    t.type("^X b al ? p h ^I");
    EXPECT_EQ(buffer_lines("[Completion list]"), (Lines{"alpha", "alpine", kRule}));
    EXPECT_STREQ(curbp()->name, "alpha");
}

TEST(Completion, ReplyHoldsAtMost127Characters) {
    TestEditor t;
    t.type("^X b " + std::string(140, 'q') + " RET");
    EXPECT_EQ(std::string(curbp()->name), std::string(127, 'q'));
    // A name that long still completes: it is unique, and ends the prompt.
    t.type("^X b main RET ^X b qq ^I");
    EXPECT_EQ(std::string(curbp()->name), std::string(127, 'q'));
}

TEST(Completion, WithArgumentTheSelectedBufferBecomesInvisible) {
    TestEditor t;
    t.type("^U ^X b hidden RET");
    EXPECT_STREQ(curbp()->name, "hidden");
    EXPECT_NE(curbp()->flags & BufferFlag::invisible, 0);
}

// File names: the prompts run in a directory of their own.
class FileNames : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pondwright-complete-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::create_directory(dir_ + "/home");
        std::filesystem::create_directory(dir_ + "/work");
        std::filesystem::create_directory(dir_ + "/work/nodes");
        for (const char* f : {"/work/notes.txt", "/work/other.c", "/work/nodes/inner.txt"})
            std::ofstream(dir_ + f) << "x\n";
        ASSERT_EQ(mkfifo((dir_ + "/work/nopipe").c_str(), 0600), 0);
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_ + "/work");
        if (const char* h = std::getenv("HOME")) old_home_ = h;
        setenv("HOME", (dir_ + "/home").c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        if (old_home_)
            setenv("HOME", old_home_->c_str(), 1);
        else
            unsetenv("HOME");
        unsetenv("PW_COMPLETION_DIR");
        std::filesystem::remove_all(dir_);
    }
    // Types keys at a file-name prompt; the reply, or nullopt when aborted.
    std::optional<std::string> ask(TestEditor& t, const std::string& keys) {
        t.push_keys(keys);
        const char* reply = prompt_file_name("Find file");
        EXPECT_FALSE(t.terminal().ran_dry()) << keys;
        if (reply == nullptr) return std::nullopt;
        return std::string(reply);
    }
    std::string dir_;
    std::filesystem::path old_cwd_;
    std::optional<std::string> old_home_;
};

// The prompt's reply to keys typed at it. "<dir>" in a reply or a message
// stands for the fixture's directory.
struct FileNameCase {
    const char* name;
    void (*setup)(const std::string& dir) = nullptr;  // after the editor is made
    const char* keys;
    std::optional<std::string> reply;         // nullopt: aborted
    const char* message = nullptr;            // nullptr: not checked
    std::optional<int> beeps = std::nullopt;  // nullopt: not checked
};

std::ostream& operator<<(std::ostream& os, const FileNameCase& c) { return os << c.name; }

std::string in_dir(std::string text, const std::string& dir) {
    const std::string mark = "<dir>";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + dir.size()))
        text.replace(at, mark.size(), dir);
    return text;
}

void add_two_reports(const std::string& dir) {
    std::ofstream(dir + "/work/report-june.txt") << "x\n";
    std::ofstream(dir + "/work/report-july.txt") << "x\n";
}

void point_the_variable_at_nodes(const std::string& dir) {
    setenv("PW_COMPLETION_DIR", (dir + "/work/nodes").c_str(), 1);
}

class FileNameReplies : public FileNames, public testing::WithParamInterface<FileNameCase> {};

TEST_P(FileNameReplies, Ask) {
    const FileNameCase& c = GetParam();
    TestEditor t;
    if (c.setup != nullptr) c.setup(dir_);
    std::optional<std::string> expect;
    if (c.reply) expect = in_dir(*c.reply, dir_);
    EXPECT_EQ(ask(t, c.keys), expect);
    if (c.message != nullptr) {
        EXPECT_EQ(t.last_message(), in_dir(c.message, dir_));
    }
    if (c.beeps) {
        EXPECT_EQ(t.terminal().beeps(), *c.beeps);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Completion, FileNameReplies,
    testing::Values(
        FileNameCase{.name = "unique_file_is_the_answer", .keys = "ot ^I", .reply = "other.c",
                     .message = "Find file: other.c"},
        FileNameCase{.name = "common_prefix_of_several_is_added", .setup = add_two_reports, .keys = "rep ^I SPC RET",
                     .reply = "report-ju"},
        FileNameCase{.name = "nothing_to_match_beeps", .keys = "zz ^I SPC RET", .reply = "zz", .beeps = 1},
        FileNameCase{.name = "tilde_slash_is_the_home_directory", .keys = "~/ RET", .reply = "<dir>/home/",
                     .message = "Find file: <dir>/home/"},
        FileNameCase{.name = "tilde_unknown_user_is_a_sibling_of_home", .keys = "~nosuchuserhere/ RET",
                     .reply = "<dir>/nosuchuserhere/"},
        FileNameCase{.name = "tilde_without_home_is_text", .setup = [](const std::string&) { unsetenv("HOME"); },
                     .keys = "~/ RET", .reply = "~/"},
        FileNameCase{.name = "dollar_name_is_the_variables_value", .setup = point_the_variable_at_nodes,
                     .keys = "$PW_COMPLETION_DIR/ in ^I", .reply = "<dir>/work/nodes/inner.txt"},
        FileNameCase{.name = "dollar_unset_variable_leaves_a_slash", .keys = "$PW_COMPLETION_DIR/ RET", .reply = "/"},
        FileNameCase{.name = "lone_dollar_slash_is_text", .keys = "$/ RET", .reply = "$/"},
        FileNameCase{.name = "default_is_the_current_file_name",
                     .setup = [](const std::string&) { std::strcpy(curbp()->file_name, "notes.txt"); },
                     .keys = "RET", .reply = "notes.txt", .message = "Find file[notes.txt]: "},
        FileNameCase{.name = "abort_gives_none", .keys = "no ^G", .reply = std::nullopt, .message = "[Aborted]"}),
    [](const testing::TestParamInfo<FileNameCase>& i) { return std::string(i.param.name); });

TEST_F(FileNames, UniqueDirectoryLeavesThePromptOpen) {
    TestEditor t;
    EXPECT_EQ(ask(t, "nod ^I i ^I"), "nodes/inner.txt");
    // The directory's entries were offered in the meantime ("." and ".."
    // are directories like any other).
    std::optional<Lines> list = buffer_lines("[Completion list]");
    ASSERT_TRUE(list.has_value());
    list->pop_back();
    std::sort(list->begin(), list->end());
    EXPECT_EQ(*list, (Lines{"nodes/../", "nodes/./", "nodes/inner.txt"}));
    EXPECT_EQ(t.last_message(), "Find file: nodes/inner.txt");
}

// A directory entry may hold control bytes: they are echoed in their
// visible form and taken back whole.
TEST_F(FileNames, ControlBytesInANameAreShownAndErasedWhole) {
    std::filesystem::create_directory(dir_ + "/work/esc\x1b[7m");
    const struct {
        const char* keys;
        const char* reply;
        const char* shown;
    } cases[] = {
        {"es ^I RET", "esc\x1b[7m/", "Find file: esc^[[7m/"},
        {"es ^I ^H ^H ^H ^H ^H RET", "esc", "Find file: esc"},
    };
    for (const auto& c : cases) {
        TestEditor t;
        EXPECT_EQ(ask(t, c.keys), c.reply) << c.keys;
        std::string row = t.terminal().row_text(23);
        EXPECT_EQ(row.erase(row.find_last_not_of(' ') + 1), c.shown) << c.keys;
    }
}

TEST_F(FileNames, AmbiguousPrefixListsTheCandidates) {
    TestEditor t;
    EXPECT_EQ(ask(t, "no ^I SPC RET"), "no");
    // Only files and directories: the FIFO is left out. The order is the
    // directory's own.
    std::optional<Lines> list = buffer_lines("[Completion list]");
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->back(), kRule);
    list->pop_back();
    std::sort(list->begin(), list->end());
    EXPECT_EQ(*list, (Lines{"nodes/", "notes.txt"}));
}

TEST_F(FileNames, TildeUserIsThatUsersHome) {
    TestEditor t;
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    std::string home = pw->pw_dir;
    if (home.back() != '/') home += '/';
    EXPECT_EQ(ask(t, std::string("~") + pw->pw_name + "/ RET"), home);
}

}  // namespace
