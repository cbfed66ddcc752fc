#include "term/null_terminal.h"

#include <cstdio>

#include "core/command_loop.h"
#include "core/editor.h"

namespace {

int ok() { return 0; }
int ok_int(int) { return 0; }
int ok_move(int, int) { return 0; }
int no_resolution(const char*) { return FALSE; }

// There is nobody to type: report what start-up said and leave.
int no_keys() {
    const char* last = ed->display.last_message;
    if (last[0] != '\0') std::fprintf(stderr, "pondwright: %s\n", last);
    std::fprintf(stderr, "pondwright: no terminal driver is built yet\n");
    request_exit(1);
    return 0x07;  // ^G: the loop aborts quietly and sees the exit
}

}  // namespace

bool open_null_terminal() {
    Terminal& t = term();
    t.max_last_row = t.last_row = 23;
    t.max_cols = t.cols = 80;
    t.open = t.close = t.key_open = t.key_close = t.flush = t.erase_eol = t.erase_page = t.clear_desk = t.beep = ok;
    t.get_key = no_keys;
    t.put_char = ok_int;
    t.move = ok_move;
    t.reverse = ok_int;
    t.set_resolution = no_resolution;
    t.set_fg = t.set_bg = ok_int;
    return true;
}
