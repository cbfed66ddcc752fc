#include "term/tty_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "core/keycode.h"
#include "display/virtual_screen.h"
#include "file/emergency.h"
#include "term/key_queue.h"
#include "term/key_sequence.h"
#include "window/window.h"

#include <termcap.h>

// The colour strings take their colour as a parameter, which tgoto cannot
// expand; ncurses's tiparm can. Its header, term.h, also defines hundreds of
// lower-case macros that would rename this file's own functions (key_open,
// key_close, lines, ...), so only this one declaration is taken from it.
extern "C" char* tiparm(const char* format, ...);

namespace {

constexpr int kOutputSize = 256;

// The editor's screens hold at most this many rows and columns. The
// display's "cursor position unknown" is row and column 1000, which must
// never be a real position.
constexpr int kMaxRows = 1000;
constexpr int kMaxCols = 1000;
// The smallest screen the editor will run on: one window row, its mode line
// and the message line need at least 4 rows.
constexpr int kMinRows = 4;
constexpr int kMinCols = 3;

// A termcap string the driver keeps its own copy of: ncurses hands out
// pointers into storage that the next tgetent replaces, and CLRMAP replaces
// colour strings with texts of its own.
struct Capability {
    std::string text;
    bool present = false;

    void set(const char* s) {
        present = s != nullptr;
        text = present ? s : "";
    }
};

// Everything the real driver keeps between calls.
struct TtyDevice {
    termios saved{};      // the attributes found at open, restored at every exit
    termios raw{};        // raw mode for blocking reads (VMIN 1, VTIME 0)
    bool have_saved = false;
    bool timed_reads = false;  // VMIN 0 / VTIME 5 is in force instead
    bool opened_once = false;  // a later open is the reopen after a stop
    bool closing = false;      // the final close: write errors no longer matter
    bool lost = false;         // on the way out after the terminal was lost

    unsigned char out[kOutputSize];
    int out_used = 0;

    Capability cl, cm, ce, so, se, is, ks, ke, ti, te, up;
    // Moving rows: a scrolling region with index / reverse index, or
    // insert / delete line, each with a counted form.
    Capability cs, sf, sr, SF, SR, al, dl, AL, DL;
    Capability fg[8], bg[8];
    // CLRMAP replacements, kept apart so that a reopen, which reads the
    // terminal's own strings again, does not undo them.
    Capability fg_override[8], bg_override[8];
    int last_fg = -1;  // colours last sent; -1 when not known
    int last_bg = -1;
};

TtyDevice* device();
int tty_put_char(int c);
int tty_flush();
int tty_set_fg(int color);
int tty_set_bg(int color);
[[noreturn]] void terminal_lost();

// --- Output ---------------------------------------------------------------

void send(const char* s, int affected = 1) {
    if (s != nullptr) tputs(s, affected, tty_put_char);
}

void send(const Capability& c, int affected = 1) {
    if (c.present) send(c.text.c_str(), affected);
}

// Waits until fd can take output; false when it cannot within wait_ms
// (negative: no limit).
bool wait_writable(int fd, int wait_ms) {
    pollfd p{fd, POLLOUT, 0};
    int r = poll(&p, 1, wait_ms);
    return r > 0 && (p.revents & POLLOUT) != 0;
}

// Writes all n bytes, going round again after a short write. Returns the
// number written; stops early on an error other than an interruption, and
// on an interruption once a hang-up or termination signal has come in (a
// terminal that no longer reads must not keep the editor waiting, not even
// at the final close).
long write_all(int fd, const unsigned char* bytes, long n, int wait_ms) {
    long done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, bytes + done, static_cast<size_t>(n - done));
        if (w > 0) {
            done += w;
        } else if (w < 0 && errno == EINTR) {
            if (ed != nullptr && ed->terminal.terminal_lost) break;
        } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_writable(fd, wait_ms)) break;
        } else {
            break;
        }
    }
    return done;
}

int tty_put_char(int c) {
    TtyDevice* d = device();
    if (d == nullptr) return 0;
    if (d->out_used >= kOutputSize) tty_flush();
    d->out[d->out_used++] = static_cast<unsigned char>(c);
    return 0;
}

