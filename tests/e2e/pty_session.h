// PtySession: the real editor binary in a pseudo-terminal, driven like a
// user at the keyboard, its screen read back through libvterm.
#pragma once
#include <termios.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <vterm.h>

struct SessionOptions {
    int rows = 24;
    int cols = 80;
    // The TERM the editor sees; nullopt leaves it out of the environment.
    std::optional<std::string> term = std::string("xterm-256color");
    std::vector<std::string> args;  // after the program name
    bool stdin_not_a_terminal = false;  // standard input from /dev/null
    // Terminal descriptions of the test's own (terminfo source, compiled
    // with tic); when given, TERM is looked up among these only.
    std::string terminfo_source;
};

class PtySession {
public:
    // Starts the editor in a fresh pseudo-terminal of the given size, with
    // an empty temporary HOME as its home and current directory and nothing
    // else in its environment but TERM and a plain PATH.
    explicit PtySession(const SessionOptions& options = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Input as a user types it: bytes, or a key as the terminal itself
    // encodes it in its current mode (cursor keys change with the keypad
    // mode the editor asked for).
    void type(const std::string& bytes);
    void press(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);

    // Reads the editor's output until none has come for quiet_ms (or
    // timeout_ms in all); false on the timeout.
    bool settle(int quiet_ms = 200, int timeout_ms = 5000);
    // Reads output until the condition holds on the screen; false when it
    // still does not after timeout_ms.
    bool wait_for(const std::function<bool()>& condition, int timeout_ms = 5000);
    bool wait_for_row(int row, const std::string& text, int timeout_ms = 5000);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // A screen row, all columns, blanks as spaces.
    std::string row(int r) const;
    // The same without trailing blanks.
    std::string row_text(int r) const;
    // Shown in standout: reverse video, or italics where the terminal's
    // standout string asks for them ("screen" does).
    bool standout_at(int r, int c) const;
    // The colour a cell was drawn in: an index of the terminal's palette,
    // or nullopt for the terminal's default.
    std::optional<int> fg_index(int r, int c) const;
    std::optional<int> bg_index(int r, int c) const;
    int cursor_row() const;
    int cursor_col() const;
    // The whole screen, numbered rows, for failure messages.
    std::string dump() const;

    // New size for the pseudo-terminal; the editor gets SIGWINCH.
    void resize(int rows, int cols);
    // The terminal attributes as the editor's side of the pseudo-terminal
    // has them now, and as they were before the editor started.
    termios attributes() const;
    const termios& initial_attributes() const { return initial_attributes_; }
    // Every byte the editor has written so far.
    const std::string& output() const { return output_; }
    // Hangs up: closes the master side, as a terminal window being closed.
    void hang_up();
    void send_signal(int signal_number);
    // The exit status (128 + n for death by signal n), or nullopt when the
    // editor is still running after timeout_ms.
    std::optional<int> wait_exit(int timeout_ms = 5000);

private:
    // One read of pending output into the emulator, waiting at most
    // wait_ms; false when nothing came.
    bool pump(int wait_ms);
    void feed(const char* bytes, size_t n);
    void forward_terminal_replies();
    void write_master(const std::string& bytes);

    int rows_, cols_;
    int master_ = -1;
    int slave_ = -1;  // kept open so the attributes can be read at any time
    pid_t child_ = -1;
    std::optional<int> status_;
    std::string home_;
    std::string terminfo_dir_;
    termios initial_attributes_{};
    std::string output_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
};

std::string attributes_text(const termios& t);

// The current window's mode line for a buffer with no modes and no file:
// flags is columns 0-3 ("====" unchanged, "=*==" changed).
std::string expected_mode_line(const std::string& flags, int cols, const std::string& buffer = "main");

// The editor is up once its window's mode line (with these flags) is on
// the screen and the output has settled.
bool started(PtySession& s, const std::string& flags = "====");

// Terminal attributes compared field by field (the struct has padding).
bool same_attributes(const termios& a, const termios& b);
