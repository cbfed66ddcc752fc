#include "file/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "file/file_commands.h"
#include "input/reply.h"
#include "term/lost.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr int kCommandSize = 256;
constexpr char kCommandBuffer[] = "command";

// The terminal goes back to the state the editor found it in, the cursor on
// the message line so that the command's output starts below the text.
void hand_back_terminal() {
    Terminal& t = term();
    t.move(t.last_row, 0);
    t.flush();
    t.close();  // keypad off, the saved attributes back
}

// Raw mode and the keypad again, the whole screen to be drawn anew. A
// driver that cannot take the terminal back says so through open's status
// (the real one leaves by the lost-terminal path itself, saving the text).
void take_terminal_again() {
    DisplayState& d = ed->display;
    d.screen_garbled = true;
    // The command wrote where it liked: the next move must be sent.
    d.terminal_row = kCursorUnknown;
    d.message_column = kCursorUnknown;
    if (term().open() != 0) {
        std::fputs("** Error reopening terminal device **\n", stdout);
        std::fflush(stdout);
        std::exit(1);
    }
    // A stop or hang-up that came while the command ran is the driver's to
    // act on at the next read; the editor took the terminal already.
    ed->terminal.continued = 0;
}

// While a command runs, the editor itself must not be ended by the keys
// the user sends it (^C, ^\), and the command must see SIGPIPE as it
// normally would (the editor ignores it for its own writes).
struct CommandSignals {
    struct sigaction interrupt {}, quit {}, pipe {};
    CommandSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction dfl = ignore;
        dfl.sa_handler = SIG_DFL;
        sigaction(SIGINT, &ignore, &interrupt);
        sigaction(SIGQUIT, &ignore, &quit);
        sigaction(SIGPIPE, &dfl, &pipe);
    }
    ~CommandSignals() {
        sigaction(SIGINT, &interrupt, nullptr);
        sigaction(SIGQUIT, &quit, nullptr);
        sigaction(SIGPIPE, &pipe, nullptr);
    }
    CommandSignals(const CommandSignals&) = delete;
    CommandSignals& operator=(const CommandSignals&) = delete;
};

// The command's status as TRUE or FALSE; a hang-up meanwhile takes the
// lost-terminal path here, where the driver has one.
int command_result(int wait_status) {
    if (terminal_gone()) return ABORT;
    return (wait_status != -1 && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) ? TRUE : FALSE;
}