int tty_flush() {
    TtyDevice* d = device();
    if (d == nullptr || d->out_used == 0) return TRUE;
    long n = d->out_used;
    d->out_used = 0;
    if (d->lost) return FALSE;  // nobody is looking any more
    long done = write_all(STDOUT_FILENO, d->out, n, -1);
    if (done == n) return TRUE;
    // A terminal that refuses output has gone (EIO after a hang-up), or a
    // signal says it has; only at the final close is that no longer worth
    // acting on.
    if (!d->closing) terminal_lost();
    return FALSE;
}

// --- Terminal attributes ---------------------------------------------------

// tcsetattr, gone round again when a signal (a window-size change, say)
// interrupts it: the handlers are installed without SA_RESTART, and a
// TCSADRAIN waiting for output to drain is easily interrupted.
// Once a hang-up or termination signal has come in, a terminal that no
// longer reads its output would keep a drain waiting for ever: the
// attributes are then set at once.
int set_attributes(int when, const termios& t) {
    int r;
    for (;;) {
        r = tcsetattr(STDIN_FILENO, when, &t);
        if (r == 0 || errno != EINTR) break;
        if (ed != nullptr && ed->terminal.terminal_lost) when = TCSANOW;
    }
    return r;
}

void set_read_mode(TtyDevice* d, bool timed) {
    if (!d->have_saved || d->timed_reads == timed) return;
    termios t = d->raw;
    t.c_cc[VMIN] = timed ? 0 : 1;
    t.c_cc[VTIME] = timed ? 5 : 0;
    if (set_attributes(TCSANOW, t) == 0) d->timed_reads = timed;
}

int tty_raw() {
    TtyDevice* d = device();
    termios t{};
    int got;
    do {
        got = tcgetattr(STDIN_FILENO, &t);
    } while (got != 0 && errno == EINTR);
    if (got != 0) {
        std::perror("Cannot tcgetattr");
        return -1;
    }
    d->saved = t;
    t.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    t.c_cc[VLNEXT] = _POSIX_VDISABLE;
    if (set_attributes(TCSADRAIN, t) != 0) {
        std::perror("Cannot tcsetattr");
        return -1;
    }
    d->raw = t;
    d->have_saved = true;
    d->timed_reads = false;
    return 0;
}

int tty_restore() {
    TtyDevice* d = device();
    if (d == nullptr || !d->have_saved) return 0;
    tty_flush();
    // The reset first: on some terminals (xterm) it clears the screen, and
    // the shell screen that leaving full-screen mode brings back must be the
    // last thing shown.
    send(d->is);
    send(d->te);
    tty_flush();
    if (set_attributes(TCSADRAIN, d->saved) != 0) {
        std::perror("Cannot tcsetattr");
        return -1;
    }
    return 0;
}

// --- Losing the terminal -----------------------------------------------------

// The one way out when the terminal has gone (end of input, a read or write
// error, a hang-up) or the editor was told to terminate: save what the file
// layer can save, give the terminal back as far as it is still there, and
// leave with status 1.
[[noreturn]] void terminal_lost() {
    TtyDevice* d = device();
    if (d != nullptr && d->lost) std::_Exit(1);  // lost again while saving
    if (d != nullptr) {
        d->lost = true;
        d->out_used = 0;  // half a screen update is of no use to anyone
    }
    emergency_save();
    if (d != nullptr && d->have_saved) {
        // After a termination signal the terminal is still there and should
        // come back as the user left it; after a hang-up these writes fail
        // at once and are not retried.
        d->lost = false;
        d->closing = true;
        d->out_used = 0;
        Terminal& t = term();
        if (d->cm.present) send(tgoto(d->cm.text.c_str(), 0, t.last_row));
        send(d->ce);
        send(d->ke);
        send(d->is);  // the reset first, the shell screen last
        send(d->te);
        long n = d->out_used;
        d->out_used = 0;
        // Non-blocking, so that a terminal that has stopped reading holds
        // these writes up for no more than the short wait; standard output
        // is shared with the shell, which gets its flags back afterwards.
        int flags = fcntl(STDOUT_FILENO, F_GETFL);
        if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
        write_all(STDOUT_FILENO, d->out, n, 200);
        if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
        set_attributes(TCSANOW, d->saved);
    }
    std::exit(1);
}

// --- Input -------------------------------------------------------------------

