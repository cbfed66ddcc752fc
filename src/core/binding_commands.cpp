#include "core/binding_commands.h"

#include <cstring>

#include "core/bindings.h"
#include "core/command_table.h"
#include "core/editor.h"
#include "core/keycode.h"
#include "display/message_line.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "text/buffer.h"

namespace {

// Writes a key's name where the binding prompts echo; false when the key was
// a multi-byte character typed in UTF-8 mode (read whole, and shown as
// itself), which a binding cannot hold: its lead byte alone would take
// every character that starts with it.
bool echo_key_name(KeyCode key) {
    char name[16];
    bool character = false;
    echo_prompt_text(typed_key_name(key, name, &character));
    return !character;
}

int refuse_character_key() {
    term().beep();
    write_message("%%A multi-byte character cannot be bound");
    return FALSE;
}

// Takes every key off a command, so that one key alone is left for it.
void unbind_command(CommandFn fn) {
    KeyBinding* table = ed->bindings.table;
    int i = 0;
    while (table[i].kind != BindKind::none) {
        // Unbinding moves the last entry into this slot, so look again here.
        if (table[i].kind == BindKind::command && table[i].command == fn)
            unbind_code(table[i].code);
        else
            ++i;
    }
}

}  // namespace

int bind_to_key(bool, int) {
    CommandFn fn = prompt_command_name(": bind-to-key ");
    if (fn == nullptr) {
        write_message("[No such function]");
        return FALSE;
    }
    bool interactive = !ed->input.from_command_line;
    if (interactive) {
        echo_prompt_text(" ");
        term().flush();
    }
    // The prefix and argument commands read their key raw, so that they
    // can be put on a plain key that would otherwise be folded into a
    // prefixed one.
    bool raw = fn == meta_prefix || fn == ctlx_prefix || fn == universal_argument || fn == abort_command;
    KeyCode key = getckey(raw);
    if (interactive && !echo_key_name(key)) return refuse_character_key();

    CommandFn quote_character = find_command("quote-character");
    if (fn == universal_argument || fn == abort_command || fn == quote_character) {
        unbind_command(fn);
        if (fn == universal_argument)
            ed->core.repeat_key = key;
        else if (fn == abort_command)
            ed->input.abort_key = key;
        else
            ed->input.quote_key = key;
    }
    if (bind_key(key, fn, nullptr) != TRUE) return FALSE;
    if (fn == meta_prefix) ed->search.sterm = ed->search.isterm = key;
    return TRUE;
}

int macro_to_key(bool, int) {
    static constexpr char kPrompt[] = ": macro-to-key ";
    char name[127];
    int s = reply(kPrompt, name, sizeof name);
    if (s != TRUE) return s;
    // The name in its brackets has to fit a buffer name to name a procedure.
    Buffer* bp = nullptr;
    size_t length = std::strlen(name);
    if (length + 2 <= static_cast<size_t>(kBufferNameMax)) {
        char bracketed[kBufferNameMax + 1];
        bracketed[0] = '[';
        std::memcpy(bracketed + 1, name, length);
        std::memcpy(bracketed + 1 + length, "]", 2);
        bp = find_buffer(bracketed, false, 0);
    }
    if (bp == nullptr) {
        write_message("Macro not defined");
        return FALSE;
    }
    write_message("%s%s ", kPrompt, name);
    KeyCode key = getckey(false);
    if (!echo_key_name(key)) return refuse_character_key();
    return bind_key(key, nullptr, bp);
}

int unbind_key(bool, int) {
    write_message(": unbind-key ");
    KeyCode key = getckey(false);
    echo_key_name(key);
    if (!unbind_code(key)) {
        write_message("[Key not bound]");
        return FALSE;
    }
    return TRUE;
}

int describe_key(bool, int) {
    write_message(": describe-key ");
    KeyCode key = getckey(false);
    echo_key_name(key);
    echo_prompt_text(" ");
    const char* name = binding_name(find_binding(key));
    echo_prompt_text(name != nullptr ? name : "Not Bound");
    return TRUE;
}
