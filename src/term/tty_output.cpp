// The real driver's output: one buffer written in one system call per
// flush, the termcap strings sent through the padding routine, and the
// operations that draw.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "core/editor.h"
#include "term/cursor_moves.h"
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

// --- What the terminal shows --------------------------------------------
//
// The driver follows the cursor through everything it sends, and keeps a
// copy of the characters it wrote, so that a move can be made relative to
// where the cursor is, or by writing again what a cell already shows.
// Wherever it cannot follow, it forgets, and the next move is absolute.

void forget_cursor(TtyDevice* d) {
    d->cursor_row = kNoRow;
    d->lost_row = kNoRow;
}

// The copy has the size of the screen in use; a new size is a new screen.
void fit_shown(TtyDevice* d) {
    const Terminal& t = term();
    int rows = t.last_row + 1;
    int cols = t.cols;
    if (rows == d->shown_rows && cols == d->shown_cols) return;
    d->shown_rows = rows > 0 ? rows : 0;
    d->shown_cols = cols > 0 ? cols : 0;
    d->shown.assign(static_cast<size_t>(d->shown_rows) * static_cast<size_t>(d->shown_cols), ShownCell{});
    d->nothing_shown = true;
    forget_cursor(d);
}

ShownCell* shown_row(TtyDevice* d, int row) {
    return d->shown.data() + static_cast<size_t>(row) * static_cast<size_t>(d->shown_cols);
}

void forget_row(TtyDevice* d, int row, int from_col = 0) {
    if (row < 0 || row >= d->shown_rows) return;
    ShownCell* cells = shown_row(d, row);
    for (int c = std::max(from_col, 0); c < d->shown_cols; ++c) cells[c] = ShownCell{};
}

bool cursor_known(const TtyDevice* d) {
    return d->cursor_row >= 0 && d->cursor_row < d->shown_rows && d->cursor_col >= 0 && d->cursor_col < d->shown_cols;
}

// The attributes in force are known: each colour was sent, or the terminal
// has no colour strings and so keeps its own throughout.
bool attributes_known(const TtyDevice* d) {
    return (d->last_fg >= 0 || !d->fg[0].present) && (d->last_bg >= 0 || !d->bg[0].present);
}

bool same_attributes(const TtyDevice* d, const ShownCell& cell) {
    return cell.reverse == d->reverse_on && cell.fg == d->last_fg && cell.bg == d->last_bg;
}

// Forgets the cells that what was written since the cursor was lost in a
// row may have reached: no character is wider than two cells, so at most
// two cells a byte on from where it was lost. Reaching past the last row
// may have scrolled the screen.
void forget_lost_cells(TtyDevice* d) {
    int last = d->lost_row + (d->lost_col + 2 * d->lost_bytes) / std::max(d->shown_cols, 1);
    if (last >= d->shown_rows) {
        tty_forget_screen(d);
        return;
    }
    for (int row = d->lost_row; row <= last; ++row) forget_row(d, row);
}

// A character the display writes: the cell now shows it, and the cursor
// moves on, except at the last column, where terminals differ in what they
// do (wrap at once, wrap at the next character, or stay).
void note_text(TtyDevice* d, int c) {
    fit_shown(d);
    bool printable = c >= 0x20 && c < 0x7F;
    if (c == 7) return;  // the bell moves nothing
    if (!cursor_known(d)) {
        if ((printable || c >= 0x80) && d->lost_row != kNoRow) {
            ++d->lost_bytes;
            forget_lost_cells(d);
        } else {
            // Landed where the driver cannot tell, or a control (a line
            // feed may even scroll the screen).
            tty_forget_screen(d);
        }
        return;
    }
    if (printable) {
        ShownCell& cell = shown_row(d, d->cursor_row)[d->cursor_col];
        cell = ShownCell{};
        if (attributes_known(d)) {
            cell = ShownCell{static_cast<char>(c), d->reverse_on, static_cast<int16_t>(d->last_fg),
                             static_cast<int16_t>(d->last_bg)};
            d->nothing_shown = false;
        }
        if (d->cursor_col + 1 >= d->shown_cols)
            forget_cursor(d);
        else
            ++d->cursor_col;
    } else if (c == '\b' && d->backspace_left && d->cursor_col > 0) {
        --d->cursor_col;
    } else if (c >= 0x80) {
        // Part of a character of a multi-byte encoding, or one of its own:
        // how many cells it takes, and what it joins, the driver cannot
        // tell.
        d->lost_row = d->cursor_row;
        d->lost_col = d->cursor_col;
        d->lost_bytes = 1;
        d->cursor_row = kNoRow;
        forget_lost_cells(d);
    } else {
        tty_forget_screen(d);  // a control
    }
}

int tty_text_char(int c) {
    TtyDevice* d = tty_device();
    if (d == nullptr) return 0;
    c &= 0xFF;
    note_text(d, c);
    tty_put_char(c);
    return 0;
}

// The characters of a row that writing again in place leaves unchanged,
// up to column `end`, for the move chooser.
std::string reusable_cells(TtyDevice* d, int row, int end) {
    std::string out(static_cast<size_t>(end), '\0');
    if (!attributes_known(d)) return out;
    const ShownCell* cells = shown_row(d, row);
    for (int c = 0; c < end; ++c)
        if (cells[c].ch != 0 && same_attributes(d, cells[c])) out[static_cast<size_t>(c)] = cells[c].ch;
    return out;
}