// A failed read: returns when it is worth trying again (an interruption, or
// input that was left non-blocking), and takes the lost path when the
// terminal has gone (EIO and the like) or a hang-up or termination signal
// came in.
void after_failed_read(int error) {
    if (ed->terminal.terminal_lost) terminal_lost();
    if (error == EINTR) return;
    if (error == EAGAIN || error == EWOULDBLOCK) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        poll(&p, 1, -1);
        return;
    }
    terminal_lost();
}

int tty_read_byte() {
    TtyDevice* d = device();
    if (ed->terminal.terminal_lost) terminal_lost();
    if (d != nullptr) set_read_mode(d, false);
    for (;;) {
        unsigned char c;
        ssize_t r = ::read(STDIN_FILENO, &c, 1);
        if (r == 1) return c;
        // With VMIN 1 a read of nothing is the end of input: the terminal
        // has been hung up.
        if (r == 0) terminal_lost();
        int error = errno;
        if (error == EINTR && ed->terminal.window_size_changed && !ed->terminal.terminal_lost) return 0;
        after_failed_read(error);
    }
}

int tty_read_byte_timed() {
    TtyDevice* d = device();
    if (ed->terminal.terminal_lost) terminal_lost();
    if (d != nullptr) set_read_mode(d, true);
    for (;;) {
        unsigned char c;
        ssize_t r = ::read(STDIN_FILENO, &c, 1);
        if (r == 1) return c;
        // Nothing within the half second (a hang-up looks the same here; the
        // blocking read that follows finds it).
        if (r == 0) return 255;
        int error = errno;
        if (error == EINTR && ed->terminal.window_size_changed && !ed->terminal.terminal_lost) return 0;
        after_failed_read(error);
    }
}

int tty_bytes_waiting() {
    int n = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &n) != 0) return 0;
    return n;
}

// --- Signals -------------------------------------------------------------------

// The handlers only set flags; the command loop and the reads act on them.
// ed is cleared before the editor object goes away, so a late signal finds
// nothing to touch.
void on_window_change(int) {
    if (ed != nullptr) ed->terminal.window_size_changed = 1;
}

void on_terminal_lost(int) {
    if (ed != nullptr) ed->terminal.terminal_lost = 1;
}

// sigaction keeps a handler installed after it runs. No SA_RESTART: a
// blocking read must come back with EINTR so that it can see the flag.
void install_handler(int signal_number, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(signal_number, &sa, nullptr);
}

void remove_handlers() {
    for (int s : {SIGWINCH, SIGHUP, SIGTERM}) {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        sigaction(s, &sa, nullptr);
    }
}

// --- Opening ---------------------------------------------------------------------

// A terminal that cannot be opened at start-up ends the run before anything
// was edited; one that cannot be opened again after a stop has the user's
// work behind it, and leaves by the lost-terminal path.
[[noreturn]] void open_failure(const char* message) {
    std::fputs(message, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    TtyDevice* d = device();
    if (d != nullptr && d->opened_once) terminal_lost();
    std::exit(1);
}

const char* lookup_string(const char* name) { return tgetstr(name, nullptr); }

void read_string(Capability& c, const char* name) { c.set(lookup_string(name)); }

// The size of the window in use, from the line discipline. Termcap's "li"
// and "co" describe the terminal type (every xterm entry says 24 by 80);
// the window a user actually has, or the size a pseudo-terminal was given,
// is only known here.
bool window_size(int& rows, int& cols) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
        winsize ws{};
        if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
            rows = ws.ws_row;
            cols = ws.ws_col;
            return true;
        }
    }
    return false;
}

// The eight colour strings: the terminal's own "c0".."c7" / "d0".."d7" when
// it has them (no description in use today does), else the standard
// parameterised ANSI string ("AF" / "AB") or the older one ("Sf" / "Sb"),
// which numbers the colours blue-first and so needs the order changed.
void derive_colors(Capability (&dest)[8], char prefix, const char* ansi, const char* old) {
    for (int i = 0; i < 8; ++i) {
        char name[3] = {prefix, static_cast<char>('0' + i), '\0'};
        read_string(dest[i], name);
    }
    if (dest[0].present) return;
    Capability param;
    int order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    read_string(param, ansi);
    if (!param.present) {
        read_string(param, old);
        const int old_order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        std::copy(old_order, old_order + 8, order);
    }
    if (!param.present) return;
    for (int i = 0; i < 8; ++i) {
        // tiparm expands into a buffer of its own: copy each result at once.
        const char* s = tiparm(param.text.c_str(), order[i]);
        dest[i].set(s);
    }
}

