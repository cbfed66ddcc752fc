/*
 * Turns a command's name into the function that carries it out, and a function back into a name.
 * Both directions read one constant table, so a line there is what makes a command reachable by
 * name; nothing is registered at run time. Name to function is a binary search that relies on the
 * table's order, while function to name is a scan from the front, so the earliest of several names
 * for one function wins. The helper functions in the unnamed namespace serve the static_asserts,
 * which stop the build when an entry is misplaced, duplicated or miscounted.
 */
#include "core/command_table.h"

#include <cstring>
#include <iterator>

#include "core/binding_commands.h"
#include "core/bindings.h"
#include "core/command_loop.h"
#include "core/editor.h"
#include "core/help.h"
#include "display/message_line.h"
#include "display/update.h"
#include "file/file_commands.h"
#include "file/shell.h"
#include "input/key_input.h"
#include "text/buffer_commands.h"
#include "text/kill_ring_commands.h"
#include "window/window.h"
#include "window/mouse_commands.h"
#include "window/screen_commands.h"
#include "window/window_commands.h"
#include "edit/abbrev_commands.h"
#include "edit/cmode.h"
#include "edit/editing.h"
#include "edit/modes.h"
#include "edit/motion.h"
#include "edit/paragraphs.h"
#include "edit/region.h"
#include "edit/tabs.h"
#include "edit/undo_commands.h"
#include "edit/words.h"
#include "macro/command_line.h"
#include "macro/macro_buffer_commands.h"
#include "macro/macro_buffers.h"
#include "macro/functions.h"
#include "macro/variable_commands.h"
#include "file/cipher.h"
#include "search/isearch.h"
#include "search/replace.h"
#include "tags/tags.h"
#include "search/search_commands.h"
#include "term/keymap_commands.h"
#include "text/buffer.h"
#include "text/kill_ring.h"


