// PtySession: the real editor binary in a pseudo-terminal, driven like a
// user at the keyboard, its screen read back through libvterm.
#pragma once
#include <termios.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <set>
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
    // Another program to run in the editor's place, by absolute path, for
    // checking the session itself; empty runs the editor.
    std::string program;
    // The terminal decodes UTF-8 (a UTF-8 locale's terminal); otherwise each
    // byte is one character, with 128 to 159 taken as eight-bit controls.
    bool utf8 = false;
    // The locale the editor starts under (LANG and LC_ALL), such as
    // "C.UTF-8"; empty leaves both out of its environment.
    std::string locale;
    // Files made in the temporary home, the editor's current directory,
    // before it starts: each a name and its bytes.
    std::vector<std::pair<std::string, std::string>> files;
};

class PtySession {
public:
    // Starts the editor in a fresh pseudo-terminal of the given size, with
    // an empty temporary HOME as its home and current directory and nothing
    // else in its environment but TERM and a plain PATH.
    explicit PtySession(const SessionOptions& options = {});
    // Fails the test when the editor died of a signal the test did not send
    // it, or wrote a sanitizer report, however the test itself ended; an
    // editor still running is killed.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Input as a user types it: bytes, or a key as the terminal itself
    // encodes it in its current mode (cursor keys change with the keypad
    // mode the editor asked for).
    void type(const std::string& bytes);
    void press(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);

    // Reads the editor's output until none has come for quiet_ms and the
    // editor is waiting for a key, with everything typed so far read (or
    // timeout_ms in all); false on the timeout. However slowly a loaded
    // machine runs the editor, a settled screen is the finished one.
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
    // A row as UTF-8 text: each cell's character with its combining marks,
    // a wide character once for its two cells, blanks as spaces, trailing
    // blanks dropped.
    std::string row_utf8(int r) const;
    // The character a cell shows, as a code point (0 for an empty cell).
    uint32_t char_at(int r, int c) const;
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
    // What a shell does with the terminal while the editor is stopped: sets
    // its own attributes, writes on the screen.
    void set_attributes(const termios& t);
    void write_as_another_program(const std::string& bytes);
    // Every byte the editor has written so far.
    const std::string& output() const { return output_; }
    // Hangs up: closes the master side, as a terminal window being closed.
    void hang_up();
    // The editor may die of a signal the test sent it (a hang-up counts as
    // SIGHUP) without the session failing the test.
    void send_signal(int signal_number);
    // The exit status (128 + n for death by signal n), or nullopt when the
    // editor is still running after timeout_ms. The test fails here when
    // the editor died of a signal the test did not send or wrote a
    // sanitizer report, whatever status the test expects.
    std::optional<int> wait_exit(int timeout_ms = 5000);
    // The editor's process.
    pid_t pid() const { return child_; }

private:
    // One read of pending output into the emulator, waiting at most
    // wait_ms; false when nothing came.
    bool pump(int wait_ms);
    void feed(const char* bytes, size_t n);
    void forward_terminal_replies();
    void write_master(const std::string& bytes);
    // Reads what output is waiting, without waiting for more.
    void drain();
    bool waiting_for_input() const;
    void collect(int wait_status);
    // Fails the test, once, for an unexpected death or a sanitizer report.
    void check_end();

    int rows_, cols_;
    int master_ = -1;
    int slave_ = -1;  // kept open so the attributes can be read at any time
    pid_t child_ = -1;
    bool input_is_terminal_ = true;
    std::string program_;
    std::optional<int> status_;
    std::optional<int> exit_signal_;  // the signal the editor died of
    std::set<int> signals_sent_;
    bool end_checked_ = false;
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
