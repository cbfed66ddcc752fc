// The real driver's input side: raw mode and the saved attributes, reading
// bytes with and without the half-second limit, and the signal handlers.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "core/editor.h"
#include "term/key_queue.h"
#include "term/key_sequence.h"
#include "term/tty_device.h"

namespace {

// --- Signals ---------------------------------------------------------------
//
// The handlers only set flags of the editor's state; the reads and the
// command loop act on them. A handler may not read a plain pointer that the
// program changes, so it reaches the flags through a lock-free atomic
// pointer: set when the handlers are installed, cleared when they are
// removed, before the state it points into goes away. It and the crash
// flag below are the editor's only globals besides `ed`, and a signal
// handler is why.
std::atomic<TerminalState*> signal_state{nullptr};
static_assert(std::atomic<TerminalState*>::is_always_lock_free, "the handlers need a lock-free pointer");

void on_window_change(int) {
    if (TerminalState* t = signal_state.load(std::memory_order_relaxed)) t->window_size_changed = 1;
}

void on_terminal_lost(int) {
    if (TerminalState* t = signal_state.load(std::memory_order_relaxed)) t->terminal_lost = 1;
}

void on_stop(int) {
    if (TerminalState* t = signal_state.load(std::memory_order_relaxed)) t->stop_requested = 1;
}

void on_continue(int) {
    if (TerminalState* t = signal_state.load(std::memory_order_relaxed)) t->continued = 1;
}

// Every signal whose default action would end the editor and that nothing
// else here uses: each is taken like a termination, so the text is saved
// and the terminal given back. The common faults of the program itself
// are caught apart (on_crash); the rarer ones (SIGILL, SIGSYS, SIGTRAP)
// are left to their default. SIGPIPE is ignored from the start, so that a
// write to a reader that has gone fails like any other write.
constexpr int kEndingSignals[] = {SIGHUP,  SIGTERM, SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT};

// A fault of the editor itself: the terminal is given back at once (raw
// mode, keypad, mouse, bracketed paste, full-screen mode), the buffers saved as after a lost
// terminal, and the signal raised again with its default action so that it
// ends the process as it would have (a core file, the status). The save is
// tried once: a fault during it, or a second fault, only restores and
// re-raises. The writes go straight to the descriptor: the output buffer
// may be what is broken.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
std::atomic<bool> crashing{false};

void write_raw(const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void on_crash(int signal_number) {
    TerminalState* t = signal_state.load(std::memory_order_relaxed);
    if (t != nullptr && !crashing.exchange(true)) {
        auto* d = static_cast<TtyDevice*>(t->device);
        if (d != nullptr && d->have_saved) {
            if (d->mouse_on) write_raw("\x1b[?1006l\x1b[?1002l");
            if (t->paste_mode_on) write_raw("\x1b[?2004l");
            write_raw(d->ke.text);
            write_raw(d->te.text);
            tcsetattr(STDIN_FILENO, TCSANOW, &d->saved);
            d->have_saved = false;  // nothing later gives it back a second time
        }
        if (t->on_lost != nullptr) t->on_lost();
    }
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(signal_number, &sa, nullptr);
    raise(signal_number);
}

// Calls fn(signal number, handler) for every signal the driver handles.
template <typename Fn>
void for_each_handled_signal(Fn fn) {
    fn(SIGWINCH, on_window_change);
    fn(SIGTSTP, on_stop);
    fn(SIGCONT, on_continue);
    for (int s : kEndingSignals) fn(s, on_terminal_lost);
    for (int s : kCrashSignals) fn(s, on_crash);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) fn(s, on_terminal_lost);
}

// sigaction keeps a handler installed after it runs. No SA_RESTART: a
// blocking wait must come back with EINTR so that it can see the flag.
void install_handler(int signal_number, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(signal_number, &sa, nullptr);
}

// --- Terminal attributes ---------------------------------------------------

void set_read_mode(TtyDevice* d, bool timed) {
    if (!d->have_saved || d->timed_reads == timed) return;
    termios t = d->raw;
    t.c_cc[VMIN] = timed ? 0 : 1;
    t.c_cc[VTIME] = timed ? 5 : 0;
    if (tty_set_attributes(TCSANOW, t) == 0) d->timed_reads = timed;
}

// --- Reading -----------------------------------------------------------------

enum class Wait { input, timeout, signal };

// Waits until standard input has something to read, or wait_ms passes
// (negative: no limit). The signals whose flags end a wait are blocked but
// inside the wait itself, so one that arrives just before it still ends it
// rather than being noticed only after the next key.
Wait wait_for_input(int wait_ms) {
    sigset_t block, old;
    sigemptyset(&block);
    for_each_handled_signal([&](int s, void (*)(int)) { sigaddset(&block, s); });
    sigprocmask(SIG_BLOCK, &block, &old);
    Wait result;
    const TerminalState& ts = ed->terminal;
    if (ts.window_size_changed || ts.terminal_lost || ts.stop_requested || ts.continued) {
        result = Wait::signal;
    } else {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        timespec limit{wait_ms / 1000, (wait_ms % 1000) * 1000000L};
        int r = ppoll(&p, 1, wait_ms < 0 ? nullptr : &limit, &old);
        // Ready, hung up or in error: the read says which.
        if (r > 0)
            result = Wait::input;
        else if (r == 0)
            result = Wait::timeout;
        else
            result = errno == EINTR ? Wait::signal : Wait::input;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return result;
}

// A failed read: returns when it is worth trying again (an interruption, or
// input that was left non-blocking), and takes the lost path when the
// terminal has gone (EIO and the like).
void after_failed_read(int error) {
    if (ed->terminal.terminal_lost) tty_terminal_lost();
    if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) return;
    tty_terminal_lost();
}

// A stop asked from outside: the terminal goes back to the shell as it was
// before the editor took it, the editor stops, and once continued it takes
// the terminal again (at whatever size it now has).
void stop_and_take_back() {
    TerminalState& ts = ed->terminal;
    ts.stop_requested = 0;
    Terminal& t = term();
    t.close();
    struct sigaction saved {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &saved);
    raise(SIGTSTP);  // returns once continued
    sigaction(SIGTSTP, &saved, nullptr);
    t.open();
}

// Continued after a stop the editor did not see coming (SIGSTOP): the
// terminal was never given back, but the shell may have set its own modes
// and written over the screen meanwhile.
void take_back_after_outside_stop(TtyDevice* d) {
    if (d == nullptr || !d->have_saved) return;
    tty_set_attributes(TCSADRAIN, d->raw);
    d->timed_reads = false;
    d->last_fg = d->last_bg = -1;
    tty_send(d->ti);
    tty_send(d->ks);
    // The shell may have switched paste mode off meanwhile.
    if (ed->terminal.paste_mode_on) {
        ed->terminal.paste_mode_on = false;
        tty_bracketed_paste(true);
    }
}

// After a stop or a continue the whole screen is drawn again; the reader
// reads on.
void after_stop_or_continue() {
    TerminalState& ts = ed->terminal;
    if (ts.stop_requested) {
        stop_and_take_back();
    } else if (ts.continued) {
        take_back_after_outside_stop(tty_device());
    } else {
        return;
    }
    ts.continued = 0;
    if (ts.on_continue != nullptr) ts.on_continue();
    tty_flush();
}

// What a wait's end means before anything is read: the lost path, a size
// change to report, or nothing (read on). A stop or continue is dealt with
// here and is nothing to the reader.
bool resized_or_lost() {
    if (ed->terminal.terminal_lost) tty_terminal_lost();
    after_stop_or_continue();
    if (ed->terminal.terminal_lost) tty_terminal_lost();
    return ed->terminal.window_size_changed != 0;
}

int tty_read_byte() {
    TtyDevice* d = tty_device();
    if (d != nullptr) set_read_mode(d, false);
    for (;;) {
        Wait w = wait_for_input(-1);
        if (resized_or_lost()) return kReadResized;
        if (w == Wait::signal) continue;  // some other signal
        unsigned char c;
        ssize_t r = ::read(STDIN_FILENO, &c, 1);
        if (r == 1) return c;
        // With VMIN 1 a read of nothing is the end of input: the terminal
        // has been hung up.
        if (r == 0) tty_terminal_lost();
        after_failed_read(errno);
    }
}

int tty_read_byte_timed() {
    using Clock = std::chrono::steady_clock;
    TtyDevice* d = tty_device();
    if (d != nullptr) set_read_mode(d, true);
    auto deadline = Clock::now() + std::chrono::milliseconds(500);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        Wait w = wait_for_input(left > 0 ? static_cast<int>(left) : 0);
        if (resized_or_lost()) return kReadResized;
        if (w == Wait::timeout) return 255;
        if (w == Wait::signal) continue;
        unsigned char c;
        ssize_t r = ::read(STDIN_FILENO, &c, 1);
        if (r == 1) return c;
        // Nothing within the half second (a hang-up looks the same here; the
        // blocking read that follows finds it).
        if (r == 0) return 255;
        after_failed_read(errno);
    }
}

