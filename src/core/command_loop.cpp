#include "core/command_loop.h"

#include "file/file_commands.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/bindings.h"
#include "core/command_table.h"
#include "core/editor.h"
#include "display/clock.h"
#include "display/message_line.h"
#include "display/update.h"
#include "edit/abbrev.h"
#include "edit/cmode.h"
#include "edit/editing.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "edit/word_chars.h"
#include "file/file_commands.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "term/key_queue.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/columns.h"
#include "text/line.h"
#include "text/utf8.h"
#include "core/window_change.h"
#include "window/mouse_commands.h"
#include "window/window.h"

namespace {

bool is_digit_key(KeyCode k) { return k >= '0' && k <= '9'; }

// count * 10 + digit, held at INT_MAX rather than overflowing.
int add_digit(int count, int digit) {
    if (count > (INT_MAX - digit) / 10) return INT_MAX;
    return count * 10 + digit;
}

void show_meta_argument(int sign, int count) {
    if (count == 0 && sign < 0)
        write_message("Arg:");
    else
        write_message("Arg: %d", sign * count);
}

// A meta digit or meta "-" starts an argument; the keys after it are plain
// keys. Returns the key that ends the argument.
KeyCode collect_meta_argument(KeyCode key, int& n) {
    int sign = 1;
    n = 0;
    int c = key & 0xFF;
    for (;;) {
        if (c >= '0' && c <= '9') {
            n = add_digit(n, c - '0');
            show_meta_argument(sign, n);
        } else if (c == '-' && n == 0 && sign == 1) {
            sign = -1;
            write_message("Arg:");
        } else {
            break;
        }
        key = read_key();
        c = (is_digit_key(key) || key == '-') ? key : -1;
    }
    n *= sign;
    return key;
}

// The repeat key (^U) starts an argument of 4; more repeat keys multiply it,
// digits replace it. Returns the key that ends the argument.
KeyCode collect_repeat_argument(int& n) {
    KeyCode repeat = ed->core.repeat_key;
    n = 4;
    bool negative = false;
    bool typed = false;  // a digit or "-" has been typed
    write_message("Arg: 4");
    for (;;) {
        KeyCode key = read_key();
        if (key == repeat) {
            // Times four; an overflow that changes the sign gives 1.
            int product = static_cast<int>(static_cast<unsigned>(n) * 4u);
            n = ((product > 0) != (n > 0)) ? 1 : product;
        } else if (is_digit_key(key)) {
            n = typed ? add_digit(n, key - '0') : key - '0';
            typed = true;
        } else if (key == '-' && !typed) {
            n = 0;
            negative = true;
            typed = true;
        } else {
            if (negative) n = (n == 0) ? -1 : -n;
            return key;
        }
        write_message("Arg: %d", negative ? (n == 0 ? -1 : -n) : n);
    }
}

// A typed character: its first byte (the key) and, in UTF-8 mode, the
// rest of a multi-byte character.
struct TypedChar {
    char bytes[4];
    int length;
};

// Self-insertion of the remaining count of a typed character; in C mode a
// closing brace and a "#" place themselves.
int insert_typed(const TypedChar& tc, int n) {
    int c = static_cast<unsigned char>(tc.bytes[0]);
    if (tc.length == 1 && (curbp()->modes & Mode::cmode)) {
        if (c == '}') return insert_close_fence(n, c);
        if (c == '#') return insert_hash();
    }
    return insert_char(n, tc.bytes, tc.length);
}

// A bracketed paste goes in as the text stands, as if every character were
// quoted: no key bindings, word wrap, abbreviations or C-mode indentation,
// and one undo entry for the whole of it. A line break is CR LF, a lone CR
// or a lone LF; a NUL cannot be held by the text primitives' strings and
// is left out. The screen is drawn once, by the next turn of the loop.
int insert_paste() {
    CoreState& core = ed->core;
    core.pending_prefix = 0;
    core.this_command_flags = 0;
    core.last_command_flags = 0;
    // The word being typed ends without expanding.
    ed->abbrevs.word_length = 0;
    ed->abbrevs.word[0] = '\0';

    const std::string& raw = ed->terminal.paste;
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\r') {
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            text.push_back('\r');
        } else if (c == '\n') {
            text.push_back('\r');
        } else if (c != '\0') {
            text.push_back(c);
        }
    }
    record_undo(UndoKind::CMND, 1, 0);
    return line_insert_string(text.c_str());
}

}  // namespace

