#include "term/key_sequence.h"

#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "term/key_queue.h"

namespace {

// The terminal's key strings and the codes they stand for, in the order they
// are added: where two strings share bytes, the earlier one shapes the tree.
struct TerminalKey {
    const char* capability;
    KeyCode code;
};

constexpr TerminalKey kTerminalKeys[] = {
    {"bt", 0x2169},                                                   // back-tab
    {"k1", 0x0831}, {"k2", 0x0832}, {"k3", 0x0833}, {"k4", 0x0834}, {"k5", 0x0835},
    {"k6", 0x0836}, {"k7", 0x0837}, {"k8", 0x0838}, {"k9", 0x0839},
    {"k0", 0x0830}, {"k;", 0x0830},                                   // F0 and F10 share a code
    {"F1", 0x2831}, {"F2", 0x2832}, {"F3", 0x2833}, {"F4", 0x2834}, {"F5", 0x2835},
    {"F6", 0x2836}, {"F7", 0x2837}, {"F8", 0x2838}, {"F9", 0x2839},
    {"FA", 0x2830},
    {"kA", 0x014F},  // insert line
    {"kb", 0x0148},  // backspace
    {"kC", 0x014C},  // clear screen
    {"kD", 0x0844},  // delete character
    {"kd", 0x084E},  // cursor down
    {"kE", 0x014B},  // clear to end of line
    {"kF", 0x0156},  // scroll forward
    {"kH", 0x083E},  // home down
    {"@7", 0x083E},  // end
    {"kh", 0x083C},  // home
    {"kI", 0x0843},  // insert character
    {"kL", 0x014B},  // delete line
    {"kl", 0x0842},  // cursor left
    {"kN", 0x0856},  // next page
    {"kP", 0x085A},  // previous page
    {"kR", 0x015A},  // scroll backward
    {"kr", 0x0846},  // cursor right
    {"ku", 0x0850},  // cursor up
    {"K1", 0x083C},  // keypad upper left
    {"K2", 0x0856},  // keypad centre
    {"K3", 0x0020},  // keypad upper right: a plain space
    {"K4", 0x083E},  // keypad lower left
    {"K5", 0x0156},  // keypad lower right
    {"kw", 0x0145},
};

constexpr char kNoRoom[] = "No more room for key entries.";
constexpr char kConflict[] = "%%Key sequence conflicts with an existing one";

SequenceNode* top_level() {
    SequenceMapState& map = ed->sequences;
    return map.used > 0 ? &map.pool[0] : nullptr;
}

SequenceNode* find_on_level(SequenceNode* level, uint8_t byte) {
    for (SequenceNode* node = level; node != nullptr; node = node->next)
        if (node->byte == byte) return node;
    return nullptr;
}

// `report` is off for the terminal's own strings: those are added while the
// terminal is being opened, before there is a message line to show a refusal
// on, and again after every job-control stop, where the same refusal would
// only repeat itself.
int add_sequence(const uint8_t* s, int length, KeyCode code, bool report) {
    if (s == nullptr || length < 2) return FALSE;
    SequenceMapState& map = ed->sequences;

    // The walk: `matched` bytes found, ending at the level where byte
    // s[matched] would go.
    SequenceNode* level = top_level();
    int matched = 0;
    while (matched < length) {
        SequenceNode* node = find_on_level(level, s[matched]);
        if (node == nullptr) break;
        ++matched;
        if (node->child == nullptr && matched < length) {
            // A complete sequence is a prefix of the new one: the tree has no
            // place for both, and the old one keeps its place.
            if (report) write_message(kConflict);
            return FALSE;
        }
        level = node->child;
    }
    if (matched == length) return TRUE;  // already mapped, or a prefix of a longer one

    int unmatched = length - matched;
    if (unmatched > kSequenceNodes - map.used) {
        if (report) write_message(kNoRoom);
        return FALSE;
    }
    if (matched == 0) map.first_byte[s[0]] = true;

    SequenceNode* last = nullptr;
    for (int i = matched; i < length; ++i) {
        SequenceNode* node = &map.pool[map.used++];
        *node = SequenceNode{nullptr, nullptr, s[i], code};
        if (last != nullptr) {
            last->child = node;
        } else if (level != nullptr) {
            SequenceNode* tail = level;
            while (tail->next != nullptr) tail = tail->next;
            tail->next = node;
        }
        // With neither, the pool was empty and this node, pool[0], starts the
        // top level. (An empty level below a matched node cannot happen: only
        // leaves have no child, and continuing past a leaf is refused above.)
        last = node;
    }
    return TRUE;
}

// Every NUL is queued in the extended form 0, 1, 32 (control-space): a lone
// 0 would make the key reader take the next three codes as its flags.
void queue_byte(int c) {
    queue_key(c);
    if (c == 0) {
        queue_key(1);
        queue_key(32);
    }
}

// A byte from the terminal. A change of the terminal's size that ends the
// wait is applied here, and the read goes on: no key reader, prompt or
// keyboard macro ever sees it, and a sequence being read is not split.
// Only when applying it queued a key of its own (the abort key, when the
// editor cannot go on) does the read stop, with kReadResized, so that the
// key is taken at once.
int next_byte(bool timed) {
    TerminalState& t = ed->terminal;
    for (;;) {
        int c = timed ? t.read_byte_timed() : t.read_byte();
        if (c != kReadResized) return c;
        int queued = t.queue_tail - t.queue_head;
        if (t.on_resize != nullptr)
            t.on_resize();
        else
            t.window_size_changed = 0;  // no editor above the driver to apply it
        if (t.queue_tail - t.queue_head != queued) return kReadResized;
    }
}


// Mouse reports come in the SGR form, ESC [ < button ; column ; row, then M
// for a press or motion and m for a release, columns and rows counted from
// 1. No key map holds them: the numbers vary.
constexpr char kMouseReport[] = "\x1b[<";
constexpr int kMaxReportNumber = 9999;

// A bracketed paste: ESC [ 200 ~, the pasted bytes, ESC [ 201 ~.
constexpr char kPasteStart[] = "\x1b[200~";
constexpr char kPasteEnd[] = "\x1b[201~";
constexpr int kPasteEndLength = 6;

// The longest introducer the reader tells apart from ordinary keys.
constexpr int kIntroducerLength = 6;

enum class Introducer { none, mouse, paste };

bool starts(const uint8_t* seen, int count, const char* introducer) {
    int length = static_cast<int>(std::strlen(introducer));
    if (count > length) return false;
    for (int i = 0; i < count; ++i)
        if (seen[i] != static_cast<uint8_t>(introducer[i])) return false;
    return true;
}

// Having read the bytes `seen` of this attempt (already queued as plain
// keys), reads on while they can still start a mouse report or a paste.
// none when they cannot, or the read broke off: what was read stays queued
// as ordinary keys.
Introducer read_introducer(uint8_t* seen, int count) {
    for (;;) {
        bool mouse = starts(seen, count, kMouseReport);
        bool paste = starts(seen, count, kPasteStart);
        if (mouse && count == static_cast<int>(sizeof kMouseReport) - 1) return Introducer::mouse;
        if (paste && count == static_cast<int>(sizeof kPasteStart) - 1) return Introducer::paste;
        if (!mouse && !paste) return Introducer::none;
        int next = next_byte(true);
        if (next == 255 || next == kReadResized) return Introducer::none;
        queue_byte(next);
        seen[count++] = static_cast<uint8_t>(next);
    }
}

// Takes back the bytes of this attempt from the queue, for the one event
// that replaces them.
void unqueue_attempt(int mark, bool queue_was_empty) {
    TerminalState& t = ed->terminal;
    if (queue_was_empty)
        t.queue_head = t.queue_tail = 0;
    else
        t.queue_tail = mark;
}

// The character of the mouse key for a report: the left button is the move
// button (a press, b release), the middle one c and d, the right one the
// region button (e press, f release), motion with a button held m, the
// wheel y (up) and z (down). 0 for a report that is no key (motion with no
// button, the wheel's other buttons).
int mouse_character(int button, bool press) {
    if (button & 64) {
        if (!press) return 0;
        switch (button & 3) {
        case 0: return 'y';
        case 1: return 'z';
        default: return 0;
        }
    }
    if (button & 32) return (button & 3) == 3 ? 0 : 'm';
    switch (button & 3) {
    case 0: return press ? 'a' : 'b';
    case 1: return press ? 'c' : 'd';
    case 2: return press ? 'e' : 'f';
    default: return 0;
    }
}

// Queues a mouse event in the key reader's extended form: 0, the flags
// byte (mouse, and shift when it was held), the column, the row, and the
// character.
void queue_mouse_key(int button, int col, int row, bool press) {
    int c = mouse_character(button, press);
    if (c == 0) return;
    int flags = (Key::mouse >> 8) | ((button & 4) ? (Key::shift >> 8) : 0);
    queue_key(0);
    queue_key(flags);
    queue_key(col > 0 ? col - 1 : 0);
    queue_key(row > 0 ? row - 1 : 0);
    queue_key(c);
}

// After ESC [ <: reads the rest of a mouse report and replaces the whole
// of it by its mouse key. A report that breaks off stays queued as
// ordinary keys.
void read_mouse_report(int mark, bool queue_was_empty) {
    int values[3] = {};
    int field = 0;
    int final = 0;
    while (final == 0) {
        int next = next_byte(true);
        if (next == 255 || next == kReadResized) return;
        queue_byte(next);
        if (next >= '0' && next <= '9') {
            int& v = values[field];
            if (v <= kMaxReportNumber) v = v * 10 + (next - '0');
        } else if (next == ';' && field < 2) {
            ++field;
        } else if ((next == 'M' || next == 'm') && field == 2) {
            final = next;
        } else {
            return;
        }
    }
    unqueue_attempt(mark, queue_was_empty);
    queue_mouse_key(values[0], values[1], values[2], final == 'M');
}

// After ESC [ 200 ~: the pasted bytes go into ed->terminal.paste, not the
// key queue (a paste may be far longer than the queue), up to the end
// marker, and the whole paste becomes the one key kPasteKey. A paste with
// no end marker ends when nothing more comes within half a second: what
// came is still the paste. A 255 from the timed read is a byte of the
// paste while more input is already waiting, else the end of the wait.
void read_paste(int mark, bool queue_was_empty) {
    TerminalState& t = ed->terminal;
    t.paste.clear();
    const int attempt_end = t.queue_tail;
    int matched = 0;  // bytes of the end marker seen so far
    for (;;) {
        int next = next_byte(true);
        if (next == kReadResized) continue;  // the resize's own key waits behind the paste
        if (next == 255 && (t.bytes_waiting == nullptr || t.bytes_waiting() == 0)) break;
        if (next == static_cast<uint8_t>(kPasteEnd[matched])) {
            if (++matched == kPasteEndLength) break;
            continue;
        }
        // A broken-off end marker was text; ESC is the marker's only ESC,
        // so the byte that broke it may start it again.
        t.paste.append(kPasteEnd, static_cast<size_t>(matched));
        matched = 0;
        if (next == kPasteEnd[0])
            matched = 1;
        else
            t.paste.push_back(static_cast<char>(next));
    }
    // Unterminated: a partial end marker is text too.
    if (matched != kPasteEndLength) t.paste.append(kPasteEnd, static_cast<size_t>(matched));
    // A resize during the paste may have queued a key of its own (the abort
    // key); it stays, behind the paste.
    int after[kKeyQueueSize];
    int after_count = 0;
    for (int i = attempt_end; i < t.queue_tail; ++i) after[after_count++] = t.queue[i];
    unqueue_attempt(mark, queue_was_empty);
    queue_key(kPasteKey);
    for (int i = 0; i < after_count; ++i) queue_key(after[i]);
}

// Reads on from the bytes of an attempt that no key map holds, for a mouse
// report or a paste.
void read_report(uint8_t* seen, int count, int mark, bool queue_was_empty) {
    switch (read_introducer(seen, count)) {
    case Introducer::mouse: read_mouse_report(mark, queue_was_empty); break;
    case Introducer::paste: read_paste(mark, queue_was_empty); break;
    case Introducer::none: break;
    }
}

}  // namespace

