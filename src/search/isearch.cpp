#include "search/isearch.h"

#include <cstring>

#include "core/bindings.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "edit/editing.h"
#include "edit/motion.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "search/pattern.h"
#include "search/search_commands.h"
#include "text/case_table.h"
#include "text/utf8.h"
#include "window/window.h"

namespace {

constexpr int kKeyLogSize = 255;      // keys one search remembers
constexpr int kCharMax = 4;           // bytes of one UTF-8 character
constexpr int kReusedEchoLimit = 64;  // a reused pattern is echoed up to this column
constexpr char kPrompt[] = "ISearch: ";

// One incremental search, from its command until it ends.
struct ISearch {
    char saved_pattern[sizeof(SearchState::pattern)] = {};  // the pattern when the search began
    Line* start_line = nullptr;                // the point when it began
    int16_t start_offset = 0;
    // The point before the command ran: a backward search starts one
    // character before it, and an abort goes back here.
    Line* origin_line = nullptr;
    int16_t origin_offset = 0;
    Direction start_direction;
    Direction direction;
    // The keys of this search, ended by a 0 entry: a delete takes back the
    // last key by starting again and replaying the others. The continuation
    // keys of a multi-byte character are joined to its first key, so that a
    // delete takes the whole character back; the character begun as the log
    // fills has room to end.
    KeyCode log[kKeyLogSize + kCharMax + 1] = {};
    bool joined[kKeyLogSize + kCharMax + 1] = {};
    int logged = 0;
    int replay = -1;       // the next entry to replay; -1 while keys come from the keyboard
    int typed = 0;         // characters of the string typed since the search (re)started
    int echo_column = 0;   // where the next echoed character goes
    bool found = true;     // the last step found the string
    bool log_full = false; // the search ended because the log was full