int command_loop() {
    ed->core.last_command_flags = 0;
    while (command_loop_turn()) {
    }
    return ed->core.exit_status;
}

bool command_loop_turn() {
    CoreState& core = ed->core;
    if (core.pause_pending) {
        force_message("\n--- Press any key to Continue ---");
        read_raw_key();
        ed->display.screen_garbled = true;
        update(false);
        erase_message_line_forced();
        core.pause_pending = false;
    }
    if (core.exit_requested) return false;

    int saved_flags = core.last_command_flags;
    execute_hook(&ed->bindings.cmdhook, false, 1);
    core.last_command_flags = saved_flags;

    if (ed->display.timeflag && typeahead() == 0) {
        char clock[8];
        getdtime(clock);
        if (std::strcmp(clock, ed->display.last_clock_shown) != 0) mark_mode_lines();
    }
    if (ed->display.posflag && typeahead() == 0) mark_mode_lines();
    if (ed->terminal.window_size_changed) {
        apply_window_change();
        if (core.exit_requested) return false;  // no screens for the new size
    }
    update(false);

    ed->display.discmd = true;
    ed->input.disinp = true;
    KeyCode key = read_key();

    if (ed->display.message_present) {
        erase_message_line();
        update(false);
    }
    if (key == kPasteKey) {
        insert_paste();
        return true;
    }

    bool f = false;
    int n = 1;
    if (core.pending_prefix != 0) {
        int low = key & 0xFF;
        finish_prefixed_char(key);
        if (is_lower(low)) key = (key & ~0xFF) | to_upper(low);
        key |= core.pending_prefix;
        f = core.pending_flag;
        n = core.pending_count;
        core.pending_prefix = 0;
    }

    int low = key & 0xFF;
    if ((key & Key::meta) && ((low >= '0' && low <= '9') || low == '-') && find_binding(key) == nullptr) {
        f = true;
        key = collect_meta_argument(key, n);
    }

    if (key == core.repeat_key) {
        f = true;
        key = collect_repeat_argument(n);
    }

    // A paste after an argument takes no count.
    if (key == kPasteKey)
        insert_paste();
    else
        dispatch_key(key, f, n);
    keep_point_on_a_character();
    return true;
}

int dispatch_key(KeyCode c, bool f, int n) {
    CoreState& core = ed->core;
    const KeyBinding* kb = find_binding(c);
    if (kb != nullptr) {
        // A bound key ends the word being typed.
        abbrev_expand();
        if (kb->kind == BindKind::command && (kb->command == meta_prefix || kb->command == ctlx_prefix))
            return execute_hook(kb, f, n);
        core.this_command_flags = 0;
        int s = execute_hook(kb, f, n);
        core.last_command_flags = core.this_command_flags;
        return s;
    }

    // The wheel's keys scroll the window under the pointer while nothing
    // else is bound to them.
    KeyCode unshifted = c & ~Key::shift;
    if (unshifted == (Key::mouse | 'y') || unshifted == (Key::mouse | 'z')) {
        core.last_command_flags = 0;
        return unshifted == (Key::mouse | 'y') ? mouse_wheel_up(f, n) : mouse_wheel_down(f, n);
    }

    // In UTF-8 mode the lead key of a multi-byte character brings the keys
    // of the rest of it; a key that cannot continue it is left for the next
    // command, and what came before stands as stray bytes.
    TypedChar tc{{static_cast<char>(c & 0xFF)}, 1};
    if (utf8_mode() && utf8_lead_length(c) != 0) tc.length = read_char_bytes(c, tc.bytes);

    // A separator goes in after the expansion of the word it ends.
    if (is_word_char_at(tc.bytes, tc.length, 0)) {
        for (int i = 0; i < tc.length; ++i) abbrev_note_char(static_cast<unsigned char>(tc.bytes[i]));
    } else {
        abbrev_expand();
    }

    Buffer* bp = curbp();
    if (c == ' ' && (bp->modes & Mode::wrap) && ed->edit.fillcol > 0 && n >= 0 &&
        current_column(false) > ed->edit.fillcol && (bp->modes & Mode::view) == 0)
        execute_hook(&ed->bindings.wraphook, false, 1);

    if (c < 0x20 || c > 0xFF) {
        term().beep();
        write_message("[Key not bound]");
        core.last_command_flags = 0;
        return FALSE;
    }
    if (n <= 0) {
        core.last_command_flags = 0;
        return n == 0 ? TRUE : FALSE;
    }

    core.this_command_flags = 0;
    int status = TRUE;
    Window* wp = curwp();
    TypedInsertion typed;
    if ((bp->modes & (Mode::over | Mode::rep)) && wp->pos.dot_offset < wp->pos.dot_line->used) {
        int hardtab = ed->edit.hardtab;
        const bool utf8 = utf8_mode();
        while (n > 0 && wp->pos.dot_offset < wp->pos.dot_line->used && status == TRUE) {
            Line* lp = wp->pos.dot_line;
            bool keep_tab = (bp->modes & Mode::over) && lp->at(wp->pos.dot_offset) == '\t' && hardtab != 0 &&
                            current_column(false) % hardtab != hardtab - 1;
            if (!keep_tab) {
                // One whole character gives way to the typed one.
                int length = utf8 ? next_char_offset(lp->text(), lp->used, wp->pos.dot_offset) - wp->pos.dot_offset : 1;
                record_undo(UndoKind::CPOS, 0, 0);
                line_delete(length, false);
            }
            status = insert_typed(tc, 1);
            --n;
        }
    }
    if (status == TRUE && n > 0) status = insert_typed(tc, n);

    if (status == TRUE && (bp->modes & Mode::abbrev) && ed->variables.abquick && abbrev_typed_word_defined())
        abbrev_expand();

    if (status == TRUE && (bp->modes & Mode::cmode) && (c == '}' || c == ')' || c == ']')) show_match(c);

    if (bp->modes & Mode::asave) {
        if (--core.acount <= 0) {
            update(false);
            save_file(false, 1);
            core.acount = core.asave;
        }
    }

    core.last_command_flags = core.this_command_flags;
    return status;
}

