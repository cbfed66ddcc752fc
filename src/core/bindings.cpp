#include "core/bindings.h"

#include "macro/procedure.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iterator>

#include "core/command_table.h"
#include "core/editor.h"
#include "core/keycode.h"
#include "display/message_line.h"
#include "display/virtual_screen.h"
#include "edit/undo.h"
#include "input/key_input.h"
#include "macro/command_line.h"
#include "term/lost.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

// One default binding: a key in its text form and the name of its command.
// A null name is the suspend command, which has no name to look up.
struct DefaultBinding {
    const char* key;
    const char* command;
};

// In table order; lookups scan from the start, so the order is kept exact.
constexpr DefaultBinding kDefaultBindings[] = {
    // Mouse events.
    {"MSm",     "mouse-move"},
    {"MS^m",    "mouse-move"},
    {"S-MSm",   "mouse-move"},
    {"S-MS^m",  "mouse-move"},
    {"MSa",     "mouse-move-down"},
    {"MSb",     "mouse-move-up"},
    {"MSe",     "mouse-region-down"},
    {"MSf",     "mouse-region-up"},
    {"MS1",     "mouse-resize-screen"},
    // Control keys.
    {"^A",      "beginning-of-line"},
    {"^B",      "backward-character"},
    {"^C",      "insert-space"},
    {"^D",      "delete-next-character"},
    {"^E",      "end-of-line"},
    {"^F",      "forward-character"},
    {"^G",      "abort-command"},
    {"^H",      "delete-previous-character"},
    {"^I",      "handle-tab"},
    {"^J",      "newline-and-indent"},
    {"^K",      "kill-to-end-of-line"},
    {"^L",      "clear-and-redraw"},
    {"^M",      "newline"},
    {"^N",      "next-line"},
    {"^O",      "open-line"},
    {"^P",      "previous-line"},
    {"^Q",      "quote-character"},
    {"^R",      "search-reverse"},
    {"^S",      "search-forward"},
    {"^T",      "transpose-characters"},
    {"^U",      "universal-argument"},
    {"^V",      "next-page"},
    {"^W",      "kill-region"},
    {"^X",      "ctlx-prefix"},
    {"^Y",      "yank"},
    {"^Z",      "previous-page"},
    {"^[",      "meta-prefix"},
    {"^\\",     "search-forward"},
    {"^^",      "quote-character"},
    {"^_",      "undo"},
    // ^X with a control key.
    {"^X^A",    "append-file"},
    {"^X^B",    "list-buffers"},
    {"^X^C",    "exit-vodix"},
    {"^X^D",    "detab-region"},
    {"^X^E",    "entab-region"},
    {"^X^F",    "find-file"},
    {"^X^I",    "insert-file"},
    {"^X^K",    "macro-to-key"},
    {"^X^L",    "case-region-lower"},
    {"^X^M",    "delete-mode"},
    {"^X^N",    "move-window-down"},
    {"^X^O",    "delete-blank-lines"},
    {"^X^P",    "move-window-up"},
    {"^X^R",    "read-file"},
    {"^X^S",    "save-file"},
    {"^X^T",    "trim-region"},
    {"^X^U",    "case-region-upper"},
    {"^X^V",    "view-file"},
    {"^X^W",    "write-file"},
    {"^X^X",    "exchange-point-and-mark"},
    {"^X^Z",    "shrink-window"},
    {"^X^\\",   "save-file"},
    // ^X with a plain key.
    {"^X?",     "describe-key"},
    {"^X!",     "shell-command"},
    {"^X@",     "pipe-command"},
    {"^X#",     "filter-buffer"},
    {"^X$",     "execute-program"},
    {"^X=",     "buffer-position"},
    {"^X(",     "begin-macro"},
    {"^X)",     "end-macro"},
    {"^X<",     "narrow-to-region"},
    {"^X>",     "widen-from-region"},
    {"^X^",     "grow-window"},
    {"^X ",     "remove-mark"},
    {"^X0",     "delete-window"},
    {"^X1",     "delete-other-windows"},
    {"^X2",     "split-current-window"},
    {"^XA",     "set"},
    {"^XB",     "select-buffer"},
    {"^XC",     "i-shell"},
    {"^XD",     nullptr},  // suspend_editor
    {"^XE",     "execute-macro"},
    {"^XG",     "display"},
    {"^XK",     "delete-buffer"},
    {"^XM",     "add-mode"},
    {"^XN",     "change-file-name"},
    {"^XO",     "next-window"},
    {"^XP",     "previous-window"},
    {"^XR",     "reverse-incremental-search"},
    {"^XS",     "incremental-search"},
    {"^XU",     "list-undos"},
    {"^XW",     "resize-window"},
    {"^XX",     "next-buffer"},
    {"^XY",     "cycle-ring"},
    {"^XZ",     "grow-window"},
    // Meta with a control key.
    {"M-^C",    "count-words"},
    {"M-^E",    "execute-procedure"},
    {"M-^F",    "goto-matching-fence"},
    {"M-^G",    "goto-mark"},
    {"M-^H",    "delete-previous-word"},
    {"M-^K",    "unbind-key"},
    {"M-^L",    "redraw-display"},
    {"M-^M",    "delete-global-mode"},
    {"M-^N",    "name-buffer"},
    {"M-^R",    "query-replace-string"},
    {"M-^S",    "execute-file"},
    {"M-^V",    "scroll-next-down"},
    {"M-^U",    "delete-undos"},
    {"M-^W",    "kill-paragraph"},
    {"M-^X",    "execute-command-line"},
    {"M-^Y",    "delete-kill-ring"},
    {"M-^Z",    "scroll-next-up"},
    {"M-^\\",   "execute-file"},
    // Meta with a plain key.
    {"M- ",     "set-mark"},
    {"M-?",     "help"},
    {"M-!",     "redraw-display"},
    {"M-)",     "indent-region"},
    {"M-(",     "undent-region"},
    {"M-.",     "set-mark"},
    {"M->",     "end-of-file"},
    {"M-<",     "beginning-of-file"},
    {"M-~",     "unmark-buffer"},
    {"M-A",     "apropos"},
    {"M-B",     "previous-word"},
    {"M-C",     "case-word-capitalize"},
    {"M-D",     "delete-next-word"},
    {"M-E",     "set-encryption-key"},
    {"M-F",     "next-word"},
    {"M-G",     "goto-line"},
    {"M-K",     "bind-to-key"},
    {"M-L",     "case-word-lower"},
    {"M-M",     "add-global-mode"},
    {"M-N",     "next-paragraph"},
    {"M-P",     "previous-paragraph"},
    {"M-Q",     "fill-paragraph"},
    {"M-R",     "replace-string"},
    {"M-S",     nullptr},  // suspend_editor
    {"M-U",     "case-word-upper"},
    {"M-V",     "previous-page"},
    {"M-W",     "copy-region"},
    {"M-X",     "execute-named-command"},
    {"M-Y",     "yank-pop"},
    {"M-Z",     "quick-exit"},
    // Alt keys.
    {"A-B",     "list-screens"},
    {"A-C",     "cycle-screens"},
    {"A-D",     "delete-screen"},
    {"A-F",     "find-screen"},
    {"A-N",     "rename-screen"},
    {"A-R",     "hunt-backward"},
    {"A-S",     "hunt-forward"},
    // Function and cursor keys.
    {"FN<",     "beginning-of-file"},
    {"FNP",     "previous-line"},
    {"FNZ",     "previous-page"},
    {"FNB",     "backward-character"},
    {"FNL",     "redraw-display"},
    {"FNF",     "forward-character"},
    {"FN>",     "end-of-file"},
    {"FNN",     "next-line"},
    {"FNV",     "next-page"},
    {"FNC",     "insert-space"},
    {"FND",     "delete-next-character"},
    {"FN^B",    "previous-word"},
    {"FN^F",    "next-word"},
    {"FN^Z",    "previous-paragraph"},
    {"FN^V",    "next-paragraph"},
    // DEL.
    {"^?",      "delete-previous-character"},
};

