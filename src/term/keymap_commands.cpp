#include "term/keymap_commands.h"

#include <cstring>

#include "core/editor.h"
#include "core/keycode.h"
#include "display/message_line.h"
#include "display/update.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "term/key_sequence.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr int kSequenceSize = 128;  // so at most 127 bytes
constexpr int kKeyNameColumn = 20;  // where list-keymappings puts the key name
// The sequence typed for add-keymap is echoed from just after its prompt.
constexpr char kAddKeymapPrompt[] = ": add-keymap ";
constexpr int kFirstEchoColumn = sizeof kAddKeymapPrompt - 1;

// Reads the bytes of a sequence key by key, up to a Return. FALSE when the
// abort key ends it.
bool read_sequence(char* bytes, int& length) {
    InputState& in = ed->input;
    int row = term().last_row;
    int column = kFirstEchoColumn;
    length = 0;
    for (;;) {
        KeyCode raw = read_raw_key();
        if (char_to_key(raw) == in.abort_key) return false;
        if (raw == '\r') {
            echo_prompt_text(" ");
            return true;
        }
        if (char_to_key(raw) == in.quote_key) raw = read_raw_key();
        // Bytes past the room for them are left out.
        if (length >= kSequenceSize - 1) continue;
        int byte = raw & 0xFF;
        bytes[length++] = static_cast<char>(byte);
        move_cursor(row, column);
        column += echochar(byte);
    }
}

// One line per complete sequence: the bytes in quotes, then the key name
// from column 20 on, over the tail of a long sequence.
bool list_sequences(Buffer* bp, const SequenceNode* node, char* path, int depth) {
    for (; node != nullptr; node = node->next) {
        path[depth] = static_cast<char>(node->byte);
        if (node->child != nullptr) {
            if (!list_sequences(bp, node->child, path, depth + 1)) return false;
            continue;
        }
        char line[kSequenceNodes + 32];
        int n = 0;
        line[n++] = '"';
        std::memcpy(line + n, path, static_cast<size_t>(depth + 1));
        n += depth + 1;
        line[n++] = '"';
        while (n < kKeyNameColumn) line[n++] = ' ';
        n = kKeyNameColumn;
        char name[16];
        key_name(node->code, name);
        size_t name_length = std::strlen(name);
        std::memcpy(line + n, name, name_length);
        n += static_cast<int>(name_length);
        if (line_append(bp, line, n) != TRUE) return false;
    }
    return true;
}

}  // namespace

int add_keymap(bool, int) {
    char bytes[kSequenceSize];
    int length = 0;
    if (ed->input.from_command_line) {
        if (reply("", bytes, sizeof bytes) != TRUE) {
            term().beep();
            return FALSE;
        }
        length = static_cast<int>(std::strlen(bytes));
    } else {
        write_message(kAddKeymapPrompt);
        if (!read_sequence(bytes, length)) {
            term().beep();
            return FALSE;
        }
    }
    char name[128];
    if (reply("", name, sizeof name) != TRUE) {
        term().beep();
        return FALSE;
    }
    KeyCode code = key_code_from_name(name);
    echo_prompt_text(name);
    return add_key_sequence(bytes, length, code);
}

int list_keymappings(bool, int) {
    Buffer* bp = find_buffer("Key sequence list", true, BufferFlag::invisible);
    if (bp == nullptr || clear_buffer(bp) != TRUE) {
        write_message("Cannot display key sequences list");
        return FALSE;
    }
    SequenceMapState& map = ed->sequences;
    char path[kSequenceNodes];
    if (map.used > 0 && !list_sequences(bp, &map.pool[0], path, 0)) return FALSE;
    show_list_buffer(bp);
    erase_message_line();
    return TRUE;
}