int tty_bytes_waiting() {
    int n = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &n) != 0) return 0;
    return n;
}

int tty_get_key() {
    // $msflag may have changed since the last key.
    TtyDevice* d = tty_device();
    if (d != nullptr) tty_mouse_reporting(d, ed->variables.msflag);
    tty_flush();
    while (key_queue_empty()) read_key_sequence();
    return key_queue_take();
}

}  // namespace

// Once a hang-up or termination signal has come in, a terminal that no
// longer reads its output would keep a drain waiting for ever: the
// attributes are then set at once. The handlers are installed without
// SA_RESTART, and a TCSADRAIN waiting for output to drain is easily
// interrupted, by a window-size change for one.
int tty_set_attributes(int when, const termios& t) {
    int r;
    for (;;) {
        r = tcsetattr(STDIN_FILENO, when, &t);
        if (r == 0 || errno != EINTR) break;
        if (ed != nullptr && ed->terminal.terminal_lost) when = TCSANOW;
    }
    return r;
}

int tty_raw() {
    TtyDevice* d = tty_device();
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
    if (tty_set_attributes(TCSADRAIN, t) != 0) {
        std::perror("Cannot tcsetattr");
        return -1;
    }
    d->raw = t;
    d->have_saved = true;
    d->timed_reads = false;
    return 0;
}