int request_exit(int status) {
    CoreState& core = ed->core;
    core.exit_status = status;
    core.gflags |= GFlag::exiting;
    core.exit_requested = true;
    return TRUE;
}

int nop(bool, int) { return TRUE; }

int begin_macro(bool, int) {
    KeyboardMacro& m = ed->core.macro;
    if (m.mode != MacroMode::stopped) {
        write_message("%%Macro already active");
        return FALSE;
    }
    write_message("[Start macro]");
    m.mode = MacroMode::recording;
    m.pos = m.end = 0;
    return TRUE;
}

int end_macro(bool, int) {
    KeyboardMacro& m = ed->core.macro;
    if (m.mode == MacroMode::stopped) {
        write_message("%%Macro not active");
        return FALSE;
    }
    if (m.mode == MacroMode::recording) {
        write_message("[End macro]");
        m.mode = MacroMode::stopped;
    }
    return TRUE;
}

int execute_macro(bool, int n) {
    KeyboardMacro& m = ed->core.macro;
    if (m.mode != MacroMode::stopped) {
        write_message("%%Macro already active");
        return FALSE;
    }
    if (n <= 0) return TRUE;
    m.repeat = n;
    m.mode = MacroMode::playing;
    m.pos = 0;
    return TRUE;
}

int quick_exit(bool f, int n) {
    Buffer* previous = curbp();
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) {
        if ((bp->flags & (BufferFlag::changed | BufferFlag::invisible)) != BufferFlag::changed) continue;
        ed->text.current_buffer = bp;
        write_message("[Saving %s]", bp->file_name);
        write_message("\n");
        ed->display.screen_garbled = true;  // the line feed may have moved the screen
        int s = save_file(f, n);
        if (s != TRUE) {
            ed->text.current_buffer = previous;
            return s;
        }
    }
    // The current buffer is always the current window's: put it back, in
    // case an exit hook resumes editing.
    ed->text.current_buffer = previous;
    exit_vodix(f, n);
    return TRUE;
}

int exit_vodix(bool f, int n) {
    if (!f) {
        if (any_changed_buffer()) {
            int s = mlyesno("Modified buffers exist. Leave anyway");
            if (s != TRUE) {
                erase_message_line();
                return s;
            }
        }
        request_exit(0);
    } else {
        request_exit(n);
    }
    erase_message_line();
    return TRUE;
}