// Sorted by name in byte order, one command per line. Synonyms must point
// at the same function as the name they stand for (checked below).
constexpr CommandName kCommandNames[] = {
    {"abort-command",               abort_command},
    {"add-abbrev",                  add_abbrev},
    {"add-global-mode",             add_global_mode},
    {"add-keymap",                  add_keymap},
    {"add-mode",                    add_mode},
    {"append-file",                 append_file},
    {"apropos",                     apro},
    {"back-from-tag-word",          back_from_tag_word},
    {"backward-character",          backward_character},
    {"begin-macro",                 begin_macro},
    {"beginning-of-file",           beginning_of_file},
    {"beginning-of-line",           beginning_of_line},
    {"bind-to-key",                 bind_to_key},
    {"buffer-position",             buffer_position},
    {"case-region-lower",           case_region_lower},
    {"case-region-upper",           case_region_upper},
    {"case-word-capitalize",        case_word_capitalize},
    {"case-word-lower",             case_word_lower},
    {"case-word-upper",             case_word_upper},
    {"change-file-name",            filename},
    {"change-screen-column",        change_screen_column},
    {"change-screen-row",           change_screen_row},
    {"change-screen-size",          change_screen_size},
    {"change-screen-width",         change_screen_width},
    {"clear-and-redraw",            clear_and_redraw},
    {"clear-message-line",          clear_message_line},
    {"copy-region",                 copy_region},
    {"count-words",                 count_words},
    {"ctlx-prefix",                 ctlx_prefix},
    {"cycle-ring",                  cycle_ring},
    {"cycle-screens",               cycle_screens},
    {"define-abbrevs",              define_abbrevs},
    {"delete-abbrev",               delete_abbrev},
    {"delete-blank-lines",          delete_blank_lines},
    {"delete-buffer",               delete_buffer},
    {"delete-global-mode",          delete_global_mode},
    {"delete-kill-ring",            delete_kill_ring},
    {"delete-mode",                 delete_mode},
    {"delete-next-character",       delete_next_character},
    {"delete-next-word",            delete_next_word},
    {"delete-other-windows",        delete_other_windows},
    {"delete-previous-character",   delete_previous_character},
    {"delete-previous-word",        delete_previous_word},
    {"delete-screen",               delete_screen},
    {"delete-undos",                delete_undos},
    {"delete-window",               delete_window},
    {"describe-abbrevs",            describe_abbrevs},
    {"describe-bindings",           describe_bindings},
    {"describe-functions",          describe_functions},
    {"describe-key",                describe_key},
    {"describe-variables",          describe_variables},
    {"detab-region",                detab_region},
    {"display",                     display},
    {"end-macro",                   end_macro},
    {"end-of-file",                 end_of_file},
    {"end-of-line",                 end_of_line},
    {"end-of-word",                 end_of_word},
    {"entab-region",                entab_region},
    {"exchange-point-and-mark",     exchange_point_and_mark},
    {"execute-buffer",              execute_buffer},
    {"execute-command-line",        execute_command_line},
    {"execute-file",                execute_file},
    {"execute-macro",               execute_macro},
    {"execute-named-command",       execute_named_command},
    {"execute-procedure",           execute_procedure},
    {"execute-program",             execute_program},
    {"exit-vodix",                  exit_vodix},
    {"fill-paragraph",              fill_paragraph},
    {"filter-buffer",               filter},
    {"find-file",                   find_file},
    {"find-screen",                 find_screen},
    {"forward-character",           forward_character},
    {"global",                      global},
    {"goto-line",                   goto_line},
    {"goto-mark",                   goto_mark},
    {"goto-matching-fence",         goto_matching_fence},
    {"grow-window",                 grow_window},
    {"handle-tab",                  handle_tab},
    {"help",                        help},
    {"hunt-backward",               hunt_backward},
    {"hunt-forward",                hunt_forward},
    {"i-shell",                     i_shell},
    {"incremental-search",          incremental_search},
    {"indent-region",               indent_region},
    {"insert-abbrevs",              insert_abbrevs},
    {"insert-file",                 insert_file},
    {"insert-space",                insert_space},
    {"insert-string",               istring},
    {"kill-abbrevs",                kill_abbrevs},
    {"kill-paragraph",              kill_paragraph},
    {"kill-region",                 kill_region},
    {"kill-to-end-of-line",         kill_to_end_of_line},
    {"list-buffers",                list_buffers},
    {"list-keymappings",            list_keymappings},
    {"list-screens",                list_screens},
    {"list-undos",                  list_undos},
    {"local",                       local},
    {"macro-to-key",                macro_to_key},
    {"meta-prefix",                 meta_prefix},
    {"mouse-move",                  mouse_move},
    {"mouse-move-down",             mouse_move_down},
    {"mouse-move-up",               mouse_move_up},
    {"mouse-region-down",           mouse_region_down},
    {"mouse-region-up",             mouse_region_up},
    {"mouse-resize-screen",         mouse_resize_screen},
    {"move-window-down",            move_window_down},
    {"move-window-up",              move_window_up},
    {"name-buffer",                 name_buffer},
    {"narrow-to-region",            narrow_to_region},
    {"newline",                     newline},
    {"newline-and-indent",          newline_and_indent},
    {"next-buffer",                 next_buffer},
    {"next-line",                   next_line},
    {"next-page",                   next_page},
    {"next-paragraph",              next_paragraph},
    {"next-window",                 next_window},
    {"next-word",                   next_word},
    {"nop",                         nop},
    {"open-line",                   open_line},
    {"overwrite-string",            ovstring},
    {"pipe-command",                pipecmd},
    {"pop-buffer",                  pop_buffer},
    {"previous-line",               previous_line},
    {"previous-page",               previous_page},
    {"previous-paragraph",          previous_paragraph},
    {"previous-window",             previous_window},
    {"previous-word",               previous_word},
    {"print",                       writemsg},
    {"query-replace-string",        query_replace_string},
    {"quick-exit",                  quick_exit},
    {"quote-character",             quote},
    {"re-tag-word",                 re_tag_word},
    {"read-file",                   read_file},
    {"redraw-display",              redraw_display},
    {"remove-mark",                 remove_mark},
    {"rename-screen",               rename_screen},
    {"replace-string",              replace_string},
    {"resize-window",               resize_window},
    {"restore-window",              restore_window},
    {"reverse-incremental-search",  reverse_incremental_search},
    {"run",                         execute_procedure},  // same command as execute-procedure
    {"save-file",                   save_file},
    {"save-window",                 save_window},
    {"scroll-next-down",            scroll_next_down},
    {"scroll-next-up",              scroll_next_up},
    {"search-forward",              search_forward},
    {"search-reverse",              search_reverse},
    {"select-buffer",               select_buffer},
    {"set",                         set},
    {"set-encryption-key",          setekey},
    {"set-mark",                    set_mark},
    {"shell-command",               spawn},
    {"show-files",                  showfiles},
    {"shrink-window",               shrink_window},
    {"source",                      execute_file},  // same command as execute-file
    {"split-current-window",        split_current_window},
    {"store-procedure",             store_procedure},
    {"tag-word",                    tag_word},
    {"transpose-characters",        transpose_characters},
    {"trim-region",                 trim_region},
    {"unbind-key",                  unbind_key},
    {"undent-region",               undent_region},
    {"undo",                        undo},
    {"universal-argument",          universal_argument},
    {"unmark-buffer",               unmark_buffer},
    {"update-screen",               update_screen},
    {"view-file",                   view_file},
    {"widen-from-region",           widen_from_region},
    {"wrap-word",                   wrap_word},
    {"write-file",                  write_file},
    {"write-message",               writemsg},  // same command as print
    {"yank",                        yank},
    {"yank-pop",                    yank_pop},
};