// Runs /bin/sh -c text with the given standard input and output (-1 keeps
// the editor's own), waits for it, and gives its wait status; -1 when it
// could not be started. In the child, SIGPIPE is already at its default.
int run_with(const char* text, int in_fd, int out_fd, const std::string* input) {
    int feed[2] = {-1, -1};
    if (input != nullptr && ::pipe2(feed, O_CLOEXEC) != 0) return -1;
    pid_t pid = ::fork();
    if (pid < 0) {
        if (feed[0] >= 0) ::close(feed[0]), ::close(feed[1]);
        return -1;
    }
    if (pid == 0) {
        if (input != nullptr) in_fd = feed[0];
        if (in_fd >= 0 && ::dup2(in_fd, STDIN_FILENO) < 0) ::_exit(127);
        if (out_fd >= 0 && ::dup2(out_fd, STDOUT_FILENO) < 0) ::_exit(127);
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        ::execl("/bin/sh", "sh", "-c", text, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (input != nullptr) {
        ::close(feed[0]);
        // A command that stops reading early is no failure of the editor's:
        // the rest of the text is simply not wanted (EPIPE, SIGPIPE ignored
        // here by the driver; ignored for this write in any case).
        struct sigaction ignore {}, saved {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &saved);
        size_t done = 0;
        while (done < input->size()) {
            ssize_t w = ::write(feed[1], input->data() + done, input->size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        sigaction(SIGPIPE, &saved, nullptr);
        ::close(feed[1]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// "[End]" after the command's output, on the screen the command wrote to,
// and one key read there and thrown away (with the rest of its sequence),
// before the editor takes the terminal and its own screen back: on a
// terminal with a screen of its own for full-screen programs, a wait after
// the editor is back would hide the output it is there to show. False when
// the terminal is not a real one; the caller then waits the editor's way.
bool waited_on_users_screen() {
    termios saved {};
    if (!ed->terminal.on_user_tty || !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO) || ::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios one_key = saved;
    one_key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    one_key.c_cc[VMIN] = 1;
    one_key.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &one_key) != 0) return false;
    static const char kEnd[] = "[End]";
    ssize_t w = ::write(STDOUT_FILENO, kEnd, sizeof kEnd - 1);
    (void)w;
    char c;
    while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR && !terminal_gone()) {
    }
    // The rest of a key that sends several bytes goes with it.
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (::poll(&p, 1, 30) > 0 && (p.revents & POLLIN) != 0 && ::read(STDIN_FILENO, &c, 1) == 1) {
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return true;
}

int run_in_shell(const char* text, int in_fd, int out_fd, const std::string* input, bool wait = false) {
    hand_back_terminal();
    int status;
    {
        CommandSignals signals;
        status = run_with(text, in_fd, out_fd, input);
    }
    bool waited = wait && !terminal_gone() && waited_on_users_screen();
    take_terminal_again();
    if (wait && !waited && !terminal_gone()) {
        // The command's output stays in view until a key is pressed.
        write_message("[End]");
        term().flush();
        term().get_key();
    }
    return command_result(status);
}

// A file name as one word for the shell, whatever characters it holds.
std::string shell_quoted(const char* name) {
    std::string out = "'";
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '\'')
            out += "'\\''";
        else
            out += *p;
    }
    return out + "'";
}

// Draws the screen the command wrote over before the messages that follow
// it, so that the redraw does not wipe them off the message line.
void redraw_now() {
    if (ed->display.screen_garbled) update(false);
}

int ask_command(const char* prompt, char* text) {
    text[0] = '\0';
    return reply(prompt, text, kCommandSize);
}

int refused() {
    if (ed->core.restricted) return refuse_restricted();
    return TRUE;
}

// The buffer's text as a file would hold it: each line followed by $lterm
// (a newline when unset).
std::string buffer_text(const Buffer* bp) {
    const char* term_text = ed->files.lterm[0] != '\0' ? ed->files.lterm : "\n";
    std::string out;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next) {
        out.append(lp->text(), static_cast<size_t>(lp->used));
        out += term_text;
    }
    return out;
}

// Reads name into the current buffer as plain text: a CRYPT buffer's
// filter output is the text itself, not enciphered.
int read_plain(const char* name) {
    Buffer* bp = curbp();
    int crypt = bp->modes & Mode::crypt;
    bp->modes &= ~Mode::crypt;
    int s = readin(name);
    bp->modes |= crypt;
    return s;
}

// What became of a filter: its text could not be handed over (the message
// is written), or the command and the reading of its output gave status.
constexpr int kNotWritten = -1;

// A CRYPT buffer's text never goes to disk: the command reads it from a
// pipe and writes its output into an anonymous memory file, which is then
// read like the output file of any other filter.
int filter_in_memory(const char* text) {
    Buffer* bp = curbp();
    int out = static_cast<int>(::memfd_create("pondwright-filter", MFD_CLOEXEC));
    if (out < 0) {
        write_message("[Cannot write filter file]");
        return kNotWritten;
    }
    std::string input = buffer_text(bp);
    int s = run_in_shell(text, -1, out, &input);
    if (s == TRUE) {
        redraw_now();
        char name[64];
        std::snprintf(name, sizeof name, "/proc/self/fd/%d", out);
        s = read_plain(name);
    }
    ::close(out);
    return s;
}

int filter_through_files(const char* text) {
    Buffer* bp = curbp();
    ShellTemporary in("fltinp");
    ShellTemporary out("fltout");
    if (!in.made() || !out.made()) {
        write_message("[Cannot write filter file]");
        return kNotWritten;
    }
    char saved_name[kFileNameSize];
    std::memcpy(saved_name, bp->file_name, sizeof saved_name);
    std::snprintf(bp->file_name, sizeof bp->file_name, "%s", in.name());
    int s = writeout(in.name(), "w");
    if (s != TRUE) {
        std::memcpy(bp->file_name, saved_name, sizeof saved_name);
        write_message("[Cannot write filter file]");
        return kNotWritten;
    }
    std::string command = std::string(text) + " <" + shell_quoted(in.name()) + " >" + shell_quoted(out.name());
    s = run_in_shell(command.c_str(), -1, -1, nullptr);
    if (s == TRUE) {
        redraw_now();
        s = readin(out.name());
    }
    std::memcpy(bp->file_name, saved_name, sizeof saved_name);
    return s;
}

}  // namespace

ShellTemporary::ShellTemporary(const char* role) {
    FileState& f = ed->files;
    int slot = 0;
    while (slot < 2 && f.shell_temporaries[slot][0] != '\0') ++slot;
    if (slot == 2) return;
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || dir[0] == '\0') dir = "/tmp";
    int n = std::snprintf(name_, sizeof name_, "%s/pondwright-%s-XXXXXX", dir, role);
    if (n < 0 || static_cast<size_t>(n) >= sizeof name_) {
        name_[0] = '\0';
        return;
    }
    // mkstemp: a fresh name, O_EXCL, mode 0600.
    int fd = ::mkostemp(name_, O_CLOEXEC);
    if (fd < 0) {
        name_[0] = '\0';
        return;
    }
    ::close(fd);
    static_assert(sizeof f.shell_temporaries[0] >= sizeof name_);
    std::memcpy(f.shell_temporaries[slot], name_, sizeof name_);
    slot_ = slot;
}

