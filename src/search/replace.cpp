#include "search/replace.h"

#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "search/pattern.h"
#include "search/search_commands.h"
#include "term/lost.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_replace.h"
#include "window/window.h"

namespace {

constexpr const char* kHelp = "(Y)es, (N)o, (!)Do rest, (U)ndo last, (^G)Abort, (.)Abort back, (?)Help: ";
// The question shows the match up to this column, the replacement up to the next.
constexpr int kMatchLimitColumn = 64;
constexpr int kReplacementLimitColumn = 120;

void free_list(PatternElement*& list) {
    if (list == nullptr) return;
    for (PatternElement* e = list; e->kind != Element::end; ++e)
        if (e->kind == Element::literal_run) release(e->value.text);
    release(list);
    list = nullptr;
}

void free_compiled_replacement() {
    free_list(ed->search.compiled_replacement);
    ed->search.replacement_magic = false;
}

void forget_old_text() { free_text(ed->search.saved_old_text); }


// Inserts length bytes at the point, a byte 13 as a line break. A NUL byte
// is text too (a match can hold one), so the text goes in as the strings
// between its NUL bytes; text[length] is a NUL, as every matched text and
// replacement has.
int insert_bytes(const char* text, int length) {
    const char* end = text + length;
    for (const char* p = text; p < end;) {
        int s = line_insert_string(p);
        if (s != TRUE) return s;
        p += std::strlen(p);
        if (p == end) break;
        s = linsert(1, 0);
        if (s != TRUE) return s;
        ++p;
    }
    return TRUE;
}

int delete_match(int length) {
    int s = line_delete(length, false);
    if (s != TRUE) write_message("%%ERROR while deleting");
    return s;
}

// Inserts the compiled replacement element by element, up to the first
// failure; the characters put in go into *inserted.
int insert_compiled(int* inserted) {
    for (const PatternElement* e = ed->search.compiled_replacement; e->kind != Element::end; ++e) {
        int s;
        if (e->kind == Element::literal_run) {
            s = line_insert_string(e->value.text);
            if (s == TRUE) *inserted += static_cast<int>(std::strlen(e->value.text));
        } else {
            // A group the match did not reach has no text: nothing goes in.
            const MatchedText& m = group_text(e->kind == Element::match_text ? 0 : e->value.c);
            s = m.text != nullptr ? insert_bytes(m.text, m.length) : TRUE;
            if (s == TRUE) *inserted += m.length;
        }
        if (s != TRUE) return s;
    }
    return TRUE;
}

// Puts length bytes of text, as it stands, in place of count characters
// at the point.
int replace_with_bytes(int count, const char* text, int length) {
    if (line_replace_chars(count, text, length)) {
        ed->search.inserted_length = length;
        return TRUE;
    }
    int s = delete_match(count);
    if (s != TRUE) return s;
    s = insert_bytes(text, length);
    ed->search.inserted_length = s == TRUE ? length : 0;
    return s;
}

// "Replace '<match>' with '<replacement>'? "
void show_question() {
    if (!ed->display.discmd) return;
    SearchState& s = ed->search;
    write_message("Replace '");
    const MatchedText& match = group_text(0);
    bool cut = false;
    echo_bytes_at(match.text, match.length, ed->display.message_column, kMatchLimitColumn, &cut);
    message_text("' with '");
    int column = ed->display.message_column;
    cut = false;
    if (s.replacement_magic && s.compiled_replacement != nullptr && in_magic_mode()) {
        // What each element puts in, until the text is cut.
        for (const PatternElement* e = s.compiled_replacement; e->kind != Element::end && !cut; ++e) {
            if (e->kind == Element::literal_run) {
                int length = static_cast<int>(std::strlen(e->value.text));
                column = echo_bytes_at(e->value.text, length, column, kReplacementLimitColumn, &cut);
            } else {
                const MatchedText& m = group_text(e->kind == Element::match_text ? 0 : e->value.c);
                column = echo_bytes_at(m.text, m.length, column, kReplacementLimitColumn, &cut);
            }
        }
    } else {
        echo_bytes_at(s.replacement, static_cast<int>(std::strlen(s.replacement)), column, kReplacementLimitColumn,
                      &cut);
    }
    message_text("'? ");
    term().flush();
}

enum class Answer { replace, replace_and_stop, replace_rest, skip, undo, abort, abort_back };

bool is_abort_key(KeyCode key) {
    KeyCode code = key >= 0 && key <= 0xFF ? char_to_key(key) : key;
    return code == ed->input.abort_key;
}

// Asks what to do with the match at the point, until a key answers.
Answer ask(bool can_undo) {
    show_question();
    for (;;) {
        if (ed->display.posflag) mark_mode_lines();
        update(false);
        KeyCode key = read_raw_key();
        erase_message_line();
        switch (key) {
            case 'y': case 'Y': case ' ': return Answer::replace;
            case 'l': case 'L': return Answer::replace_and_stop;
            case '!': return Answer::replace_rest;
            case 'n': case 'N': return Answer::skip;
            case '.': return Answer::abort_back;
            case 'u': case 'U':
                if (can_undo) return Answer::undo;
                term().beep();
                show_question();
                continue;
            case '?': break;
            default:
                if (is_abort_key(key)) return Answer::abort;
                term().beep();
                break;
        }
        write_message(kHelp);
    }
}

// The position after the last replacement and the text it replaced.
bool remember_replacement() {
    SearchState& s = ed->search;
    const Window* wp = curwp();
    s.replace_last_line = wp->pos.dot_line;
    s.replace_last_offset = wp->pos.dot_offset;
    forget_old_text();
    const MatchedText& match = group_text(0);
    auto* copy = static_cast<char*>(allocate(static_cast<size_t>(match.length) + 1));
    if (copy == nullptr) return false;
    if (match.length > 0) std::memcpy(copy, match.text, static_cast<size_t>(match.length));
    copy[match.length] = '\0';
    s.saved_old_text = MatchedText{copy, match.length};
    return true;
}

// Puts the text of the last replacement back, leaving the point at its
// start, so that the occurrence is found and offered again.
int undo_last_replacement() {
    SearchState& s = ed->search;
    Window* wp = curwp();
    wp->pos.dot_line = s.replace_last_line;
    wp->pos.dot_offset = s.replace_last_offset;
    wp->flags |= Hint::move;
    s.replace_last_line = nullptr;
    backward_character(false, s.inserted_length);
    const MatchedText& old = s.saved_old_text;
    int status = replace_with_bytes(s.inserted_length, old.text != nullptr ? old.text : "", old.length);
    if (status != TRUE) return status;
    backward_character(false, old.length);
    return TRUE;
}

// While a replace command runs, its start and last positions are repaired
// by every edit; they and the saved old text go when it ends, however it ends.
struct ReplaceRun {
    ReplaceRun() {
        SearchState& s = ed->search;
        s.replace_start_line = curwp()->pos.dot_line;
        s.replace_start_offset = curwp()->pos.dot_offset;
        s.replace_last_line = nullptr;
    }
    ~ReplaceRun() {
        SearchState& s = ed->search;
        s.replace_start_line = nullptr;
        s.replace_last_line = nullptr;
        forget_old_text();
    }
    ReplaceRun(const ReplaceRun&) = delete;
    ReplaceRun& operator=(const ReplaceRun&) = delete;
};

int replace_matches(bool f, int n, bool query) {
    if (curbp()->modes & Mode::view) return refuse_view();
    if (f && n < 0) return FALSE;
    SearchState& s = ed->search;
    int status = readpattern(query ? "Query replace " : "Replace ", s.pattern, true);
    if (status != TRUE) return status;
    status = readpattern("with ", s.replacement, false);
    if (status == ABORT) return ABORT;
    if (status == FALSE) {
        // A text that did not compile stops the command; no text at all is
        // an empty replacement, and no compiled form may outlive it.
        if (s.replacement[0] != '\0') return FALSE;
        clear_replacement();
    }
    const PatternElement* pattern = search_pattern(Direction::forward);
    if (pattern == nullptr) return FALSE;

    size_t pattern_length = std::strlen(s.pattern);
    // A line break at the end of the pattern also matches the end of the
    // last line, which a deletion cannot take away: the command stops after
    // the match there instead of finding it again and again.
    bool ends_with_break = pattern_length > 0 && s.pattern[pattern_length - 1] == '\r';
    Window* wp = curwp();
    Buffer* bp = curbp();
    ReplaceRun run;
    bool asking = query;
    long matches = 0;
    long substitutions = 0;
    bool on_last_line = false;
    while ((!f || matches < n) && !(ends_with_break && on_last_line)) {
        if (terminal_gone()) return ABORT;
        // Each step of a query replace is a command of its own to undo.
        if (asking) record_undo(UndoKind::CMND, 0, 0);
        status = scan_for_match(pattern, Direction::forward, false, 1);
        if (status == ABORT) return ABORT;
        if (status != TRUE) break;
        ++matches;
        on_last_line = wp->pos.dot_line == bp->header_line->prev;
        int length = s.match_length;

        Answer answer = Answer::replace;
        if (asking) {
            answer = ask(s.replace_last_line != nullptr);
            switch (answer) {
                case Answer::skip:
                    // Searching on from one character further can find a
                    // match that overlaps this one.
                    forward_character(false, 1);
                    continue;
                case Answer::undo:
                    status = undo_last_replacement();
                    if (status != TRUE) return status;
                    --substitutions;
                    // The restored occurrence and the one asked about are
                    // both offered again: neither has been visited yet.
                    matches = matches >= 2 ? matches - 2 : 0;
                    continue;
                case Answer::abort:
                    write_message("Aborted!");
                    return FALSE;
                case Answer::abort_back:
                    wp->pos.dot_line = s.replace_start_line;
                    wp->pos.dot_offset = s.replace_start_offset;
                    wp->flags |= Hint::move;
                    write_message("Aborted!");
                    return FALSE;
                case Answer::replace_rest:
                    asking = false;
                    break;
                default:
                    break;
            }
        }

        bool on_start_line = wp->pos.dot_line == s.replace_start_line;
        status = replace_match(length, s.replacement, s.replacement_magic);
        if (status != TRUE) return status;
        ++substitutions;
        if (on_start_line) s.replace_start_offset = 0;
        if (answer == Answer::replace_and_stop) break;
        if (asking && !remember_replacement()) {
            force_message(kSearchOutOfMemory);
            return ABORT;
        }
        if (!asking && length == 0) {
            // An empty match would be found at the same place for ever.
            write_message("Empty string replaced, stopping.");
            return FALSE;
        }
    }
    write_message("%D substitutions", substitutions);
    return TRUE;
}

}  // namespace

