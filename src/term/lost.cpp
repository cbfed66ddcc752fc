/*
 * Acts on the signal handlers' flag from ordinary code.
 */
#include "term/lost.h"

#include "core/editor.h"

bool terminal_gone() {
    TerminalState& t = ed->terminal;
    if (!t.terminal_lost) return false;
    if (t.leave_lost != nullptr) t.leave_lost();
    // The flag stays set, so enclosing loops stop too.
    return true;
}
