// Display figures as a terminal receives them: the editor runs with its real
// driver on a pseudo-terminal of 80x24 (xterm-256color unless a figure says
// otherwise, the line settings a new terminal window has), keys are typed one
// at a time, each once the screen has caught up with the one before, and
// every byte that comes out at the terminal's end is counted. Each figure
// runs in a child process of its own, in a temporary directory that is its
// home. The time of a command-loop turn is taken on the test's fake
// terminal, where no terminal's speed comes into it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/editor.h"
#include "core/startup.h"
#include "display/update.h"
#include "display/virtual_screen.h"
#include "term/tty_driver.h"
#include "test_editor.h"
#include "text/case_table.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// Lines of words that differ from line to line, as real text does (rows
// that share long runs would flatter the row comparison).
std::string lines(int n, int width) {
    static const char* const kWords[] = {"pond", "reed", "heron", "ripple", "mud", "lily", "frog", "stone",
                                         "willow", "current", "bank", "moss", "drift", "eel", "sedge"};
    unsigned seed = 12345;
    std::string text;
    for (int i = 1; i <= n; ++i) {
        std::string line;
        while (static_cast<int>(line.size()) < width) {
            seed = seed * 1103515245u + 12345u;
            line += kWords[(seed >> 16) % 15];
            line += ' ';
        }
        line.resize(static_cast<size_t>(width));
        text += line + "\n";
    }
    return text;
}

void figure(const char* name, double value, const char* unit) { std::printf("%-60s %10.2f %s\n", name, value, unit); }

// xterm that cannot move rows: every row that scrolls is written anew.
constexpr char kFixedRowsTerminfo[] =
    "pw-fixed|xterm that cannot move rows,\n"
    "\tcsr@, il@, il1@, dl@, dl1@, use=xterm-256color,\n";

// xterm that moves the cursor only by its address (the old "bs" flag taken
// away too), for comparison with the cheaper moves the others allow.
constexpr char kAddressOnlyTerminfo[] =
    "pw-address|xterm that moves the cursor only by its address,\n"
    "\tOTbs@, home@, cr@, cud1@, cuu1@, cub1@, cuf1@, cud@, cuu@, cub@, cuf@, hpa@, vpa@, use=xterm-256color,\n";

// A temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/pondwright-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// What a session is started with.
struct WireSetup {
    const char* term = "xterm-256color";
    const char* terminfo_source = nullptr;  // compiled with tic when given
    std::string file_text;                  // the file the editor is started on; none when empty
};

// The editor in this process, on a pseudo-terminal whose other end the
// session holds: standard input and output are the terminal's side. After
// every update the session writes a NUL on the terminal's side (the editor
// never sends one), so that reading up to it takes exactly what the
// update sent.
class WireSession {
public:
    WireSession(const WireSetup& setup, const TempDir& dir) {
        setenv("HOME", dir.path().c_str(), 1);
        setenv("TERM", setup.term, 1);
        if (setup.terminfo_source != nullptr) {
            std::string source = dir.path() + "/terminfo.src";
            std::ofstream(source) << setup.terminfo_source;
            std::string command = "tic -x -o '" + dir.path() + "' '" + source + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) fail("tic failed");
            setenv("TERMINFO", dir.path().c_str(), 1);
        }
        if (chdir(dir.path().c_str()) != 0) fail("chdir");
        winsize ws{};
        ws.ws_row = 24;
        ws.ws_col = 80;
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) fail("openpty");
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);

        editor_ = std::make_unique<Editor>();
        ed = editor_.get();
        std::vector<std::string> args = {"pondwright"};
        if (!setup.file_text.empty()) {
            std::ofstream(dir.path() + "/text.txt") << setup.file_text;
            args.push_back("text.txt");
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        install_tty_driver();
        if (!vt_init()) fail("no screens");
        init_editor("main");
        init_case_tables();
        dcline(static_cast<int>(args.size()), argv.data());
        update(false);
        first_screen_ = received();
    }

    ~WireSession() {
        ed->core.gflags |= GFlag::exiting;
        vt_tidy();
        drain();
        vt_free();
        free_editor_records();
        ed = nullptr;
        close(master_);
    }

    WireSession(const WireSession&) = delete;
    WireSession& operator=(const WireSession&) = delete;

    long first_screen() const { return first_screen_; }

    // Types the bytes of one key, lets the loop run it and the display catch
    // up; the bytes the terminal received for it.
    long key(const std::string& bytes) {
        if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) fail("write");
        command_loop_turn();
        update(false);
        return received();
    }

private:
    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "bench: %s\n", what);
        std::_Exit(1);
    }

    // Everything the terminal received since the last mark, up to the next.
    long received() {
        const char mark = '\0';
        if (write(STDOUT_FILENO, &mark, 1) != 1) fail("write");
        long n = 0;
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) fail("no output from the editor");
            char buf[4096];
            ssize_t got = read(master_, buf, sizeof buf);
            if (got <= 0) fail("read");
            const char* end = static_cast<const char*>(std::memchr(buf, '\0', static_cast<size_t>(got)));
            if (end != nullptr) return n + (end - buf);
            n += got;
        }
    }

    void drain() {
        char buf[4096];
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, 50) > 0 && read(master_, buf, sizeof buf) > 0) {
        }
    }

    int master_ = -1;
    std::unique_ptr<Editor> editor_;
    long first_screen_ = 0;
};