int add_key_sequence(const char* bytes, int length, KeyCode code) {
    return add_sequence(reinterpret_cast<const uint8_t*>(bytes), length, code, true);
}

void read_key_sequence() {
    TerminalState& t = ed->terminal;
    SequenceMapState& map = ed->sequences;
    // get_key calls with an empty queue; should anything already be queued,
    // a recognised sequence replaces only the bytes of this attempt.
    bool queue_was_empty = key_queue_empty();
    int mark = t.queue_tail;
    // The first bytes of this attempt, for telling a mouse report or a
    // paste.
    uint8_t seen[kIntroducerLength];
    int count = 0;

    int first = next_byte(false);
    if (first == kReadResized) return;  // the key it queued is the one to take
    uint8_t c = static_cast<uint8_t>(first);
    queue_byte(c);
    seen[count++] = c;
    if (!map.first_byte[c]) {
        read_report(seen, count, mark, queue_was_empty);
        return;
    }

    SequenceNode* level = top_level();
    for (;;) {
        SequenceNode* node = find_on_level(level, c);
        if (node == nullptr) {
            // What was read stays queued as ordinary keys, unless it starts
            // a mouse report or a paste.
            if (count <= kIntroducerLength) read_report(seen, count, mark, queue_was_empty);
            return;
        }
        if (node->child == nullptr) {
            if (queue_was_empty) {
                queue_reset_key(node->code);
            } else {
                t.queue_tail = mark;
                queue_key(node->code);
            }
            return;
        }
        int next = next_byte(true);
        // Nothing came in time (a real 255 ends the wait too), or the
        // resize queued a key after the bytes read so far.
        if (next == 255 || next == kReadResized) return;
        c = static_cast<uint8_t>(next);
        queue_byte(c);
        if (count < kIntroducerLength) seen[count] = c;
        ++count;
        level = node->child;
    }
}

void load_terminal_keys(const char* (*lookup)(const char* capability)) {
    for (const TerminalKey& key : kTerminalKeys) {
        const char* s = lookup(key.capability);
        if (s == nullptr) continue;
        add_sequence(reinterpret_cast<const uint8_t*>(s), static_cast<int>(std::strlen(s)), key.code, false);
    }
}
