// The real terminal driver's own state and the pieces its parts share: the
// output buffer (tty_output.cpp), raw mode, reads and signals
// (tty_input.cpp), the termcap strings (tty_capabilities.cpp), the way out
// when the terminal is lost (tty_lost.cpp) and opening and closing it
// (tty_driver.cpp). Nothing outside the driver includes this.
#pragma once
#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/editor.h"
#include "term/cursor_moves.h"

constexpr int kOutputSize = 256;
// The driver's cursor row (or row where it lost the cursor) when there is
// none it knows of.
constexpr int kNoRow = -1;

// A termcap string the driver keeps its own copy of: ncurses hands out
// pointers into storage that the next tgetent replaces, and CLRMAP replaces
// colour strings with texts of its own.
struct Capability {
    std::string text;
    bool present = false;
    // Sending it leaves the screen and the cursor as the driver cannot
    // tell ("is" may reset the terminal, "ti" / "te" switch screens).
    bool unsettles = false;

    void set(const char* s) {
        present = s != nullptr;
        text = present ? s : "";
    }
};

// What the driver last wrote in a cell: the character, in which standout
// and colours. ch 0: not known (never written, erased, or written over
// where the driver could not follow).
struct ShownCell {
    char ch = 0;
    bool reverse = false;
    int16_t fg = -1;
    int16_t bg = -1;
};

// Everything the real driver keeps between calls.
struct TtyDevice {
    termios saved{};           // the attributes found at open, restored at every exit
    termios raw{};             // raw mode for blocking reads (VMIN 1, VTIME 0)
    bool have_saved = false;   // saved holds the attributes to give back
    bool timed_reads = false;  // VMIN 0 / VTIME 5 is in force instead
    bool opened_once = false;  // a later open is the reopen after a stop
    bool closing = false;      // the final close: write errors no longer matter
    bool lost = false;         // on the way out after the terminal was lost

    unsigned char out[kOutputSize];  // output not yet written
    int out_used = 0;

    Capability cl, cm, ce, so, se, is, ks, ke, ti, te, up;
    // The other ways of moving the cursor: home, carriage return, the single
    // steps and their counted forms, column and row addressing.
    Capability ho, cr, down, left, right, DO, UP, LE, RI, ch, cv;
    bool backspace_left = false;  // a backspace moves one column left ("le" is one, or "bs")
    // Moving rows: a scrolling region with index / reverse index, or
    // insert / delete line, each with a counted form.
    Capability cs, sf, sr, SF, SR, al, dl, AL, DL;
    Capability fg[8], bg[8];  // the colour strings in use
    // "op", where it stands for the default colours 7 and 0: it sets both
    // at once, so the other colour in use is sent again after it.
    Capability op;
    // CLRMAP replacements, kept apart so that a reopen, which reads the
    // terminal's own strings again, does not undo them.
    Capability fg_override[8], bg_override[8];
    int last_fg = -1;  // colours last sent; -1 when not known
    int last_bg = -1;
    bool bce = false;  // the terminal clears in the current background ("ut")
    bool reverse_on = false;  // standout is in force
    // The terminal reports the mouse (an xterm-like one, or one with "Km"),
    // and whether reporting is switched on now.
    bool mouse_capable = false;
    bool mouse_on = false;

    MoveStrings moves;  // the move strings as the line passes them, made at open
    // Where the cursor is, from what the driver sent; kNoRow when it cannot
    // tell (the next move is then an absolute one).
    int cursor_row = kNoRow;
    int cursor_col = 0;
    // Where the cursor was lost in the middle of a row (by a byte from 128
    // on), and the bytes written since; kNoRow when it was not.
    int lost_row = kNoRow;
    int lost_col = 0;
    int lost_bytes = 0;
    // A copy of each cell the driver wrote, row by row, for the terminal
    // size in use (shown_rows by shown_cols); moving right may write the
    // same characters again.
    std::vector<ShownCell> shown;
    int shown_rows = 0;
    int shown_cols = 0;
    bool nothing_shown = true;  // no cell of the copy is known

    // Whether clearing shows the background colour in use: always where the
    // terminal clears in it, else only while no background string can be
    // sent (the screen then keeps the terminal's own background).
    bool clears_in_background() const {
        if (bce) return true;
        for (const Capability& c : bg)
            if (c.present) return false;
        return true;
    }
};

// The device while this driver is the one installed, else nullptr (tests
// put their own fake terminal in its place).
TtyDevice* tty_device();

// Output: every byte goes through the buffer, every string through the
// termcap padding routine.
int tty_put_char(int c);
int tty_flush();
void tty_send(const char* s, int affected = 1);
void tty_send(const Capability& c, int affected = 1);
// Writes all n bytes, going round after short writes; how many went out.
// wait_ms bounds each wait for a terminal that takes no output (negative:
// no bound).
long tty_write_all(int fd, const unsigned char* bytes, long n, int wait_ms);
void install_tty_output();

// Raw mode and reads.
int tty_raw();
int tty_restore();
// tcsetattr, gone round again when a signal interrupts it.
int tty_set_attributes(int when, const termios& t);
void install_tty_input();
// The signal handlers, installed at start-up and removed at the final close.
void install_tty_signals();
void remove_tty_signals();

// The size of the window in use, from the line discipline.
bool tty_window_size(int* rows, int* cols);

// The termcap strings, read at every open.
const char* tty_lookup_string(const char* name);
void tty_read_capabilities(TtyDevice* d);
// The move strings that reach the terminal as they stand under the output
// flags oflag (post-processing may add to line feeds and returns, or drop
// returns).
MoveStrings tty_move_strings(const TtyDevice& d, tcflag_t oflag);

// The cursor's place and the cells' copy are no longer to be trusted: the
// next move is an absolute one.
void tty_forget_screen(TtyDevice* d);

// Mouse reporting, in the SGR form, of presses, releases and motion with a
// button held: on while $msflag is TRUE on a terminal that reports the
// mouse, off whenever the terminal is handed back. The bytes go into the
// output buffer.
void tty_mouse_reporting(TtyDevice* d, bool on);
// Bracketed paste: on from the open on an xterm-compatible terminal, off
// whenever the terminal is handed back. The bytes go into the output buffer.
void tty_bracketed_paste(bool on);

// The one way out when the terminal has gone or the editor was told to
// terminate: save the user's work, give the terminal back, exit with 1.
[[noreturn]] void tty_terminal_lost();
