/*
 * Holds key codes in a fixed array, added at the tail and taken from the head. Places already
 * taken are not reused until both indices return to 0.
 */
#include "core/editor.h"
#include "term/key_queue.h"

void queue_key(int code) {
    TerminalState& t = ed->terminal;
    if (t.queue_tail >= kKeyQueueSize) {
        if (t.term.beep) t.term.beep();  // full: the key is dropped
        return;
    }
    t.queue[t.queue_tail++] = code;
}

void queue_reset_key(int code) {
    ed->terminal.queue_head = ed->terminal.queue_tail = 0;
    queue_key(code);
}

bool key_queue_empty() { return ed->terminal.queue_head >= ed->terminal.queue_tail; }

// Does not check for an empty queue; callers must test key_queue_empty() first.
int key_queue_take() {
    TerminalState& t = ed->terminal;
    int code = t.queue[t.queue_head++];
    if (t.queue_head >= t.queue_tail) t.queue_head = t.queue_tail = 0;  // empty: back to the start
    return code;
}

int typeahead() {
    if (!key_queue_empty()) return 1;
    return ed->terminal.bytes_waiting ? ed->terminal.bytes_waiting() : 0;
}
