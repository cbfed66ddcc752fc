// The state of searching: the terminator keys and the current pattern.
#pragma once

#include "core/status.h"

struct SearchState {
    KeyCode sterm = 0x015B;   // $sterm
    KeyCode isterm = 0x015B;  // $isterm
    char pattern[129] = {};   // $search
};