int tty_restore() {
    TtyDevice* d = tty_device();
    if (d == nullptr || !d->have_saved) return 0;
    tty_mouse_reporting(d, false);
    tty_bracketed_paste(false);
    tty_flush();
    // The reset first: on some terminals (xterm) it clears the screen, and
    // the shell screen that leaving full-screen mode brings back must be the
    // last thing shown.
    tty_send(d->is);
    tty_send(d->te);
    tty_flush();
    if (tty_set_attributes(TCSADRAIN, d->saved) != 0) {
        std::perror("Cannot tcsetattr");
        return -1;
    }
    return 0;
}

// Termcap's "li" and "co" describe the terminal type (every xterm entry
// says 24 by 80); the window a user actually has, or the size a
// pseudo-terminal was given, is only known from the line discipline.
bool tty_window_size(int* rows, int* cols) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
        winsize ws{};
        if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
            *rows = ws.ws_row;
            *cols = ws.ws_col;
            return true;
        }
    }
    return false;
}

void install_tty_signals() {
    signal_state.store(&ed->terminal);
    for_each_handled_signal(install_handler);
}

void remove_tty_signals() {
    for_each_handled_signal([](int s, void (*)(int)) {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        sigaction(s, &sa, nullptr);
    });
    signal_state.store(nullptr);
}

void install_tty_input() {
    TerminalState& ts = ed->terminal;
    ts.term.get_key = tty_get_key;
    ts.bytes_waiting = tty_bytes_waiting;
    ts.read_byte = tty_read_byte;
    ts.read_byte_timed = tty_read_byte_timed;
    ts.window_size = tty_window_size;
    ts.leave_lost = tty_terminal_lost;
}
