#include "input/key_input.h"

#include "core/bindings.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "term/lost.h"
#include "text/case_table.h"
#include "text/utf8.h"

KeyCode read_raw_key() {
    InputState& in = ed->input;
    // A pushed-back key was read (and recorded) once already: it comes
    // first, also while a macro plays, and is not recorded again, so that a
    // macro replays it exactly once.
    if (in.has_pushed_back) {
        in.has_pushed_back = false;
        in.lastkey = in.pushed_back_key;
        return in.pushed_back_key;
    }

    KeyboardMacro& m = ed->core.macro;
    // An encryption key being typed comes from the keyboard only and is not
    // recorded: a macro never holds it in the clear.
    const bool secret = ed->files.reading_key;
    // A replay goes on only while the terminal is there: a hang-up or a
    // termination ends it at the next key.
    if (m.mode == MacroMode::playing && !secret && terminal_gone()) m.mode = MacroMode::stopped;
    if (m.mode == MacroMode::playing && !secret) {
        if (m.pos < m.end) return m.keys[m.pos++];
        if (--m.repeat > 0 && m.end > 0) {
            m.pos = 1;
            return m.keys[0];
        }
        m.mode = MacroMode::stopped;
        update(false);
    }

    KeyCode key = term().get_key();
    in.lastkey = key;

    if (m.mode == MacroMode::recording && !secret) {
        m.keys[m.pos++] = static_cast<uint16_t>(key);
        m.end = m.pos;
        // The last slot is never filled: recording stops one short of it,
        // keeping what was recorded.
        if (m.pos >= kMacroKeys - 1) {
            m.mode = MacroMode::stopped;
            term().beep();
        }
    }
    return key;
}

KeyCode read_key() {
    KeyCode key = read_raw_key();
    if (key == 0) {
        int flags = read_raw_key() & 0xFF;
        if (flags & 0x10) {
            ed->input.xpos = read_raw_key();
            ed->input.ypos = read_raw_key();
        }
        key = (read_raw_key() & 0xFF) | (flags << 8);
    }
    int low = key & 0xFF;
    if (low < 0x20 || low == 0x7F) key = (key ^ 0x40) | Key::control;
    return key;
}

KeyCode read_command_key() {
    KeyCode key = read_key();
    const KeyBinding* kb = find_binding(key);
    if (kb == nullptr || kb->kind != BindKind::command) return key;
    KeyCode flag;
    if (kb->command == meta_prefix)
        flag = Key::meta;
    else if (kb->command == ctlx_prefix)
        flag = Key::ctlx;
    else
        return key;
    KeyCode next = read_key();
    finish_prefixed_char(next);
    return (next & ~0xFF) | to_upper(next & 0xFF) | flag;
}

int key_to_char(KeyCode k) {
    if (k == (Key::control | 0x20)) return 0;
    if (k & Key::control) return k ^ 0x0140;
    if (k & Key::function) return k & 0xFF;
    return k;
}

int read_char_bytes(KeyCode first, char* out) {
    out[0] = static_cast<char>(key_to_char(first));
    int need = (utf8_mode() && (first & ~0xFF) == 0) ? utf8_lead_length(first) : 0;
    int n = 1;
    while (n < need) {
        KeyCode key = read_key();
        bool continues = (key & ~0xFF) == 0 && (key & 0xC0) == 0x80;
        if (continues && n == 1) {
            // E0, ED, F0 and F4 allow only part of the range after them.
            char probe[4] = {out[0], static_cast<char>(key), '\x80', '\x80'};
            int32_t code = 0;
            continues = utf8_decode(probe, need, &code) == need;
        }
        if (!continues) {
            // Cut short: the bytes read so far stand as they are, and the
            // key that ended them is read again.
            ed->input.pushed_back_key = key;
            ed->input.has_pushed_back = true;
            return n;
        }
        out[n++] = static_cast<char>(key);
    }
    return n;
}

void finish_prefixed_char(KeyCode key) {
    if (!utf8_mode() || (key & ~0xFF) != 0 || utf8_lead_length(key) == 0) return;
    char bytes[4];
    read_char_bytes(key, bytes);
}

KeyCode char_to_key(int c) {
    if (c == 0) return Key::control | 0x20;
    if ((c >= 1 && c <= 31) || c == 127) return (c ^ 0x40) | Key::control;
    return c;
}

int abort_command(bool, int) {
    term().beep();
    ed->core.macro.mode = MacroMode::stopped;
    write_message("[Aborted]");
    return ABORT;
}