// Taken from the array itself, so it follows the table when a line is added. The extern
// declarations in the header give this constant and the table external linkage; a namespace-scope
// constexpr without them would be private to this file and users elsewhere would not link.
constexpr int kCommandCount = static_cast<int>(std::size(kCommandNames));

namespace {

// Byte-order comparison usable at compile time (strcmp is not constexpr).
constexpr int compare_names(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // Plain char may be signed, which would put bytes above 0x7F before the ASCII letters. The
        // cast gives the order strncmp uses, so the order checked at build time is the order
        // find_command searches by.
        auto ca = static_cast<unsigned char>(*a);
        auto cb = static_cast<unsigned char>(*b);
        // This also settles the case where one name is the start of another: "mouse-move" ends
        // with 0 where "mouse-move-down" has '-', so the shorter name sorts first.
        if (ca != cb) return ca < cb ? -1 : 1;
        // Reached only with equal bytes, so a 0 here means both names ended together. Without this
        // test the loop would run on past the terminators.
        if (ca == 0) return 0;
    }
}

// Compares neighbours only, which is enough because the order is transitive. Equal neighbours are
// refused as well as reversed ones: with a duplicate name, the entry a binary search returned
// would depend on where its probes happened to fall.
constexpr bool names_strictly_sorted() {
    // Starts at 1 because each pass looks back at entry i - 1.
    for (int i = 1; i < kCommandCount; ++i)
        if (compare_names(kCommandNames[i - 1].name, kCommandNames[i].name) >= 0) return false;
    return true;
}

// Build-time lookup for the synonym checks. It scans the table in turn, so it does not depend on
// the sorting that is being checked alongside it.
constexpr CommandFn function_named(const char* name) {
    for (const CommandName& c : kCommandNames)
        if (compare_names(c.name, name) == 0) return c.fn;
    // An unknown name gives nullptr, so misspelling one side of a synonym check makes it differ
    // from the real function on the other side and the build fails.
    return nullptr;
}

// Names longer than this are compared only as far as this.
constexpr size_t kNameCompareLimit = 128;

}  // namespace

// Adding or removing a command means changing this number and its message too; a line dropped by
// accident is caught here.
static_assert(kCommandCount == 173, "the command-name table has 173 names");
// Byte order is not always the order a reader expects: '-' comes before the letters, so
// "re-tag-word" belongs ahead of "read-file". An entry out of place would otherwise show up only
// as a command that the search sometimes fails to find.
static_assert(names_strictly_sorted(), "find_command needs the names sorted in byte order");
// These three checks keep each synonym tied to its main name: giving one of the pair a new
// function without the other fails to compile.
static_assert(function_named("run") == function_named("execute-procedure"));
static_assert(function_named("source") == function_named("execute-file"));
static_assert(function_named("write-message") == function_named("print"));

// Binary search over the whole table, at most eight probes for 173 names. For "undo" the probes
// are entries 86 (insert-space), 129 (quick-exit), 151 (shell-command) and 162, the match. The
// name must be a terminated string, not null, and must match exactly, including case;
// abbreviations are not accepted.
CommandFn find_command(const char* name) {
    int low = 0;
    int high = kCommandCount - 1;
    while (low <= high) {
        // Rounds down, so mid stays within low..high. Both branches below then step past mid,
        // which shrinks the range on every pass and guarantees that the loop ends.
        int mid = low + (high - low) / 2;
        // Every table name is far shorter than the limit, so its terminator takes part in the
        // comparison and a mere prefix never matches: "undo-all" compares greater than "undo". The
        // limit only bounds how much of an overlong argument is read.
        int cmp = std::strncmp(name, kCommandNames[mid].name, kNameCompareLimit);
        if (cmp == 0) return kCommandNames[mid].fn;
        if (cmp > 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    // The range ran out. An empty name ends here too: it sorts before every entry, so high falls
    // to -1. Callers have to test for nullptr before calling the result.
    return nullptr;
}

// The table is not ordered by function, so this is a linear scan. Table order decides between
// synonyms: execute_procedure gives "execute-procedure" rather than "run", and writemsg gives
// "print" rather than "write-message". Moving or renaming entries can therefore change the name
// reported for a function. The result points into the constant table; it stays valid for the whole
// run and must not be freed.
const char* command_name_of(CommandFn fn) {
    if (fn == nullptr) return nullptr;
    for (const CommandName& c : kCommandNames)
        if (c.fn == fn) return c.name;
    // A real command can end up here: suspend_editor can be bound to a key but has no line in the
    // table. Code that prints the result must allow for nullptr.
    return nullptr;
}