// Runs a session in a child process and returns the figures it sends back.
std::vector<double> in_child(const WireSetup& setup, const std::function<std::vector<double>(WireSession&)>& run) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<double> out;
        {
            TempDir dir;
            {
                WireSession s(setup, dir);
                out = run(s);
            }
            if (chdir("/") != 0) std::_Exit(1);  // out of the directory before it goes
        }
        size_t bytes = out.size() * sizeof(double);
        if (write(fds[1], out.data(), bytes) != static_cast<ssize_t>(bytes)) std::_Exit(1);
        std::_Exit(0);
    }
    close(fds[1]);
    std::vector<double> out;
    double v;
    while (read(fds[0], &v, sizeof v) == sizeof v) out.push_back(v);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: a session failed\n");
        std::exit(1);
    }
    return out;
}

constexpr char kNextLine[] = "\x0e";

int line_number(const Line* lp) {
    int n = 0;
    for (const Line* l = curbp()->header_line->next; l != lp && l != curbp()->header_line; l = l->next) ++n;
    return n;
}

// From the bottom row of the window, 100 next-lines through a 3,000-line
// file of 40-column text: the bytes per line the view moved, and the most
// any next-line took that only moved the cursor.
std::vector<double> next_lines_from_the_bottom(WireSession& s) {
    for (int i = 0; i < curwp()->rows - 1; ++i) s.key(kNextLine);
    long total = 0, most_for_a_move = 0;
    int first_top = line_number(curwp()->top_line);
    for (int i = 0; i < 100; ++i) {
        const Line* top = curwp()->top_line;
        long n = s.key(kNextLine);
        total += n;
        if (curwp()->top_line == top) most_for_a_move = std::max(most_for_a_move, n);
    }
    int moved = line_number(curwp()->top_line) - first_top;
    return {static_cast<double>(total) / std::max(moved, 1), static_cast<double>(most_for_a_move)};
}

}  // namespace

int main() {
    {
        std::vector<double> r = in_child({}, [](WireSession& s) { return std::vector<double>{double(s.first_screen())}; });
        figure("bytes to the first screen (empty buffer, with the set-up)", r.at(0), "bytes");
    }
    {
        WireSetup setup;
        setup.file_text = lines(40, 40);
        std::vector<double> r = in_child(setup, [](WireSession& s) {
            const int n = 20;
            // The end of line 12, in the middle of the window.
            for (int i = 0; i < 11; ++i) s.key(kNextLine);
            s.key("\x05");
            s.key("x");
            long at_end = 0;
            for (int i = 0; i < n; ++i) at_end += s.key("x");
            // Column 20 of the same line.
            s.key("\x01");
            for (int i = 0; i < 20; ++i) s.key("\x06");
            s.key("x");
            long in_middle = 0;
            for (int i = 0; i < n; ++i) in_middle += s.key("x");
            return std::vector<double>{double(at_end) / n, double(in_middle) / n};
        });
        figure("bytes per typed character, end of a mid-screen line", r.at(0), "bytes");
        figure("bytes per typed character, middle of a mid-screen line", r.at(1), "bytes");
    }
    const struct {
        const char* term;
        const char* terminfo_source;
        const char* per_line;
        const char* most_for_a_move;
    } kNextLineTerminals[] = {
        {"xterm-256color", nullptr, "bytes per line the view moves, next-line (terminal scrolls)",
         "most bytes for a next-line that only moves the cursor"},
        {"pw-fixed", kFixedRowsTerminfo, "bytes per line the view moves, next-line (rows rewritten)", nullptr},
        {"pw-address", kAddressOnlyTerminfo, "bytes per line the view moves, next-line (address only)",
         "most bytes for a cursor-only next-line (address only)"},
    };
    for (const auto& t : kNextLineTerminals) {
        WireSetup setup;
        setup.file_text = lines(3000, 40);
        setup.term = t.term;
        setup.terminfo_source = t.terminfo_source;
        std::vector<double> r = in_child(setup, next_lines_from_the_bottom);
        figure(t.per_line, r.at(0), "bytes");
        if (t.most_for_a_move != nullptr) figure(t.most_for_a_move, r.at(1), "bytes");
    }
    {
        TestEditor t;
        t.terminal().set_typeahead_visible(false);
        std::string text = "|";  // the point at the start
        text += lines(40, 60);
        t.set_text(text);
        update(false);
        const int n = 20000;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            t.terminal().push_input('x');
            command_loop_turn();
            if (i % 40 == 39) t.type("M-0 ^K");  // keeps the line short; not timed apart
        }
        auto end = std::chrono::steady_clock::now();
        double us = std::chrono::duration<double, std::micro>(end - start).count() / n;
        figure("time per command-loop turn (typed character, fake terminal)", us, "us");
    }
    return 0;
}