void read_capabilities(TtyDevice* d) {
    read_string(d->is, "is");
    read_string(d->up, "up");
    read_string(d->cl, "cl");
    read_string(d->cm, "cm");
    read_string(d->ce, "ce");
    read_string(d->so, "so");
    read_string(d->se, "se");
    read_string(d->ks, "ks");
    read_string(d->ke, "ke");
    read_string(d->ti, "ti");
    read_string(d->te, "te");
    read_string(d->cs, "cs");
    read_string(d->sf, "sf");
    read_string(d->sr, "sr");
    read_string(d->SF, "SF");
    read_string(d->SR, "SR");
    read_string(d->al, "al");
    read_string(d->dl, "dl");
    read_string(d->AL, "AL");
    read_string(d->DL, "DL");
    derive_colors(d->fg, 'c', "AF", "Sf");
    derive_colors(d->bg, 'd', "AB", "Sb");
    for (int i = 0; i < 8; ++i) {
        if (d->fg_override[i].present) d->fg[i] = d->fg_override[i];
        if (d->bg_override[i].present) d->bg[i] = d->bg_override[i];
    }
}

int clamp_rows(int rows) { return std::clamp(rows, kMinRows, kMaxRows); }
int clamp_cols(int cols) { return std::clamp(cols, kMinCols, kMaxCols); }

// scopen: run at start-up and again after a job-control stop. Every
// failure is one line on standard output and exit status 1.
int tty_open() {
    if (device() == nullptr) install_tty_driver();  // opened again after the final close
    TtyDevice* d = device();
    const char* name = std::getenv("TERM");
    if (name == nullptr) open_failure("Environment variable TERM not defined!");

    // ncurses ignores the entry buffer; it is there for the classic
    // interface, which wants room for a whole entry.
    char entry[4096];
    int found = tgetent(entry, name);
    if (found < 0) open_failure("Cannot open termcap file");
    if (found == 0) {
        std::string message = std::string("Unknown terminal type ") + name + "!";
        open_failure(message.c_str());
    }

    // ncurses takes the padding rate from the line speed, which for a
    // pseudo-terminal or a network login says nothing about the terminal
    // behind it; the pad characters would only cost bytes (21 NULs after
    // every vt100 cursor move at 38400 baud). Speed 0 means no padding.
    ospeed = 0;

    int rows = tgetnum("li");
    int cols = tgetnum("co");
    window_size(rows, cols);
    Terminal& t = term();
    if (!d->opened_once) {
        if (rows - 1 <= 2 || cols <= 2) open_failure("Screen size is too small!");
        rows = std::min(rows, kMaxRows);
        cols = std::min(cols, kMaxCols);
        t.max_last_row = t.last_row = static_cast<int16_t>(rows - 1);
        t.max_cols = t.cols = static_cast<int16_t>(cols);
    } else if (clamp_rows(rows) != t.last_row + 1 || clamp_cols(cols) != t.cols) {
        // Resized while stopped: the screens still have the old size, so the
        // command loop makes new ones before it draws.
        ed->terminal.window_size_changed = 1;
    }

    read_capabilities(d);
    if (!d->cl.present && (!d->cm.present || !d->up.present))
        open_failure("This terminal doesn't have enough power to run Pondwright!");
    ed->terminal.has_reverse = d->so.present && d->se.present;
    ed->terminal.can_erase_eol = d->ce.present;

    load_terminal_keys(lookup_string);

    if (tty_raw() != 0) open_failure("Cannot open terminal");
    d->opened_once = true;
    d->closing = false;
    d->last_fg = d->last_bg = -1;  // whatever ran meanwhile left its own colours

    // Full-screen mode first, so the user's shell screen comes back at close.
    send(d->ti);
    send(d->is);
    t.key_open();
    return 0;
}

// --- The operations ------------------------------------------------------------

int tty_key_open() {
    TtyDevice* d = device();
    if (d == nullptr) return 0;
    send(d->ks);
    tty_flush();
    return 0;
}

