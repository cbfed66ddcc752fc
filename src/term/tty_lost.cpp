// The real driver's way out when the terminal has gone (end of input, a read
// or write error, a hang-up) or the editor was told to terminate.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "core/editor.h"
#include "term/tty_device.h"
#include "term/tty_driver.h"

#include <termcap.h>

// Save what can be saved (the editor's hook), give the terminal back as far
// as it is still there, and leave with status 1.
[[noreturn]] void tty_terminal_lost() {
    TtyDevice* d = tty_device();
    if (d != nullptr && d->lost) std::_Exit(1);  // lost again while saving
    if (d != nullptr) {
        d->lost = true;
        d->out_used = 0;  // half a screen update is of no use to anyone
    }
    if (ed != nullptr && ed->terminal.on_lost != nullptr) ed->terminal.on_lost();
    if (d != nullptr && d->have_saved) {
        // After a termination signal the terminal is still there and should
        // come back as the user left it; after a hang-up these writes fail
        // at once and are not retried.
        d->lost = false;
        d->closing = true;
        d->out_used = 0;
        Terminal& t = term();
        if (d->cm.present) tty_send(tgoto(d->cm.text.c_str(), 0, t.last_row));
        tty_send(d->ce);
        tty_send(d->ke);
        tty_mouse_reporting(d, false);
        tty_bracketed_paste(false);
        tty_send(d->is);  // the reset first, the shell screen last
        tty_send(d->te);
        long n = d->out_used;
        d->out_used = 0;
        // Non-blocking, so that a terminal that has stopped reading holds
        // these writes up for no more than the short wait; standard output
        // is shared with the shell, which gets its flags back afterwards.
        int flags = fcntl(STDOUT_FILENO, F_GETFL);
        if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
        tty_write_all(STDOUT_FILENO, d->out, n, 200);
        if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
        tty_set_attributes(TCSANOW, d->saved);
    }
    std::exit(1);
}

void lose_terminal() { tty_terminal_lost(); }