constexpr int kDefaultBindingCount = static_cast<int>(std::size(kDefaultBindings));
static_assert(kDefaultBindingCount == 165);
static_assert(kDefaultBindingCount < kBindingSlots);

constexpr int kKeyTextSize = 128;  // enough for any key name a user can mean

int binding_count() {
    int n = 0;
    while (ed->bindings.table[n].kind != BindKind::none) ++n;
    return n;
}

void point_at(KeyBinding& kb, CommandFn fn, Buffer* bp) {
    if (bp != nullptr) {
        kb.kind = BindKind::procedure;
        kb.command = nullptr;
        kb.procedure = bp;
    } else {
        kb.kind = BindKind::command;
        kb.command = fn;
        kb.procedure = nullptr;
    }
}

}  // namespace

void load_default_bindings() {
    KeyBinding* table = ed->bindings.table;
    for (int i = 0; i < kBindingSlots; ++i) table[i] = KeyBinding{};
    for (int i = 0; i < kDefaultBindingCount; ++i) {
        const DefaultBinding& d = kDefaultBindings[i];
        // Every text here is already in the case the reader folds to, so
        // loading does not depend on the case tables being built first.
        char text[kKeyTextSize];
        std::strncpy(text, d.key, sizeof text - 1);
        text[sizeof text - 1] = '\0';
        table[i].code = key_code_from_name(text);
        point_at(table[i], d.command != nullptr ? find_command(d.command) : suspend_editor, nullptr);
    }
}

int default_binding_count() { return kDefaultBindingCount; }

KeyBinding* find_binding(KeyCode code) {
    for (KeyBinding* kb = ed->bindings.table; kb->kind != BindKind::none; ++kb)
        if (kb->code == code) return kb;
    return nullptr;
}

const char* binding_name(const KeyBinding* kb) {
    if (kb == nullptr) return nullptr;
    if (kb->kind == BindKind::command) return command_name_of(kb->command);
    if (kb->kind == BindKind::procedure) {
        // The procedure's buffer may have been deleted since it was bound.
        for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next)
            if (bp == kb->procedure) return bp->name;
    }
    return nullptr;
}