SearchState::ReplacementOwner::~ReplacementOwner() {
    free_list(compiled);
    free_text(old_text);
}

int compile_replacement() {
    SearchState& s = ed->search;
    free_compiled_replacement();
    const char* text = s.replacement;
    if (std::strpbrk(text, "&\\") == nullptr) return TRUE;  // used as it stands

    // Each character makes at most one element besides the pending literal.
    size_t length = std::strlen(text);
    auto* list = static_cast<PatternElement*>(allocate((2 * length + 2) * sizeof(PatternElement)));
    int count = 0;
    char pending[kPatternMax + 2];
    int used = 0;
    bool ok = list != nullptr;
    auto emit_literal = [&]() {
        if (!ok || used == 0) return;
        auto* copy = static_cast<char*>(allocate(static_cast<size_t>(used) + 1));
        if (copy == nullptr) {
            ok = false;
            return;
        }
        std::memcpy(copy, pending, static_cast<size_t>(used));
        copy[used] = '\0';
        list[count] = PatternElement{};
        list[count].kind = Element::literal_run;
        list[count].value.text = copy;
        ++count;
        used = 0;
    };
    auto emit = [&](int16_t kind, int value) {
        list[count] = PatternElement{};
        list[count].kind = kind;
        list[count].value.c = value;
        ++count;
    };
    for (const char* p = text; ok && *p != '\0'; ++p) {
        if (*p == '&') {
            emit_literal();
            if (ok) emit(Element::match_text, 0);
        } else if (*p == '\\' && p[1] >= '1' && p[1] <= '9') {
            emit_literal();
            if (ok) emit(Element::group_text, *++p - '0');
        } else if (*p == '\\' && p[1] != '\0') {
            pending[used++] = *++p;
            emit_literal();
        } else {
            pending[used++] = *p;  // a "\" at the very end stays itself
        }
    }
    emit_literal();
    if (!ok) {
        if (list != nullptr) {
            list[count] = PatternElement{};
            s.compiled_replacement = list;
            free_compiled_replacement();
        }
        force_message(kSearchOutOfMemory);
        return FALSE;
    }
    list[count] = PatternElement{};
    s.compiled_replacement = list;
    s.replacement_magic = true;
    return TRUE;
}

void clear_replacement() {
    free_compiled_replacement();
    forget_old_text();
}

int replace_match(int length, const char* text, bool use_compiled) {
    SearchState& s = ed->search;
    if (!use_compiled || !s.replacement_magic || s.compiled_replacement == nullptr || !in_magic_mode())
        return replace_with_bytes(length, text, static_cast<int>(std::strlen(text)));
    int status = delete_match(length);
    if (status != TRUE) return status;
    int inserted = 0;
    status = insert_compiled(&inserted);
    s.inserted_length = inserted;
    return status;
}

int replace_string(bool f, int n) { return replace_matches(f, n, false); }

int query_replace_string(bool f, int n) { return replace_matches(f, n, true); }
