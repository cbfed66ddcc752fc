#include "core/command_table.h"

#include <cstring>
#include <iterator>

#include "core/command_loop.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "edit/editing.h"
#include "edit/motion.h"
#include "text/buffer.h"
#include "text/kill_ring.h"

// Sorted by name in byte order, one command per line. A name whose command
// is not built yet points at not_available; replace it with the command's
// function when it lands. Synonyms must point at the same function as the
// name they stand for (checked below).
constexpr CommandName kCommandNames[] = {
    {"abort-command",               abort_command},
    {"add-abbrev",                  not_available},
    {"add-global-mode",             not_available},
    {"add-keymap",                  not_available},
    {"add-mode",                    not_available},
    {"append-file",                 not_available},
    {"apropos",                     not_available},
    {"back-from-tag-word",          not_available},
    {"backward-character",          backward_character},
    {"begin-macro",                 begin_macro},
    {"beginning-of-file",           not_available},
    {"beginning-of-line",           not_available},
    {"bind-to-key",                 not_available},
    {"buffer-position",             not_available},
    {"case-region-lower",           not_available},
    {"case-region-upper",           not_available},
    {"case-word-capitalize",        not_available},
    {"case-word-lower",             not_available},
    {"case-word-upper",             not_available},
    {"change-file-name",            not_available},
    {"change-screen-column",        not_available},
    {"change-screen-row",           not_available},
    {"change-screen-size",          not_available},
    {"change-screen-width",         not_available},
    {"clear-and-redraw",            not_available},
    {"clear-message-line",          not_available},
    {"copy-region",                 not_available},
    {"count-words",                 not_available},
    {"ctlx-prefix",                 ctlx_prefix},
    {"cycle-ring",                  cycle_ring},
    {"cycle-screens",               not_available},
    {"define-abbrevs",              not_available},
    {"delete-abbrev",               not_available},
    {"delete-blank-lines",          not_available},
    {"delete-buffer",               not_available},
    {"delete-global-mode",          not_available},
    {"delete-kill-ring",            delete_kill_ring},
    {"delete-mode",                 not_available},
    {"delete-next-character",       not_available},
    {"delete-next-word",            not_available},
    {"delete-other-windows",        not_available},
    {"delete-previous-character",   not_available},
    {"delete-previous-word",        not_available},
    {"delete-screen",               not_available},
    {"delete-undos",                not_available},
    {"delete-window",               not_available},
    {"describe-abbrevs",            not_available},
    {"describe-bindings",           not_available},
    {"describe-functions",          not_available},
    {"describe-key",                not_available},
    {"describe-variables",          not_available},
    {"detab-region",                not_available},
    {"display",                     not_available},
    {"end-macro",                   end_macro},
    {"end-of-file",                 not_available},
    {"end-of-line",                 not_available},
    {"end-of-word",                 not_available},
    {"entab-region",                not_available},
    {"exchange-point-and-mark",     not_available},
    {"execute-buffer",              not_available},
    {"execute-command-line",        not_available},
    {"execute-file",                not_available},
    {"execute-macro",               execute_macro},
    {"execute-named-command",       not_available},
    {"execute-procedure",           not_available},
    {"execute-program",             not_available},
    {"exit-vodix",                  exit_vodix},
    {"fill-paragraph",              not_available},
    {"filter-buffer",               not_available},
    {"find-file",                   not_available},
    {"find-screen",                 not_available},
    {"forward-character",           forward_character},
    {"global",                      not_available},
    {"goto-line",                   not_available},
    {"goto-mark",                   not_available},
    {"goto-matching-fence",         not_available},
    {"grow-window",                 not_available},
    {"handle-tab",                  not_available},
    {"help",                        not_available},
    {"hunt-backward",               not_available},
    {"hunt-forward",                not_available},
    {"i-shell",                     not_available},
    {"incremental-search",          not_available},
    {"indent-region",               not_available},
    {"insert-abbrevs",              not_available},
    {"insert-file",                 not_available},
    {"insert-space",                not_available},
    {"insert-string",               not_available},
    {"kill-abbrevs",                not_available},
    {"kill-paragraph",              not_available},
    {"kill-region",                 not_available},
    {"kill-to-end-of-line",         kill_to_end_of_line},
    {"list-buffers",                not_available},
    {"list-keymappings",            not_available},
    {"list-screens",                not_available},
    {"list-undos",                  not_available},
    {"local",                       not_available},
    {"macro-to-key",                not_available},
    {"meta-prefix",                 meta_prefix},
    {"mouse-move",                  not_available},
    {"mouse-move-down",             not_available},
    {"mouse-move-up",               not_available},
    {"mouse-region-down",           not_available},
    {"mouse-region-up",             not_available},
    {"mouse-resize-screen",         not_available},
    {"move-window-down",            not_available},
    {"move-window-up",              not_available},
    {"name-buffer",                 not_available},
    {"narrow-to-region",            not_available},
    {"newline",                     not_available},
    {"newline-and-indent",          not_available},
    {"next-buffer",                 next_buffer},
    {"next-line",                   next_line},
    {"next-page",                   not_available},
    {"next-paragraph",              not_available},
    {"next-window",                 not_available},
    {"next-word",                   not_available},
    {"nop",                         nop},
    {"open-line",                   not_available},
    {"overwrite-string",            not_available},
    {"pipe-command",                not_available},
    {"pop-buffer",                  not_available},
    {"previous-line",               previous_line},
    {"previous-page",               not_available},
    {"previous-paragraph",          not_available},
    {"previous-window",             not_available},
    {"previous-word",               not_available},
    {"print",                       not_available},
    {"query-replace-string",        not_available},
    {"quick-exit",                  quick_exit},
    {"quote-character",             not_available},
    {"re-tag-word",                 not_available},
    {"read-file",                   not_available},
    {"redraw-display",              not_available},
    {"remove-mark",                 not_available},
    {"rename-screen",               not_available},
    {"replace-string",              not_available},
    {"resize-window",               not_available},
    {"restore-window",              not_available},
    {"reverse-incremental-search",  not_available},
    {"run",                         not_available},  // same command as execute-procedure
    {"save-file",                   not_available},
    {"save-window",                 not_available},
    {"scroll-next-down",            not_available},
    {"scroll-next-up",              not_available},
    {"search-forward",              not_available},
    {"search-reverse",              not_available},
    {"select-buffer",               not_available},
    {"set",                         not_available},
    {"set-encryption-key",          not_available},
    {"set-mark",                    not_available},
    {"shell-command",               not_available},
    {"show-files",                  not_available},
    {"shrink-window",               not_available},
    {"source",                      not_available},  // same command as execute-file
    {"split-current-window",        not_available},
    {"store-procedure",             not_available},
    {"tag-word",                    not_available},
    {"transpose-characters",        not_available},
    {"trim-region",                 not_available},
    {"unbind-key",                  not_available},
    {"undent-region",               not_available},
    {"undo",                        not_available},
    {"universal-argument",          universal_argument},
    {"unmark-buffer",               unmark_buffer},
    {"update-screen",               not_available},
    {"view-file",                   not_available},
    {"widen-from-region",           not_available},
    {"wrap-word",                   not_available},
    {"write-file",                  not_available},
    {"write-message",               not_available},  // same command as print
    {"yank",                        yank},
    {"yank-pop",                    yank_pop},
};