int tty_key_close() {
    TtyDevice* d = device();
    if (d == nullptr) return 0;
    send(d->ke);
    tty_flush();
    return 0;
}

void release_device();

int tty_close() {
    TtyDevice* d = device();
    if (d == nullptr) return 0;
    // The close at the end of the run is for good; the one before a
    // job-control stop is followed by another open.
    bool final_close = (ed->core.gflags & GFlag::exiting) != 0;
    if (final_close) d->closing = true;
    tty_key_close();
    int status = tty_restore();  // leaves full-screen mode too
    if (final_close) release_device();
    return status;
}

int tty_get_key() {
    tty_flush();
    while (key_queue_empty()) read_key_sequence();
    return key_queue_take();
}

int tty_move(int row, int col) {
    TtyDevice* d = device();
    if (d == nullptr || !d->cm.present) return 0;
    send(tgoto(d->cm.text.c_str(), col, row));
    return 0;
}

int tty_erase_eol() {
    TtyDevice* d = device();
    if (d != nullptr) send(d->ce);
    return 0;
}

int tty_erase_page() {
    TtyDevice* d = device();
    if (d == nullptr) return 0;
    tty_set_fg(ed->edit.fg_color);
    tty_set_bg(ed->edit.bg_color);
    send(d->cl, term().last_row + 1);
    return 0;
}

int tty_beep() {
    tty_put_char(7);
    return 0;
}

int tty_reverse(int on) {
    TtyDevice* d = device();
    if (d == nullptr) return 0;
    if (on) {
        send(d->so);
        return 0;
    }
    send(d->se);
    // Ending standout may end the colours too ("\E[m" on many terminals).
    int fg = d->last_fg, bg = d->last_bg;
    d->last_fg = d->last_bg = -1;
    if (fg >= 0) tty_set_fg(fg);
    if (bg >= 0) tty_set_bg(bg);
    return 0;
}

int tty_set_resolution(const char*) { return FALSE; }

int tty_set_fg(int color) {
    TtyDevice* d = device();
    if (d == nullptr || color == d->last_fg || !d->fg[0].present) return 0;
    send(d->fg[color & 7]);
    d->last_fg = color;
    return 0;
}

int tty_set_bg(int color) {
    TtyDevice* d = device();
    if (d == nullptr || color == d->last_bg || !d->bg[0].present) return 0;
    send(d->bg[color & 7]);
    d->last_bg = color;
    return 0;
}

// Sends a counted string once, or its single form count times. The caller
// has made sure that one of the two exists.
void send_repeated(const Capability& counted, const Capability& single, int count, int affected) {
    if (counted.present && (count > 1 || !single.present)) {
        send(tiparm(counted.text.c_str(), count), affected);
        return;
    }
    for (int i = 0; i < count; ++i) send(single, affected);
}

bool tty_scroll_rows(int top, int bottom, int n) {
    TtyDevice* d = device();
    Terminal& t = term();
    if (d == nullptr || top < 0 || top > bottom || bottom > t.last_row) return false;
    if (n == 0) return true;
    int height = bottom - top + 1;
    int count = std::min(n < 0 ? -n : n, height);
    bool up = n > 0;

    bool region = d->cs.present && (up ? (d->sf.present || d->SF.present) : (d->sr.present || d->SR.present));
    bool lines = (d->dl.present || d->DL.present) && (d->al.present || d->AL.present);
    if (!region && !lines) return false;

    if (region) {
        send(tgoto(d->cs.text.c_str(), bottom, top));
        // Index at the bottom of the region moves its rows up; reverse index
        // at its top moves them down.
        tty_move(up ? bottom : top, 0);
        if (up)
            send_repeated(d->SF, d->sf, count, height);
        else
            send_repeated(d->SR, d->sr, count, height);
        send(tgoto(d->cs.text.c_str(), t.last_row, 0));
    } else {
        // Deleting lines pulls up everything below, down to the message line;
        // inserting as many lines at the other end of the rows pushes the
        // rows below back where they were.
        int affected = t.last_row + 1 - top;
        int delete_at = up ? top : bottom - count + 1;
        int insert_at = up ? bottom - count + 1 : top;
        tty_move(delete_at, 0);
        send_repeated(d->DL, d->dl, count, affected);
        if (bottom < t.last_row || !up) {
            tty_move(insert_at, 0);
            send_repeated(d->AL, d->al, count, affected);
        }
    }
    // The cursor is somewhere else now ("cs" homes it on many terminals).
    ed->display.terminal_row = 1000;
    ed->display.message_column = 1000;
    return true;
}

