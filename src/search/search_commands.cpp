#include "search/search_commands.h"

#include <climits>
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "input/reply.h"
#include "search/pattern.h"
#include "search/replace.h"
#include "text/buffer.h"

namespace {

// -n without the overflow of the most negative count.
int negated(int n) { return n == INT_MIN ? INT_MAX : -n; }

// The count of a repeated hunt whose point is at the start of the match it
// found last: one more, so that the match at the point is passed over.
int repeat_count(int n) {
    if (n <= 1) return 2;
    return n == INT_MAX ? n : n + 1;
}

// The pattern is in `reversed` too (build_skip_tables): each way tests the
// text it searches with.
int hunt(int n, Direction d) {
    SearchState& s = ed->search;
    const char* text = d == Direction::forward ? s.pattern : s.reversed;
    if (text[0] == '\0') {
        write_message("No pattern set");
        return FALSE;
    }
    const PatternElement* pattern = search_pattern(d);
    if (pattern == nullptr) return FALSE;  // a MAGIC pattern that does not compile

    // Forward the point goes after the match unless $searchpnt is 1,
    // backward before it unless $searchpnt is 2. Where a search leaves the
    // point where the next one starts, a repeat would find the same match.
    bool after = d == Direction::forward ? s.searchpnt != 1 : s.searchpnt == 2;
    bool lands_at_start = d == Direction::forward ? !after : after;
    if (lands_at_start && (ed->core.last_command_flags & CommandFlag::search)) n = repeat_count(n);

    int status = scan_for_match(pattern, d, after, n);
    if (status == FALSE) write_message("Not found ");
    ed->core.this_command_flags |= CommandFlag::search;
    return status;
}

}  // namespace

int readpattern(const char* prompt, char* pattern, bool is_search) {
    SearchState& s = ed->search;
    // A command line gives the reply as an argument; nothing is shown.
    if (!ed->input.from_command_line) mlprompt(prompt, pattern, s.sterm);
    char text[kPatternMax + 1];
    int status = reply_until("", text, sizeof text, s.sterm);
    if (status == TRUE) {
        // A new pattern: the next search is not a repeat of the last one.
        ed->core.last_command_flags &= ~CommandFlag::search;
        std::memcpy(pattern, text, std::strlen(text) + 1);
        if (is_search) build_skip_tables();
    } else if (status == FALSE && pattern[0] != '\0') {
        status = TRUE;  // the previous text again
    }
    if (status != TRUE) return status;
    if (in_magic_mode()) return is_search ? compile_pattern() : compile_replacement();
    clear_pattern();
    clear_replacement();
    return TRUE;
}

int search_forward(bool f, int n) {
    if (n < 0) return search_reverse(f, negated(n));
    int s = readpattern("Search ", ed->search.pattern, true);
    if (s != TRUE) return s;
    return hunt_forward(f, n);
}

int search_reverse(bool f, int n) {
    if (n < 0) return search_forward(f, negated(n));
    int s = readpattern("Reverse search ", ed->search.pattern, true);
    if (s != TRUE) return s;
    return hunt_backward(f, n);
}

int hunt_forward(bool f, int n) {
    if (n < 0) return hunt_backward(f, negated(n));
    return hunt(n, Direction::forward);
}

int hunt_backward(bool f, int n) {
    if (n < 0) return hunt_forward(f, negated(n));
    return hunt(n, Direction::backward);
}
