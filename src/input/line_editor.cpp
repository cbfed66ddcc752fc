// The line editor on the message line: the keyboard side of every reply.
#include <cstring>

#include "core/editor.h"
#include "core/keycode.h"
#include "display/message_line.h"
#include "input/key_input.h"
#include "input/reply.h"

namespace {

constexpr KeyCode kBackspaceKey = Key::control | 'H';
constexpr KeyCode kDeleteKey = Key::control | '?';
constexpr KeyCode kEraseReplyKey = Key::control | 'U';
constexpr KeyCode kAcceptEmptyKey = Key::control | 'K';

// Echoes a reply character in its visible form. With show FALSE ($disinp
// off) only the believed column moves, by the same amount.
void echo_reply_char(int c, bool show) {
    char text[kEchoFormSize];
    echo_form(c, text);
    for (const char* p = text; *p != '\0'; ++p) {
        if (show)
            echo_put(static_cast<unsigned char>(*p));
        else
            ed->display.message_column++;
    }
}

}  // namespace

int getstring(char* buf, int size, KeyCode terminator) {
    InputState& in = ed->input;
    const int limit = size - 1;  // characters the reply can hold
    int pos = 0;
    bool quoted = false;

    auto insert = [&](int c) {
        if (pos >= limit) return;  // no room: dropped
        buf[pos++] = static_cast<char>(c);
        echo_reply_char(c, in.disinp);
    };

    for (;;) {
        KeyCode key = read_key();
        bool show = in.disinp;
        if (!quoted) {
            if (key == terminator) {
                buf[pos] = '\0';
                erase_message_line();
                return pos != 0 ? TRUE : FALSE;
            }
            if (key == in.abort_key) {
                buf[pos] = '\0';
                abort_command(false, 0);
                term().flush();
                return ABORT;
            }
            if (key & (Key::function | Key::mouse)) {
                term().flush();
                continue;
            }
            if (key == kBackspaceKey || key == kDeleteKey) {
                if (pos > 0) echo_erase(static_cast<unsigned char>(buf[--pos]), show);
                term().flush();
                continue;
            }
            if (key == kEraseReplyKey) {
                while (pos > 0) echo_erase(static_cast<unsigned char>(buf[--pos]), show);
                term().flush();
                continue;
            }
            if (key == kAcceptEmptyKey) {
                buf[0] = '\0';
                write_message("");
                term().flush();
                return TRUE;
            }
            if (key == in.quote_key) {
                quoted = true;
                term().flush();
                continue;
            }
        }
        quoted = false;
        if (key & (Key::function | Key::mouse)) {
            // A quoted function key or mouse event puts in its name.
            char name[16];
            key_name(key, name);
            for (const char* p = name; *p != '\0'; ++p) insert(static_cast<unsigned char>(*p));
        } else {
            // A NUL would end the reply where it stands: it is not taken.
            int c = key_to_char(key) & 0xFF;
            if (c != 0) insert(c);
        }
        term().flush();
    }
}