const char* bound_command_name(const char* key_text) {
    // Reading a key name rewrites it, and the caller's text is not ours.
    char text[kKeyTextSize];
    std::strncpy(text, key_text, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    const char* name = binding_name(find_binding(key_code_from_name(text)));
    return name != nullptr ? name : "ERROR";
}

int unbind_code(KeyCode code) {
    KeyBinding* kb = find_binding(code);
    if (kb == nullptr) return FALSE;
    KeyBinding* last = &ed->bindings.table[binding_count() - 1];
    *kb = *last;  // a no-op when the key was the last entry
    *last = KeyBinding{};
    return TRUE;
}

void unbind_buffer_keys(Buffer* bp) {
    KeyBinding* table = ed->bindings.table;
    int i = 0;
    while (table[i].kind != BindKind::none) {
        // Unbinding moves the last entry into this slot, so look again here.
        if (table[i].kind == BindKind::procedure && table[i].procedure == bp)
            unbind_code(table[i].code);
        else
            ++i;
    }
    // A hook that runs the buffer would otherwise be left pointing at it.
    BindingState& b = ed->bindings;
    for (KeyBinding* hook : {&b.cmdhook, &b.readhook, &b.writehook, &b.bufhook, &b.exbhook, &b.exithook, &b.wraphook})
        if (hook->kind == BindKind::procedure && hook->procedure == bp) *hook = KeyBinding{};
}

int execute_hook(const KeyBinding* kb, bool f, int n) {
    if (kb == nullptr) return TRUE;
    if (kb->kind == BindKind::command) {
        record_undo(UndoKind::CMND, 1, 0);
        return kb->command(f, n);
    }
    if (kb->kind == BindKind::procedure) {
        for (int i = 0; i < n; ++i) {
            if (terminal_gone()) return ABORT;
            int status = run_procedure(kb->procedure);
            if (status != TRUE) return status;
        }
    }
    return TRUE;
}

int set_key(KeyBinding* hook, const char* name) {
    if (name[0] == '\0') {
        *hook = KeyBinding{};
        return TRUE;
    }
    if (CommandFn fn = find_command(name); fn != nullptr) {
        point_at(*hook, fn, nullptr);
        return TRUE;
    }
    // A name too long for its brackets to fit a buffer name cannot name
    // a procedure.
    if (std::strlen(name) <= static_cast<size_t>(kBufferNameMax - 2)) {
        char bracketed[kBufferNameMax + 1];
        bracketed[0] = '[';
        std::strcpy(bracketed + 1, name);
        std::strcat(bracketed, "]");
        if (Buffer* bp = find_buffer(bracketed, false, 0); bp != nullptr) {
            point_at(*hook, nullptr, bp);
            return TRUE;
        }
    }
    write_message("[No such function]");
    return FALSE;
}

int bind_key(KeyCode code, CommandFn fn, Buffer* bp) {
    if (KeyBinding* kb = find_binding(code); kb != nullptr) {
        point_at(*kb, fn, bp);
        return TRUE;
    }
    int n = binding_count();
    // The last slot is kept for the end marker.
    if (n >= kBindingSlots - 1) {
        write_message("Binding table FULL!");
        return FALSE;
    }
    KeyBinding& kb = ed->bindings.table[n];
    kb.code = code;
    point_at(kb, fn, bp);
    ed->bindings.table[n + 1] = KeyBinding{};
    return TRUE;
}

KeyCode getckey(bool raw) {
    if (ed->input.from_command_line) {
        char token[kKeyTextSize];
        token[0] = '\0';
        if (next_command_line_argument(token, sizeof token) != TRUE) token[0] = '\0';
        return key_code_from_name(token);
    }
    return raw ? read_key() : read_command_key();
}

// The terminal goes back to the shell as the editor found it and the
// editor stops; once continued it takes the terminal again and draws
// everything anew. The driver's own stop handler only notes a stop for the
// next read, so the default action is in place for this one.
int suspend_editor(bool, int) {
    vt_tidy();
    struct sigaction stop {};
    struct sigaction saved {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &saved);
    ::kill(::getpid(), SIGTSTP);  // returns once continued
    sigaction(SIGTSTP, &saved, nullptr);
    term().open();
    // Taken again already: the continue the reader would see is done with.
    ed->terminal.continued = 0;
    ed->terminal.stop_requested = 0;
    curwp()->flags = Hint::hard;
    ed->display.screen_garbled = true;
    // Whatever ran meanwhile left the cursor where it liked.
    ed->display.terminal_row = kCursorUnknown;
    ed->display.message_column = kCursorUnknown;
    return FALSE;
}

namespace {

// The next key gets the flag, and the argument given to the prefix.
int prefix(bool f, int n, KeyCode flag) {
    CoreState& core = ed->core;
    core.pending_flag = f;
    core.pending_count = n;
    core.pending_prefix |= flag;
    return TRUE;
}

}  // namespace

int meta_prefix(bool f, int n) { return prefix(f, n, Key::meta); }

int ctlx_prefix(bool f, int n) { return prefix(f, n, Key::ctlx); }

// The argument itself is collected by the loop through the repeat key.
int universal_argument(bool, int) { return TRUE; }