TtyDevice* device() {
    // Only while this driver is the one installed is the device ours (tests
    // put their own fake there).
    if (ed == nullptr || ed->terminal.term.open != tty_open) return nullptr;
    return static_cast<TtyDevice*>(ed->terminal.device);
}

void release_device() {
    remove_handlers();
    delete static_cast<TtyDevice*>(ed->terminal.device);
    ed->terminal.device = nullptr;
}

}  // namespace

void install_tty_driver() {
    TerminalState& ts = ed->terminal;
    Terminal& t = ts.term;
    t.open = tty_open;
    t.close = tty_close;
    t.key_open = tty_key_open;
    t.key_close = tty_key_close;
    t.get_key = tty_get_key;
    t.put_char = tty_put_char;
    t.flush = tty_flush;
    t.move = tty_move;
    t.erase_eol = tty_erase_eol;
    t.erase_page = tty_erase_page;
    t.clear_desk = tty_erase_page;
    t.beep = tty_beep;
    t.reverse = tty_reverse;
    t.set_resolution = tty_set_resolution;
    t.set_fg = tty_set_fg;
    t.set_bg = tty_set_bg;
    ts.bytes_waiting = tty_bytes_waiting;
    ts.read_byte = tty_read_byte;
    ts.read_byte_timed = tty_read_byte_timed;
    ts.scroll_rows = tty_scroll_rows;
    if (ts.device == nullptr) ts.device = new TtyDevice;

    install_handler(SIGWINCH, on_window_change);
    install_handler(SIGHUP, on_terminal_lost);
    install_handler(SIGTERM, on_terminal_lost);
}

void lose_terminal() { terminal_lost(); }

void handle_window_change() {
    ed->terminal.window_size_changed = 0;
    Terminal& t = term();
    // Another driver (a test's fake terminal) reports its new size in the
    // Terminal record itself; this one asks the line discipline.
    int rows = t.last_row + 1;
    int cols = t.cols;
    if (device() != nullptr) window_size(rows, cols);
    if (!vt_resize(clamp_rows(rows), clamp_cols(cols))) return;
    delete_other_windows(false, 1);
    t.move(0, 0);
    t.erase_page();
    // Clearing the page leaves the cursor at the top left, and that is now
    // where it is believed to be.
    ed->display.terminal_row = 0;
    ed->display.message_column = 0;
}

void apply_palette(const char* text) {
    if (text == nullptr) return;
    bool keymap = std::strncmp(text, "KEYMAP ", 7) == 0;
    bool clrmap = std::strncmp(text, "CLRMAP ", 7) == 0;
    if (!keymap && !clrmap) return;
    const char* word = text + 7;
    const char* space = std::strchr(word, ' ');
    if (space == nullptr || space == word) return;  // nothing after the first word
    size_t word_length = static_cast<size_t>(space - word);
    const char* rest = space + 1;
    if (*rest == '\0') return;  // nothing after the first word

    if (keymap) {
        char name[64];
        if (word_length >= sizeof name) return;  // no key has so long a name
        std::memcpy(name, word, word_length);
        name[word_length] = '\0';
        KeyCode code = key_code_from_name(name);
        add_key_sequence(rest, static_cast<int>(std::strlen(rest)), code);
        return;
    }

    int n = 0;
    for (size_t i = 0; i < word_length; ++i) {
        if (word[i] < '0' || word[i] > '9' || n > 15) return;
        n = n * 10 + (word[i] - '0');
    }
    if (n > 15) return;
    TtyDevice* d = device();
    if (d == nullptr) return;
    Capability& shown = n < 8 ? d->fg[n] : d->bg[n - 8];
    Capability& kept = n < 8 ? d->fg_override[n] : d->bg_override[n - 8];
    kept.set(rest);
    shown = kept;
    // The colour in use may be the one just replaced: send it anew next time.
    d->last_fg = d->last_bg = -1;
}
