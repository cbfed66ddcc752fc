// The support-file search: where a name is looked for and in what order,
// and which startup files found in the current directory may run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "command_line_args.h"
#include "core/editor.h"
#include "core/status.h"
#include "core/startup.h"
#include "core/support_files.h"
#include "macro/variables.h"
#include "temp_dir.h"
#include "test_editor.h"

namespace {

// A name no system folder holds, so that only the test's folders answer.
constexpr char kName[] = "pw-support-test.rc";

// Sets HOME, PATH and the current directory for one case and puts them
// back afterwards.
class SearchPlace {
public:
    SearchPlace(std::optional<std::string> home, const std::string& path, const std::string& cwd)
        : home_(saved("HOME")), path_(saved("PATH")) {
        char buf[4096];
        if (::getcwd(buf, sizeof buf) != nullptr) cwd_ = buf;
        if (home) {
            ::setenv("HOME", home->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(::chdir(cwd.c_str()), 0);
    }
    ~SearchPlace() {
        restore("HOME", home_);
        restore("PATH", path_);
        if (::chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << cwd_;
    }

private:
    static std::optional<std::string> saved(const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& v) {
        if (v) {
            ::setenv(name, v->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::optional<std::string> home_, path_;
    std::string cwd_;
};

std::string found(const char* name, bool use_home) {
    const char* p = flook(name, use_home);
    return p != nullptr ? p : "<none>";
}

// Folders home, work (the current directory), p1 and p2 (on PATH), each
// holding the file at first.
struct Places {
    TempDir root;
    std::string home = root.file("home"), work = root.file("work"), p1 = root.file("p1"), p2 = root.file("p2");
    Places() {
        for (const std::string* d : {&home, &work, &p1, &p2}) {
            ::mkdir(d->c_str(), 0755);
            write_bytes(*d + "/" + kName, "\n");
        }
    }
    void remove(const std::string& dir) { ::unlink((dir + "/" + kName).c_str()); }
};

TEST(Flook, TriesHomeThenCurrentDirectoryThenPathInOrder) {
    TestEditor t(false);
    Places p;
    SearchPlace place(p.home, "/nonexistent-pw:" + p.p1 + ":" + p.p2 + "/", p.work);
    EXPECT_EQ(found(kName, true), p.home + "/" + kName);
    EXPECT_EQ(found(kName, false), kName) << "without the home flag the home folder is not looked in";
    p.remove(p.home);
    EXPECT_EQ(found(kName, true), kName);
    p.remove(p.work);
    EXPECT_EQ(found(kName, true), p.p1 + "/" + kName);
    p.remove(p.p1);
    EXPECT_EQ(found(kName, true), p.p2 + "/" + kName) << "an element ending in / gets no second one";
    p.remove(p.p2);
    EXPECT_EQ(found(kName, true), "<none>");
}

TEST(Flook, WithoutHomeTheSearchGoesOnInTheCurrentDirectory) {
    TestEditor t(false);
    Places p;
    SearchPlace place(std::nullopt, p.p1, p.work);
    EXPECT_EQ(found(kName, true), kName);
    p.remove(p.work);
    EXPECT_EQ(found(kName, true), p.p1 + "/" + kName);
}

// Only the first 231 characters of PATH are searched: an element cut
// short names some other folder.
TEST(Flook, SearchesOnlyTheFirst231CharactersOfPath) {
    TestEditor t(false);
    Places p;
    p.remove(p.home);
    p.remove(p.work);
    for (int over : {0, 1}) {
        size_t pad = 231 - p.p1.size() - 1 + static_cast<size_t>(over);
        std::string filler = "/nonexistent-pw" + std::string(pad - 15, 'x');
        SearchPlace place(p.home, filler + ":" + p.p1, p.work);
        EXPECT_EQ(found(kName, true), over == 0 ? p.p1 + "/" + kName : "<none>") << "over by " << over;
    }
}

// A name with a folder separator, a colon or a backslash in it is a path:
// it is tried as it stands and nowhere else.
TEST(Flook, ANameWithAPathInItIsTriedAsItStands) {
    TestEditor t(false);
    Places p;
    ::mkdir((p.work + "/sub").c_str(), 0755);
    write_bytes(p.work + "/sub/" + kName, "\n");
    for (const char* odd : {"a:b", "a\\b"}) {
        write_bytes(p.home + "/" + odd, "\n");
        write_bytes(p.p1 + "/" + odd, "\n");
    }
    SearchPlace place(p.home, p.p1, p.work);
    EXPECT_EQ(found((std::string("sub/") + kName).c_str(), true), std::string("sub/") + kName);
    EXPECT_EQ(found("a:b", true), "<none>");
    EXPECT_EQ(found("a\\b", true), "<none>");
    write_bytes(p.work + "/a:b", "\n");
    EXPECT_EQ(found("a:b", true), "a:b");
}

TEST(Startup, NamesWithoutADotGetCmdAdded) {
    TestEditor t(false);
    TempDir dir;
    SearchPlace place(dir.path(), "", dir.path());
    struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"init", "init.cmd"},
        {"my.rc", "my.rc"},
        {"dir.d/init", "dir.d/init"},
    };
    ::mkdir(dir.file("dir.d").c_str(), 0755);
    for (const auto& c : cases) {
        write_bytes(dir.file(c.file), "set %ran yes\n");
        ::chmod(dir.file(c.file).c_str(), 0644);
        ASSERT_EQ(set_variable_by_name("%ran", "no"), TRUE);
        EXPECT_EQ(startup(c.name), TRUE) << c.name;
        EXPECT_STREQ(get_user_variable("ran"), "yes") << c.name;
        ::unlink(dir.file(c.file).c_str());
    }
    EXPECT_EQ(startup("init"), TRUE) << "a missing startup file is no error";
}

// Which startup files a command line runs: "@" names one instead of the
// default, -e runs "error.cmd" instead; a named file that is missing still
// counts as run, one that fails does not.
TEST(Startup, TheCommandLineChoosesTheStartupFiles) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* ran;  // the files that ran: d(efault), n(amed), e(rror.cmd)
    } cases[] = {
        {"default_alone", {}, "d"},
        {"at_file_instead_of_the_default", {"@my.rc"}, "n"},
        {"at_missing_file_runs_nothing", {"@none.rc"}, ""},
        {"at_failing_file_then_the_default", {"@bad.rc"}, "nd"},
        {"error_file_instead_of_the_default", {"-e"}, "e"},
        {"at_file_and_error_file", {"@my.rc", "-e"}, "ne"},
    };
    for (const auto& c : cases) {
        TempDir home, work;
        write_bytes(home.file(".vodixrc"), "set %ran &cat %ran d\n");
        write_bytes(home.file("my.rc"), "set %ran &cat %ran n\n");
        write_bytes(home.file("bad.rc"), "set %ran &cat %ran n\nno-such-command\n");
        write_bytes(home.file("error.cmd"), "set %ran &cat %ran e\n");
        SearchPlace place(home.path(), "", work.path());
        TestEditor t;
        ASSERT_EQ(set_variable_by_name("%ran", ""), TRUE);
        run_dcline(c.args);
        EXPECT_STREQ(get_user_variable("ran"), c.ran) << c.name;
    }
}

// A startup file found in the current directory runs only when it is the
// user's own and nobody else can write it; one in the home directory, or
// named by a path, runs as it is. Checked as an ordinary user: root may
// write anything, and owns what the test makes.
TEST(Startup, AFileInTheCurrentDirectoryRunsOnlyWhenTheUserOwnsIt) {
    const bool as_root = ::getuid() == 0;
    const struct {
        const char* name;
        const char* where;  // the folder under the test's own that holds the file
        const char* startup_name;
        mode_t mode;
        bool users_own;
        int status;
        const char* message;  // nullptr: the file ran
    } cases[] = {
        {"own_file_runs", "work", "", 0644, true, TRUE, nullptr},
        {"own_read_only_file_runs", "work", "", 0400, true, TRUE, nullptr},
        {"group_writable_is_skipped", "work", "", 0664, true, FALSE,
         "[Startup file .vodixrc not run: writable by group or others]"},
        {"world_writable_is_skipped", "work", "", 0646, true, FALSE,
         "[Startup file .vodixrc not run: writable by group or others]"},
        {"someone_elses_is_skipped", "work", "", 0644, false, FALSE,
         "[Startup file .vodixrc not run: not owned by you]"},
        {"named_file_is_checked_too", "work", "my.rc", 0666, true, FALSE,
         "[Startup file my.rc not run: writable by group or others]"},
        {"relative_path_element_is_checked", "work/sub", "", 0664, true, FALSE,
         "[Startup file sub/.vodixrc not run: writable by group or others]"},
        {"home_file_is_not_checked", "home", "", 0666, true, TRUE, nullptr},
        {"a_path_given_is_not_checked", "work", "./my.rc", 0666, true, TRUE, nullptr},
    };
    for (const auto& c : cases) {
        if (!c.users_own && !as_root) continue;  // only root can make a file that is not its own
        TempDir root;
        std::string home = root.file("home"), work = root.file("work");
        ::mkdir(home.c_str(), 0777);
        ::mkdir(work.c_str(), 0777);
        ::mkdir((work + "/sub").c_str(), 0777);
        std::string folder = root.file(c.where);
        std::string file_name = c.startup_name[0] == '\0' ? ".vodixrc" : c.startup_name;
        std::string file = folder + "/" + file_name;
        write_bytes(file, "set %ran yes\n");
        ::chmod(file.c_str(), c.mode);
        if (c.users_own && as_root) ::chown(file.c_str(), nobody_uid(), nobody_gid());

        int status = run_as_nobody([&] {
            // HOME is a folder of its own, and PATH names only the one
            // relative folder under the current directory.
            SearchPlace place(home, "sub", work);
            TestEditor t(false);
            if (set_variable_by_name("%ran", "no") != TRUE) return 10;
            if (startup(c.startup_name) != c.status) return 1;
            bool ran = std::string(get_user_variable("ran")) == "yes";
            if (ran != (c.message == nullptr)) return 2;
            if (c.message != nullptr && t.last_message() != c.message) return 3;
            return 0;
        });
        EXPECT_EQ(status, 0) << c.name;
    }
}

}  // namespace
