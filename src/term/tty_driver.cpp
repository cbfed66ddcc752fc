// The real terminal driver: opening the terminal through termcap, the
// keypad mode, closing it, and the Terminal record filled in with the
// operations of the driver's parts.
#include "term/tty_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "term/key_sequence.h"
#include "term/tty_device.h"

#include <termcap.h>

namespace {

// A terminal that cannot be opened at start-up ends the run before anything
// was edited; one that cannot be opened again after a stop has the user's
// work behind it, and leaves by the lost-terminal path.
[[noreturn]] void open_failure(const char* message) {
    std::fputs(message, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    TtyDevice* d = tty_device();
    if (d != nullptr && d->opened_once) tty_terminal_lost();
    std::exit(1);
}

// xterm and the terminals that copy it mark pastes.
bool marks_pastes(const char* name) { return std::strncmp(name, "xterm", 5) == 0; }

// xterm and the terminals that copy it report the mouse; so does any
// terminal whose description names a mouse key ("Km").
bool reports_mouse(const char* name) {
    if (std::strncmp(name, "xterm", 5) == 0) return true;
    return tty_lookup_string("Km") != nullptr;
}

int clamp_rows(int rows) { return std::clamp(rows, kMinRows, kMaxRows); }
int clamp_cols(int cols) { return std::clamp(cols, kMinCols, kMaxCols); }

int tty_key_open() {
    TtyDevice* d = tty_device();
    if (d == nullptr) return 0;
    tty_send(d->ks);
    tty_flush();
    return 0;
}

int tty_key_close() {
    TtyDevice* d = tty_device();
    if (d == nullptr) return 0;
    tty_send(d->ke);
    tty_flush();
    return 0;
}

// scopen: run at start-up and again after a job-control stop. Every
// failure is one line on standard output and exit status 1.
int tty_open() {
    if (tty_device() == nullptr) install_tty_driver();  // opened again after the final close
    TtyDevice* d = tty_device();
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
    tty_window_size(&rows, &cols);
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

    tty_read_capabilities(d);
    if (!d->cl.present && (!d->cm.present || !d->up.present))
        open_failure("This terminal doesn't have enough power to run Pondwright!");
    ed->terminal.has_reverse = d->so.present && d->se.present;
    ed->terminal.can_erase_eol = d->ce.present;
    d->bce = tgetflag("ut") > 0;
    ed->terminal.background_erase = d->clears_in_background();

    load_terminal_keys(tty_lookup_string);

    if (tty_raw() != 0) open_failure("Cannot open terminal");
    d->opened_once = true;
    d->closing = false;
    d->last_fg = d->last_bg = -1;  // whatever ran meanwhile left its own colours
    d->reverse_on = false;
    // Raw mode leaves the output flags as they were: they decide which
    // move strings reach the terminal as they stand.
    d->moves = tty_move_strings(*d, d->raw.c_oflag);
    tty_forget_screen(d);  // whatever ran meanwhile wrote where it liked

    // Full-screen mode first, so the user's shell screen comes back at close.
    tty_send(d->ti);
    tty_send(d->is);
    t.key_open();
    d->mouse_capable = reports_mouse(name);
    d->mouse_on = false;
    tty_mouse_reporting(d, ed->variables.msflag);
    ed->terminal.paste_mode_on = false;
    tty_bracketed_paste(marks_pastes(name));
    tty_flush();
    return 0;
}

// The size is asked for once the window has changed size, and by then the
// terminal may have moved its rows and its cursor.
bool tty_changed_window_size(int* rows, int* cols) {
    if (TtyDevice* d = tty_device()) tty_forget_screen(d);
    return tty_window_size(rows, cols);
}

void release_device() {
    remove_tty_signals();
    delete static_cast<TtyDevice*>(ed->terminal.device);
    ed->terminal.device = nullptr;
}

int tty_close() {
    TtyDevice* d = tty_device();
    if (d == nullptr) return 0;
    // The close at the end of the run is for good; the one before a
    // job-control stop is followed by another open.
    bool final_close = (ed->core.gflags & GFlag::exiting) != 0;
    if (final_close) d->closing = true;
    tty_key_close();
    int status = tty_restore();  // mouse reporting and paste mode off, full-screen mode left
    if (final_close) release_device();
    return status;
}

}  // namespace

TtyDevice* tty_device() {
    // Only while this driver is the one installed is the device ours (tests
    // put their own fake there).
    if (ed == nullptr || ed->terminal.term.open != tty_open) return nullptr;
    return static_cast<TtyDevice*>(ed->terminal.device);
}

void install_tty_driver() {
    TerminalState& ts = ed->terminal;
    Terminal& t = ts.term;
    ts.on_user_tty = true;
    t.open = tty_open;
    t.close = tty_close;
    t.key_open = tty_key_open;
    t.key_close = tty_key_close;
    install_tty_output();
    install_tty_input();
    ts.window_size = tty_changed_window_size;
    if (ts.device == nullptr) ts.device = new TtyDevice;
    install_tty_signals();
}