void send_bytes(const std::string& bytes) {
    for (unsigned char b : bytes) tty_put_char(b);
}

int tty_move(int row, int col) {
    TtyDevice* d = tty_device();
    if (d == nullptr) return 0;
    fit_shown(d);
    // A size change not yet applied: the terminal may have moved its rows
    // and the cursor already.
    if (ed->terminal.window_size_changed) tty_forget_screen(d);
    bool inside = row >= 0 && row < d->shown_rows && col >= 0 && col < d->shown_cols;
    std::optional<CursorPos> from;
    if (cursor_known(d)) from = CursorPos{d->cursor_row, d->cursor_col};
    std::optional<std::string> bytes;
    if (inside) {
        bytes = cheapest_move(d->moves, from, {row, col}, reusable_cells(d, row, col));
    } else if (d->cm.present) {
        // Off the screen the terminal puts the cursor where it sees fit.
        if (const char* address = tgoto(d->cm.text.c_str(), col, row)) bytes = without_padding(address);
    }
    if (!bytes) return 0;  // no way there: the cursor stays where it was
    send_bytes(*bytes);
    if (inside) {
        d->cursor_row = row;
        d->cursor_col = col;
    } else {
        forget_cursor(d);
    }
    return 0;
}

int tty_erase_eol() {
    TtyDevice* d = tty_device();
    if (d == nullptr || !d->ce.present) return 0;
    fit_shown(d);
    tty_send(d->ce);
    // Cleared cells show the colours of the clearing, which are not always
    // the ones in force: they are not known.
    if (cursor_known(d))
        forget_row(d, d->cursor_row, d->cursor_col);
    else
        tty_forget_screen(d);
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
    fit_shown(d);
    tty_forget_screen(d);
    // Clearing the screen homes the cursor.
    if (d->cl.present) d->cursor_row = d->cursor_col = 0;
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
        d->reverse_on = d->so.present;
        return 0;
    }
    tty_send(d->se);
    if (d->se.present) d->reverse_on = false;
    // Ending standout may end the colours too ("\E[m" on many terminals).
    int fg = d->last_fg, bg = d->last_bg;
    d->last_fg = d->last_bg = -1;
    if (fg >= 0) tty_set_fg(fg);
    if (bg >= 0) tty_set_bg(bg);
    return 0;
}

int tty_set_resolution(const char*) { return FALSE; }

// The copy follows rows top..bottom moved up by n (down for negative n);
// the rows that come in are blank in colours not known.
void shift_shown_rows(TtyDevice* d, int top, int bottom, int n) {
    if (top < 0 || bottom >= d->shown_rows || top > bottom) return;
    int height = bottom - top + 1;
    int k = std::min(n < 0 ? -n : n, height);
    size_t width = static_cast<size_t>(d->shown_cols);
    ShownCell* base = shown_row(d, top);
    if (n > 0)
        std::move(base + k * width, base + height * width, base);
    else
        std::move_backward(base, base + (height - k) * width, base + height * width);
    for (int i = 0; i < k; ++i) forget_row(d, n > 0 ? bottom - i : top + i);
}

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

    fit_shown(d);
    if (region) {
        tty_send(tgoto(d->cs.text.c_str(), bottom, top));
        // Setting the region homes the cursor on some terminals and not on
        // others.
        forget_cursor(d);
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
        // Where deleting leaves the cursor in its row is the terminal's own.
        forget_cursor(d);
        if (bottom < t.last_row || !up) {
            tty_move(insert_at, 0);
            send_repeated(d->AL, d->al, count, affected);
        }
        // The rows below were pushed out and back: not to be relied on.
        for (int row = bottom + 1; row <= t.last_row; ++row) forget_row(d, row);
    }
    forget_cursor(d);
    shift_shown_rows(d, top, bottom, up ? count : -count);
    return true;
}

}  // namespace

void tty_send(const char* s, int affected) {
    if (s != nullptr) tputs(s, affected, tty_put_char);
}

void tty_send(const Capability& c, int affected) {
    if (!c.present) return;
    tty_send(c.text.c_str(), affected);
    if (c.unsettles) {
        if (TtyDevice* d = tty_device()) tty_forget_screen(d);
    }
}

void tty_forget_screen(TtyDevice* d) {
    if (!d->nothing_shown) std::fill(d->shown.begin(), d->shown.end(), ShownCell{});
    d->nothing_shown = true;
    forget_cursor(d);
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
    t.put_char = tty_text_char;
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

void tty_mouse_reporting(TtyDevice* d, bool on) {
    on = on && d->mouse_capable;
    if (on == d->mouse_on) return;
    // 1002: presses, releases and motion while a button is held; 1006: the
    // SGR form, whose numbers have no limit of 223 columns.
    const char* s = on ? "\x1b[?1002h\x1b[?1006h" : "\x1b[?1006l\x1b[?1002l";
    for (const char* p = s; *p != '\0'; ++p) tty_put_char(static_cast<unsigned char>(*p));
    d->mouse_on = on;
}

void tty_bracketed_paste(bool on) {
    TerminalState& ts = ed->terminal;
    if (on == ts.paste_mode_on) return;
    const char* s = on ? "\x1b[?2004h" : "\x1b[?2004l";
    for (const char* p = s; *p != '\0'; ++p) tty_put_char(static_cast<unsigned char>(*p));
    ts.paste_mode_on = on;
}
