// The prompt layer's state: the pushed-back key, the special keys, the
// last key read and the completing reader's reply.
#pragma once

#include "core/status.h"

struct InputState {
    bool disinp = true;              // $disinp: echo what is typed into replies
    bool from_command_line = false;  // replies come from a command line
    KeyCode abort_key = 0x0147;      // ^G
    KeyCode quote_key = 0x0151;      // ^Q
    KeyCode lastkey = 0;             // $lastkey
    bool has_pushed_back = false;
    KeyCode pushed_back_key = 0;
    int xpos = 0, ypos = 0;          // $xpos, $ypos: the last mouse position
    // The completing reader's reply. A typed or completed reply holds at
    // most 127 characters; the rest of the room is for a default offered in
    // its place (a file name may be 255 characters long).
    char completion_reply[256] = {};
};