    explicit ISearch(Direction d) : start_direction(d), direction(d) {}
};

// The search lives in the pattern itself; nothing else holds the string.
char* pattern() { return ed->search.pattern; }

CommandFn bound_command(KeyCode k) {
    const KeyBinding* kb = find_binding(k);
    return (kb != nullptr && kb->kind == BindKind::command) ? kb->command : nullptr;
}

bool searches_forward(CommandFn fn) {
    return fn == incremental_search || fn == search_forward || fn == hunt_forward;
}

bool searches_backward(CommandFn fn) {
    return fn == reverse_incremental_search || fn == search_reverse || fn == hunt_backward;
}

void set_point(Line* lp, int offset) {
    Window* wp = curwp();
    wp->pos.dot_line = lp;
    wp->pos.dot_offset = static_cast<int16_t>(offset);
    wp->flags |= Hint::move;
}

// Stands in the terminal's get_key slot while a key is given back to the
// command loop: that key once, and the real operation back in its place.
int give_back_key() {
    SearchState& s = ed->search;
    term().get_key = s.real_get_key;
    s.real_get_key = nullptr;
    int k = s.isearch_pushed_key;
    s.isearch_pushed_key = -1;
    return k;
}

// The key that ended the search becomes the command loop's next key.
void push_back_key(KeyCode k) {
    // A keyboard macro that plays or records is read above the terminal: a
    // key given back through the terminal would come only after the macro's
    // remaining keys, or be recorded a second time. The prompt layer's own
    // pushed-back key comes first and is not recorded again.
    if (ed->core.macro.mode != MacroMode::stopped) {
        ed->input.pushed_back_key = k;
        ed->input.has_pushed_back = true;
        return;
    }
    SearchState& s = ed->search;
    if (term().get_key != give_back_key) s.real_get_key = term().get_key;
    s.isearch_pushed_key = k;
    term().get_key = give_back_key;
}

// The next key of the search: a logged one while replaying, else one from
// the keyboard, logged. A prefix key and the key after it are one key, with
// its letter in upper case; the terminator is not logged. A quoted key is
// taken as it comes (and logged, so that a replay quotes it again).
KeyCode isearch_key(ISearch& s, bool quoted) {
    if (s.replay >= 0) {
        KeyCode k = s.log[s.replay];
        if (k != 0) {
            ++s.replay;
            return k;
        }
        s.replay = -1;
    }
    if (ed->display.posflag) mark_mode_lines();
    update(false);
    if (s.logged >= kKeyLogSize) {
        write_message("? command too long");
        s.log_full = true;
        return ed->search.isterm;
    }
    KeyCode k = read_key();
    if (!quoted) {
        if (k == ed->search.isterm) return k;
        CommandFn fn = bound_command(k);
        KeyCode flag = fn == meta_prefix ? Key::meta : fn == ctlx_prefix ? Key::ctlx : 0;
        if (flag != 0) {
            KeyCode next = read_key();
            k = (next & ~0xFF) | to_upper(next & 0xFF) | flag;
        }
    }
    s.joined[s.logged] = false;
    s.log[s.logged++] = k;
    s.log[s.logged] = 0;
    return k;
}

// The bytes of the character that key k begins: in UTF-8 mode a lead byte
// takes its continuation keys with it, from the log while replaying, else
// from the keyboard, where they are logged joined to it. Their number; when
// they are not one valid character, the caller takes them byte by byte.
int char_bytes(ISearch& s, KeyCode k, char* out) {
    if (!utf8_mode() || (k & ~0xFF) != 0 || utf8_lead_length(k) == 0) {
        out[0] = static_cast<char>(key_to_char(k));
        return 1;
    }
    if (s.replay >= 0) {
        int n = 0;
        out[n++] = static_cast<char>(k);
        while (n < kCharMax && s.log[s.replay] != 0 && s.joined[s.replay])
            out[n++] = static_cast<char>(s.log[s.replay++]);
        return n;
    }
    int n = read_char_bytes(k, out);
    int32_t code = 0;
    bool whole = utf8_decode(out, n, &code) == n;
    for (int i = 1; i < n; ++i) {
        s.joined[s.logged] = whole;
        s.log[s.logged++] = static_cast<unsigned char>(out[i]);
    }
    s.log[s.logged] = 0;
    return n;
}

void show_prompt(ISearch& s) {
    s.echo_column = ed->input.from_command_line ? 0 : mlprompt(kPrompt, pattern(), ed->search.isterm);
}

// Starting, and starting again for a replay: the point, the direction and
// the pattern as they were when the search began.
void start_over(ISearch& s) {
    set_point(s.start_line, s.start_offset);
    s.direction = s.start_direction;
    std::memcpy(pattern(), s.saved_pattern, sizeof s.saved_pattern);
    build_skip_tables();
    show_prompt(s);
    s.typed = 0;
    s.found = true;
}

// One character echoed after the prompt. Past the right edge only the
// column moves on.
void echo_search_char(ISearch& s, int c) {
    if (s.echo_column < term().cols) {
        move_cursor(term().last_row, s.echo_column);
        s.echo_column += echochar(c);
    } else {
        char form[kEchoFormSize];
        s.echo_column += echo_form(c, form);
    }
}

// A multi-byte character echoed whole.
void echo_search_text(ISearch& s, const char* bytes, int n) {
    if (n == 1) {
        echo_search_char(s, static_cast<unsigned char>(bytes[0]));
        return;
    }
    char form[kCharFormSize];
    int columns = 0;
    int length = char_form(bytes, n, form, &columns);
    if (s.echo_column < term().cols) {
        move_cursor(term().last_row, s.echo_column);
        message_form(form, length, columns);
        term().flush();
    }
    s.echo_column += columns;
}

// Looks for the pattern from (lp, offset): forward the point goes after the
// match, backward to its start. When nothing is found the terminal beeps
// and the point stays where it was.
bool search_from(Direction d, Line* lp, int offset) {
    Window* wp = curwp();
    Line* here_line = wp->pos.dot_line;
    int16_t here_offset = wp->pos.dot_offset;
    wp->pos.dot_line = lp;
    wp->pos.dot_offset = static_cast<int16_t>(offset);
    build_skip_tables();
    if (scan_for_match(plain_pattern(d), d, d == Direction::forward, 1) == TRUE) return true;
    wp->pos.dot_line = here_line;
    wp->pos.dot_offset = here_offset;
    term().beep();
    return false;
}

bool isearch_again(const ISearch& s) {
    const Window* wp = curwp();
    return search_from(s.direction, wp->pos.dot_line, wp->pos.dot_offset);
}

// After a character of added bytes was added to a string that was found:
// whether the longer string is found too. The point is at the end of the
// shorter string's match when searching forward, at its start when
// searching backward. A match has the string's length in bytes.
bool isearch_extend(const ISearch& s, int added) {
    const Window* wp = curwp();
    Line* lp = wp->pos.dot_line;
    int offset = wp->pos.dot_offset;
    const int shorter = s.typed - added;
    const char* text = pattern();
    if (s.direction == Direction::forward) {
        if (text_matches_at(&lp, &offset, text + shorter, added)) {
            set_point(lp, offset);  // the match grows by one character
            return true;
        }
        // The longer string may begin inside the shorter one's match, so
        // the search goes on from that match's start.
        lp = wp->pos.dot_line;
        offset = wp->pos.dot_offset;
        for (int i = 0; i < shorter; ++i) step_char(&lp, &offset, Direction::backward);
        return search_from(Direction::forward, lp, offset);
    }
    Line* at_line = lp;
    int at_offset = offset;
    if (text_matches_at(&at_line, &at_offset, text, s.typed)) return true;
    // Backward, the nearest candidate may start inside the match and end
    // past it: the search goes back from the match's end.
    for (int i = 0; i < shorter; ++i) step_char(&lp, &offset, Direction::forward);
    return search_from(Direction::backward, lp, offset);
}

// Adds one character, its n bytes, to the string and looks for the longer
// string. False when the string would grow too long; the pattern is then
// the one the search began with.
bool add_char(ISearch& s, const char* bytes, int n) {
    if (n == 1 && bytes[0] == '\0') {
        term().beep();  // the pattern is NUL-terminated: it cannot hold one
        return true;
    }
    if (s.typed + n > kPatternMax) {
        write_message("? Search string too long");
        std::memcpy(pattern(), s.saved_pattern, sizeof s.saved_pattern);
        build_skip_tables();
        return false;
    }
    std::memcpy(pattern() + s.typed, bytes, static_cast<size_t>(n));
    s.typed += n;
    pattern()[s.typed] = '\0';
    echo_search_text(s, bytes, n);
    // A string that was not found cannot be found longer: only the bell.
    if (!s.found) {
        term().beep();
        return true;
    }
    s.found = isearch_extend(s, n);
    return true;
}

// Adds what key k types: one character, or (in UTF-8 mode) the bytes of a
// multi-byte one, each byte on its own when they are not one valid character.
bool add_key(ISearch& s, KeyCode k) {
    char bytes[kCharMax];
    int n = char_bytes(s, k, bytes);
    int32_t code = 0;
    if (n == 1 || utf8_decode(bytes, n, &code) == n) return add_char(s, bytes, n);
    for (int i = 0; i < n; ++i)
        if (!add_char(s, bytes + i, 1)) return false;
    return true;
}

// A search key: the direction becomes d and the pattern is looked for once
// more. Before anything is typed, the pattern the search began with is the
// string.
void search_again(ISearch& s, Direction d) {
    s.direction = d;
    if (s.typed == 0) {
        s.typed = static_cast<int>(std::strlen(pattern()));
        s.echo_column = echo_text_at(pattern(), s.echo_column, kReusedEchoLimit);
    }
    if (pattern()[0] == '\0') {
        term().beep();  // no string to look for; what is typed next starts one
        return;
    }
    s.found = isearch_again(s);
}

// The log ends with a quote key that quotes the key after it (not one
// quoted itself).
bool log_ends_with_quote(const ISearch& s) {
    bool quoting = false;
    for (int i = 0; i < s.logged; ++i) quoting = !quoting && s.log[i] == ed->input.quote_key;
    return quoting;
}

// The delete key: the key before it is taken back by starting again and
// replaying the rest of the log. False when the delete is the only key.
bool take_back(ISearch& s) {
    if (s.logged <= 1) return false;
    --s.logged;  // the delete
    // The key before it, with the keys joined to it.
    while (s.logged > 0 && s.joined[s.logged - 1]) --s.logged;
    --s.logged;
    if (log_ends_with_quote(s)) --s.logged;
    s.log[s.logged] = 0;
    start_over(s);
    s.replay = 0;
    return true;
}

// The search loop: TRUE when it ends at a match (or wherever it stands),
// FALSE when it was aborted or the string grew too long.
int run_search(ISearch& s) {
    SearchState& ss = ed->search;
    const InputState& in = ed->input;
    for (;;) {
        KeyCode k = isearch_key(s, false);
        int c = key_to_char(k);
        if (k == ss.isterm) break;
        if (k == in.abort_key) {
            set_point(s.origin_line, s.origin_offset);
            update(false);
            build_skip_tables();  // the pattern stays as typed
            return FALSE;
        }
        if (k == in.quote_key) {
            k = isearch_key(s, true);
            if (s.log_full) break;
            if (!add_key(s, k)) return FALSE;
            continue;
        }
        if ((k >= 1 && k <= 0xFF) || c == '\t' || c == '\r') {
            if (!add_key(s, k)) return FALSE;
            continue;
        }
        CommandFn fn = bound_command(k);
        if (searches_forward(fn)) {
            search_again(s, Direction::forward);
        } else if (searches_backward(fn)) {
            search_again(s, Direction::backward);
        } else if (fn == delete_previous_character) {
            if (!take_back(s)) break;
        } else {
            push_back_key(k);
            break;
        }
    }
    build_skip_tables();
    return TRUE;
}

int isearch(Direction d) {
    ISearch s(d);
    const Window* wp = curwp();
    s.origin_line = wp->pos.dot_line;
    s.origin_offset = wp->pos.dot_offset;
    // Backward, a match that ends just before the point is found.
    if (d == Direction::backward) (void)backward_character(false, 1);  // at the start it stays
    std::memcpy(s.saved_pattern, pattern(), sizeof s.saved_pattern);
    s.start_line = wp->pos.dot_line;
    s.start_offset = wp->pos.dot_offset;
    clear_pattern();
    show_prompt(s);

    if (run_search(s) == FALSE) {
        write_message("[search failed]");
        return FALSE;
    }
    // A search ended by a full log keeps its message, which says why.
    if (!s.log_full) erase_message_line();
    return TRUE;
}

}  // namespace

int incremental_search(bool, int) { return isearch(Direction::forward); }

int reverse_incremental_search(bool, int) { return isearch(Direction::backward); }