ShellTemporary::~ShellTemporary() {
    if (slot_ < 0) return;
    ::unlink(name_);
    ed->files.shell_temporaries[slot_][0] = '\0';
}

int run_shell_command(const char* text) { return run_in_shell(text, -1, -1, nullptr); }

int i_shell(bool, int) {
    if (int s = refused(); s != TRUE) return s;
    const char* shell = std::getenv("SHELL");
    if (shell == nullptr || shell[0] == '\0') shell = "/bin/sh";
    return run_shell_command(shell);
}

int spawn(bool, int) {
    if (int s = refused(); s != TRUE) return s;
    char text[kCommandSize];
    if (int s = ask_command("!", text); s != TRUE) return s;
    return run_in_shell(text, -1, -1, nullptr, !ed->input.from_command_line);
}

int execute_program(bool f, int n) { return spawn(f, n); }

int pipecmd(bool, int) {
    if (int s = refused(); s != TRUE) return s;
    char text[kCommandSize];
    if (int s = ask_command("@", text); s != TRUE) return s;

    if (Buffer* old = find_buffer(kCommandBuffer, false, 0); old != nullptr) {
        bool shown = false;
        for (Window* wp = first_window(); wp != nullptr; wp = wp->next) shown = shown || wp->buffer == old;
        if (shown && delete_other_windows(false, 1) != TRUE) return FALSE;
        // Run twice in a row, the one window left shows the old output:
        // it goes back to another buffer so that the old one can go.
        if (curwp()->buffer == old) {
            Buffer* other = next_visible_buffer();
            if (other == nullptr || other == old || switch_buffer(other) != TRUE) return FALSE;
        }
        if (free_buffer(old) != TRUE) return FALSE;
    }

    ShellTemporary out(kCommandBuffer);
    if (!out.made()) {
        write_message("[Cannot make a temporary file]");
        return FALSE;
    }
    std::string command = std::string(text) + " >" + shell_quoted(out.name());
    if (run_shell_command(command.c_str()) != TRUE) return FALSE;
    redraw_now();
    if (split_current_window(false, 1) != TRUE) return FALSE;
    Buffer* bp = find_buffer(kCommandBuffer, true, 0);
    if (bp == nullptr) {
        write_message("Cannot create buffer");
        return FALSE;
    }
    if (switch_buffer(bp) != TRUE) return FALSE;
    int s = readin(out.name());
    // The file is gone once read; a save of the output goes to "command"
    // in the current directory.
    std::snprintf(bp->file_name, sizeof bp->file_name, "%s", kCommandBuffer);
    if (s != TRUE) return FALSE;
    bp->modes |= Mode::view;
    mark_mode_lines();
    return TRUE;
}

int filter(bool, int) {
    if (int s = refused(); s != TRUE) return s;
    Buffer* bp = curbp();
    if (bp->modes & Mode::view) return refuse_view();
    char text[kCommandSize];
    if (int s = ask_command("#", text); s != TRUE) return s;

    // Reading the output replaces the text without asking; a failure
    // anywhere leaves the text and its changed flag as they were.
    uint8_t flags = bp->flags;
    bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    int s = (bp->modes & Mode::crypt) ? filter_in_memory(text) : filter_through_files(text);
    if (s == TRUE) {
        bp->flags |= BufferFlag::changed;
        return TRUE;
    }
    bp->flags = static_cast<uint8_t>((bp->flags & ~BufferFlag::changed) | (flags & BufferFlag::changed));
    if (s == kNotWritten) return FALSE;
    if (s != ABORT) {
        redraw_now();
        write_message("[Execution failed]");
    }
    return s;
}