constexpr int kCommandCount = static_cast<int>(std::size(kCommandNames));

namespace {

// Byte-order comparison usable at compile time (strcmp is not constexpr).
constexpr int compare_names(const char* a, const char* b) {
    for (;; ++a, ++b) {
        auto ca = static_cast<unsigned char>(*a);
        auto cb = static_cast<unsigned char>(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

constexpr bool names_strictly_sorted() {
    for (int i = 1; i < kCommandCount; ++i)
        if (compare_names(kCommandNames[i - 1].name, kCommandNames[i].name) >= 0) return false;
    return true;
}

constexpr CommandFn function_named(const char* name) {
    for (const CommandName& c : kCommandNames)
        if (compare_names(c.name, name) == 0) return c.fn;
    return nullptr;
}

// Names longer than this are compared only as far as this.
constexpr size_t kNameCompareLimit = 128;

}  // namespace

static_assert(kCommandCount == 173, "the command-name table has 173 names");
static_assert(names_strictly_sorted(), "find_command needs the names sorted in byte order");
static_assert(function_named("run") == function_named("execute-procedure"));
static_assert(function_named("source") == function_named("execute-file"));
static_assert(function_named("write-message") == function_named("print"));

CommandFn find_command(const char* name) {
    int low = 0;
    int high = kCommandCount - 1;
    while (low <= high) {
        int mid = low + (high - low) / 2;
        int cmp = std::strncmp(name, kCommandNames[mid].name, kNameCompareLimit);
        if (cmp == 0) return kCommandNames[mid].fn;
        if (cmp > 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return nullptr;
}

const char* command_name_of(CommandFn fn) {
    if (fn == nullptr) return nullptr;
    for (const CommandName& c : kCommandNames)
        if (c.fn == fn) return c.name;
    return nullptr;
}

int not_available(bool, int) {
    if (term().beep) term().beep();
    write_message("[Not available]");
    return FALSE;
}
