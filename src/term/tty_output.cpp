// The real driver's output: one buffer written in one system call per
// flush, the termcap strings sent through the padding routine, and the
// operations that draw.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/editor.h"
#include "term/tty_device.h"

#include <termcap.h>

// The colour and counted strings take their number as a parameter, which
// tgoto cannot expand; ncurses's tiparm can. Its header, term.h, also
// defines hundreds of lower-case macros that would rename the driver's own
// functions (key_open, key_close, lines, ...), so only this one declaration
// is taken from it.
extern "C" char* tiparm(const char* format, ...);

namespace {

// Waits until fd can take output; false when it cannot within wait_ms
// (negative: no limit).
bool wait_writable(int fd, int wait_ms) {
    pollfd p{fd, POLLOUT, 0};
    int r = poll(&p, 1, wait_ms);
    return r > 0 && (p.revents & POLLOUT) != 0;
}

int tty_move(int row, int col) {
    TtyDevice* d = tty_device();
    if (d == nullptr || !d->cm.present) return 0;
    tty_send(tgoto(d->cm.text.c_str(), col, row));
    return 0;
}

int tty_erase_eol() {
    TtyDevice* d = tty_device();
    if (d != nullptr) tty_send(d->ce);
    return 0;
}

// "op" sets both default colours: the other colour, where it was not its
// default, goes out again.
bool sent_op(const TtyDevice* d, const Capability& c) { return d->op.present && c.text == d->op.text; }

int tty_set_bg(int color);

int tty_set_fg(int color) {
    TtyDevice* d = tty_device();
    if (d == nullptr || color == d->last_fg || !d->fg[0].present) return 0;
    const Capability& c = d->fg[color & 7];
    tty_send(c);
    d->last_fg = color;
    if (sent_op(d, c) && d->last_bg >= 0 && (d->last_bg & 7) != 0) {
        int bg = d->last_bg;
        d->last_bg = -1;
        tty_set_bg(bg);
    }
    return 0;
}

int tty_set_bg(int color) {
    TtyDevice* d = tty_device();
    if (d == nullptr || color == d->last_bg || !d->bg[0].present) return 0;
    const Capability& c = d->bg[color & 7];
    tty_send(c);
    d->last_bg = color;
    if (sent_op(d, c) && d->last_fg >= 0 && (d->last_fg & 7) != 7) {
        int fg = d->last_fg;
        d->last_fg = -1;
        tty_set_fg(fg);
    }
    return 0;
}

int tty_erase_page() {
    TtyDevice* d = tty_device();
    if (d == nullptr) return 0;
    tty_set_fg(ed->edit.fg_color);
    tty_set_bg(ed->edit.bg_color);
    tty_send(d->cl, term().last_row + 1);
    return 0;
}

int tty_beep() {
    tty_put_char(7);
    return 0;
}

int tty_reverse(int on) {
    TtyDevice* d = tty_device();
    if (d == nullptr) return 0;
    if (on) {
        tty_send(d->so);
        return 0;
    }
    tty_send(d->se);
    // Ending standout may end the colours too ("\E[m" on many terminals).
    int fg = d->last_fg, bg = d->last_bg;
    d->last_fg = d->last_bg = -1;
    if (fg >= 0) tty_set_fg(fg);
    if (bg >= 0) tty_set_bg(bg);
    return 0;
}

int tty_set_resolution(const char*) { return FALSE; }

// Sends a counted string once, or its single form count times. The caller
// has made sure that one of the two exists.
void send_repeated(const Capability& counted, const Capability& single, int count, int affected) {
    if (counted.present && (count > 1 || !single.present)) {
        tty_send(tiparm(counted.text.c_str(), count), affected);
        return;
    }
    for (int i = 0; i < count; ++i) tty_send(single, affected);
}

bool tty_scroll_rows(int top, int bottom, int n) {
    TtyDevice* d = tty_device();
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
        tty_send(tgoto(d->cs.text.c_str(), bottom, top));
        // Index at the bottom of the region moves its rows up; reverse index
        // at its top moves them down.
        tty_move(up ? bottom : top, 0);
        if (up)
            send_repeated(d->SF, d->sf, count, height);
        else
            send_repeated(d->SR, d->sr, count, height);
        tty_send(tgoto(d->cs.text.c_str(), t.last_row, 0));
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
    return true;
}

}  // namespace

void tty_send(const char* s, int affected) {
    if (s != nullptr) tputs(s, affected, tty_put_char);
}

void tty_send(const Capability& c, int affected) {
    if (c.present) tty_send(c.text.c_str(), affected);
}

// Stops early on an error other than an interruption, and on an
// interruption once a hang-up or termination signal has come in (a
// terminal that no longer reads must not keep the editor waiting, not even
// at the final close).
long tty_write_all(int fd, const unsigned char* bytes, long n, int wait_ms) {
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
    TtyDevice* d = tty_device();
    if (d == nullptr) return 0;
    if (d->out_used >= kOutputSize) tty_flush();
    d->out[d->out_used++] = static_cast<unsigned char>(c);
    return 0;
}

int tty_flush() {
    TtyDevice* d = tty_device();
    if (d == nullptr || d->out_used == 0) return TRUE;
    long n = d->out_used;
    d->out_used = 0;
    if (d->lost) return FALSE;  // nobody is looking any more
    long done = tty_write_all(STDOUT_FILENO, d->out, n, -1);
    if (done == n) return TRUE;
    // A terminal that refuses output has gone (EIO after a hang-up), or a
    // signal says it has; only at the final close is that no longer worth
    // acting on.
    if (!d->closing) tty_terminal_lost();
    return FALSE;
}

void install_tty_output() {
    TerminalState& ts = ed->terminal;
    Terminal& t = ts.term;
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
    ts.scroll_rows = tty_scroll_rows;
}
