// Scanning the current buffer for a pattern: the skip scan of a literal
// text, the backtracking matcher of the elements, and the record of a match
// (marks 10 and 11, the point, the match and group texts).
#include <climits>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/editor.h"
#include "display/message_line.h"
#include "edit/word_chars.h"
#include "search/pattern.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

namespace {

constexpr int kLineBreak = 13;
constexpr int kMemoSlots = kPatternMax + 4;  // more than a compiled list's elements
constexpr int kFailureBits = 10;
constexpr int kFailureSlots = 1 << kFailureBits;

const MatchedText kNoText{const_cast<char*>(""), 0};

int kind_of(const PatternElement& e) { return e.kind & Element::kind_mask; }

// What a closure that failed has shown, with places counted in characters
// from the point in the scan direction: its characters run unbroken from lo
// up to hi, where they stop (to_end: at the end of the text), and arriving
// anywhere from lo to hi it failed, every split up to hi tried. Two such
// runs that overlap stop at the same place.
struct ClosureMemo {
    long long lo;
    long long hi;
    bool to_end;
};
constexpr ClosureMemo kNothingKnown{1, 0, false};

// One scan: its direction, the buffer's ends, the case folding in force,
// the list being matched and what is known about its closures.
struct Matcher {
    bool forward = true;
    Line* header = nullptr;
    Line* first = nullptr;  // the first line; the header in an empty buffer
    bool exact = false;
    // UTF-8 mode: the elements other than a skip literal read whole
    // characters, as character keys (see kStrayKey).
    bool utf8 = false;
    const int* fold = nullptr;  // the byte chars_equal compares
    const int* other = nullptr;  // a letter's other case in a class, else -1
    // Set up for the list's own elements only (see scan_for_match).
    const PatternElement* list = nullptr;
    long long attempt = 0;  // where the current attempt starts, from the point
    ClosureMemo memo[kMemoSlots];
    // Closures known to fail where they arrived, by element and place: a
    // lossy table, so forgetting one only costs the work again. It keeps
    // runs of `?` (each of which doubles the ways to try) from going
    // exponential. Cleared when first used.
    bool failures_ready = false;
    uint64_t failures[kFailureSlots];

    static uint64_t key(size_t slot, long long at) { return (static_cast<uint64_t>(slot) << 48) ^ static_cast<uint64_t>(at); }
    uint64_t& failure_slot(uint64_t k) {
        if (!failures_ready) {
            std::memset(failures, 0, sizeof failures);
            failures_ready = true;
        }
        return failures[(k * 0x9E3779B97F4A7C15ull) >> (64 - kFailureBits)];
    }
    bool failed_before(size_t slot, long long at) { return failure_slot(key(slot, at)) == key(slot, at) + 1; }
    void remember_failed(size_t slot, long long at) { failure_slot(key(slot, at)) = key(slot, at) + 1; }
};

struct MatchEnd {
    Line* line = nullptr;
    int offset = 0;
    long long count = 0;  // characters matched
};

// In UTF-8 mode the case tables fold ASCII only, so a byte from 0x80 up
// stays itself.
void fill_fold(int fold[256], int other[256], bool exact) {
    for (int c = 0; c < 256; ++c) {
        fold[c] = exact ? c : to_upper(c);
        other[c] = !exact && is_letter(c) ? flip_case(c) & 0xFF : -1;
    }
}

// Characters in UTF-8 mode. The key of the character that starts at
// t[off] (off < used), and its length in bytes.
int key_at(const char* t, int used, int off, int* length) {
    auto b = static_cast<unsigned char>(t[off]);
    if (b < 0x80) {
        *length = 1;
        return b;
    }
    int32_t code = 0;
    int n = utf8_decode(t + off, used - off, &code);
    if (n == 0) {
        *length = 1;
        return kStrayKey | b;
    }
    *length = n;
    return code;
}

// The key of the character that ends at t[off - 1] (off > 0), and its length.
int key_before(const char* t, int used, int off, int* length) {
    auto b = static_cast<unsigned char>(t[off - 1]);
    if (b >= 0x80) {
        int start = prev_char_offset(t, used, off);
        int32_t code = 0;
        if (off - start > 1 && utf8_decode(t + start, off - start, &code) == off - start) {
            *length = off - start;
            return code;
        }
        *length = 1;
        return kStrayKey | b;
    }
    *length = 1;
    return b;
}

// What a key compares as: its upper case, ASCII by the case tables and a
// multi-byte letter by code point where the length stays the same; a stray
// byte has no case.
int fold_key(int key, bool exact) {
    if (exact || (key & kStrayKey) != 0) return key;
    return case_fold_code(key);
}

// Reads the character at the position in direction forward (a line end as
// 13) and moves past it, with its length in bytes; -1 at the end of the
// text in that direction.
int read_key(bool forward, Line* header, Line* first, Line*& lp, int& off, int* length) {
    *length = 1;
    if (forward) {
        if (lp == header) return -1;
        if (off < lp->used) {
            int key = key_at(lp->text(), lp->used, off, length);
            off += *length;
            return key;
        }
        lp = lp->next;
        off = 0;
        return kLineBreak;
    }
    if (off > 0) {
        int key = key_before(lp->text(), lp->used, off, length);
        off -= *length;
        return key;
    }
    if (lp == first) return -1;
    lp = lp->prev;
    off = lp->used;
    return kLineBreak;
}

// Compares the len bytes of p, in buffer order, with the text read forward
// from (lp, off), a character at a time; on a match the position after it.
bool keys_match_forward(Line* header, bool exact, const char* p, int len, Line*& lp, int& off) {
    for (int i = 0; i < len;) {
        int n = 0;
        int want = fold_key(key_at(p, len, i, &n), exact);
        i += n;
        int w = 0;
        int got = read_key(true, header, nullptr, lp, off, &w);
        if (got < 0 || fold_key(got, exact) != want) return false;
    }
    return true;
}

// Whether a text holds a multi-byte letter: one whose other case is another
// character of as many bytes, so that with EXACT off a byte-wise comparison
// of the two would fail.
bool holds_wide_letter(const char* p, int len) {
    for (int i = 0; i < len;) {
        int n = 0;
        int key = key_at(p, len, i, &n);
        i += n;
        if (n > 1 && (upper_code(key) != key || lower_code(key) != key)) return true;
    }
    return false;
}

// The folding and the skip table for this scan, made again only when what
// they were made from has changed.
const ScanCache& prepared_scan(bool forward, bool exact, const SkipTable* table);

// Reads the character at the position in the scan direction and moves past
// it; -1 and no move at the end of the text in that direction. The text runs
// from the start of the first line to the header line (the end of the
// buffer); nothing lies before or after it.
int read_char(bool forward, Line* header, Line* first, Line*& lp, int& off) {
    if (forward) {
        if (lp == header) return -1;
        if (off < lp->used) return static_cast<unsigned char>(lp->text()[off++]);
        lp = lp->next;
        off = 0;
        return kLineBreak;
    }
    if (off > 0) return static_cast<unsigned char>(lp->text()[--off]);
    if (lp == first) return -1;
    lp = lp->prev;
    off = lp->used;
    return kLineBreak;
}

int read_char(const Matcher& m, Line*& lp, int& off) { return read_char(m.forward, m.header, m.first, lp, off); }

int read_key(const Matcher& m, Line*& lp, int& off, int* length) {
    return read_key(m.forward, m.header, m.first, lp, off, length);
}

// Moves back over the character just read in the scan direction; its length.
int unread_key(const Matcher& m, Line*& lp, int& off) {
    int length = 1;
    read_key(!m.forward, m.header, m.first, lp, off, &length);
    return length;
}

// Moves back over the character just read in the scan direction.
void unread(const Matcher& m, Line*& lp, int& off) {
    if (m.forward) {
        if (off > 0) {
            --off;
        } else {
            lp = lp->prev;
            off = lp->used;
        }
    } else if (off < lp->used) {
        ++off;
    } else {
        lp = lp->next;
        off = 0;
    }
}

bool in_class(const Matcher& m, const uint8_t* bitmap, int c) {
    auto has = [bitmap](int b) { return (bitmap[b >> 3] >> (b & 7)) & 1; };
    if (has(c)) return true;
    int other = m.other[c];
    return other >= 0 && has(other);
}

// UTF-8 mode: the class block holds the key.
bool wide_class_has(const uint8_t* block, int key) {
    if (key < 0x80 || (key & kStrayKey) != 0) {
        int b = key & 0xFF;
        return (block[b >> 3] >> (b & 7)) & 1;
    }
    int32_t count = 0;
    std::memcpy(&count, block + kClassBitmapBytes, sizeof count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t range[2];
        std::memcpy(range, block + kWideClassHeader + 8 * i, sizeof range);
        if (range[0] <= key && key <= range[1]) return true;
    }
    return false;
}

// With EXACT off a letter is in a class when it or its other case is.
bool in_wide_class(const Matcher& m, const uint8_t* block, int key) {
    if (wide_class_has(block, key)) return true;
    if (m.exact || (key & kStrayKey) != 0) return false;
    int up = upper_code(key);
    int low = lower_code(key);
    return (up != key && wide_class_has(block, up)) || (low != key && wide_class_has(block, low));
}

bool wide_single_matches(const Matcher& m, const PatternElement& e, int key) {
    switch (kind_of(e)) {
        case Element::literal_char: return fold_key(key, m.exact) == fold_key(e.value.c, m.exact);
        case Element::any: return key != kLineBreak;
        case Element::char_class: return in_wide_class(m, e.value.bitmap, key);
        case Element::negated_class: return !in_wide_class(m, e.value.bitmap, key);
        default:
            write_message("%%mceq: what is %d?", kind_of(e));
            return false;
    }
}

// A literal text (in reading order: reversed bytes when backward) read a
// character at a time in the scan direction.
bool wide_text_matches(const Matcher& m, const char* t, Line*& lp, int& off, long long& count) {
    auto len = static_cast<int>(std::strlen(t));
    if (m.forward) {
        if (!keys_match_forward(m.header, m.exact, t, len, lp, off)) return false;
    } else {
        char text[kPatternMax + 3];
        for (int i = 0; i < len; ++i) text[i] = t[len - 1 - i];
        for (int i = len; i > 0;) {
            int n = 0;
            int want = fold_key(key_before(text, len, i, &n), m.exact);
            i -= n;
            int w = 0;
            int got = read_key(m, lp, off, &w);
            if (got < 0 || fold_key(got, m.exact) != want) return false;
        }
    }
    count += len;
    return true;
}

// The folded key of the first character a literal element reads in the
// scan direction.
int wide_first_key(const Matcher& m, const PatternElement& e) {
    if (kind_of(e) == Element::literal_char) return fold_key(e.value.c, m.exact);
    const char* t = e.value.text;
    auto len = static_cast<int>(std::strlen(t));
    int n = 0;
    if (m.forward) return fold_key(key_at(t, len, 0, &n), m.exact);
    // Backward the text is reversed: its first character is the last one
    // in buffer order, at most four bytes.
    char tail[4];
    int k = len < 4 ? len : 4;
    for (int i = 0; i < k; ++i) tail[i] = t[k - 1 - i];
    return fold_key(key_before(tail, k, k, &n), m.exact);
}

bool single_matches(const Matcher& m, const PatternElement& e, int c) {
    switch (kind_of(e)) {
        case Element::literal_char: return m.fold[c] == m.fold[e.value.c & 0xFF];
        case Element::any: return c != kLineBreak;
        case Element::char_class: return in_class(m, e.value.bitmap, c);
        case Element::negated_class: return !in_class(m, e.value.bitmap, c);
        default:
            write_message("%%mceq: what is %d?", kind_of(e));
            return false;
    }
}

bool word_at(const Line* lp, int off) {
    return off < lp->used && is_word_char_at(lp->text(), lp->used, off);
}

bool word_before(const Line* lp, int off) {
    return off > 0 && off <= lp->used &&
           is_word_char_at(lp->text(), lp->used, prev_char_offset(lp->text(), lp->used, off));
}

// Wide: UTF-8 mode, reading whole characters; made as a separate copy so
// that the byte matcher stays as lean as it was.
template <bool Wide>
bool match_here(Matcher& m, const PatternElement* e, Line* lp, int off, long long count, MatchEnd* out);

void remember_failure(ClosureMemo& memo, const ClosureMemo& failed) {
    bool overlaps = memo.lo <= memo.hi && failed.lo <= memo.hi && memo.lo <= failed.hi;
    if (overlaps) {
        if (failed.lo < memo.lo) memo.lo = failed.lo;
    } else {
        memo = failed;
    }
}

// A closure reads as many matching characters as it may, then tries the
// rest of the list after each number of them, the greatest first. What an
// earlier failure showed is not done again: arriving inside its run fails
// at once, and reading that reaches the run's start goes straight to its
// stop, with only the splits before the run left to try. Backtracking that
// walks down a long run so costs each character once, not once per split.
template <bool Wide>
bool match_closure(Matcher& m, const PatternElement* e, Line* lp, int off, long long count, MatchEnd* out) {
    int closure = e->kind & Element::closure_mask;
    bool at_most_one = closure == Element::zero_or_one;
    long long least = closure == Element::one_or_more ? 1 : 0;
    long long at = m.attempt + count;
    auto slot = static_cast<size_t>(e - m.list);
    bool noted = slot < kMemoSlots;
    ClosureMemo* memo = !at_most_one && noted ? &m.memo[slot] : nullptr;
    if (memo != nullptr && memo->lo <= at && at <= memo->hi) return false;
    if (noted && m.failed_before(slot, at)) return false;
    bool known_ahead = memo != nullptr && memo->lo <= memo->hi && memo->lo > at;

    long long taken = 0;  // bytes: in UTF-8 mode a character may have several
    ClosureMemo run{at, at, false};
    long long limit = at_most_one ? 1 : known_ahead ? memo->lo - at : LLONG_MAX;
    if constexpr (Wide) {
        if (at_most_one) limit = LLONG_MAX;
        while (taken < limit) {
            Line* before_line = lp;
            int before_offset = off;
            int length = 1;
            int key = read_key(m, lp, off, &length);
            if (key < 0) {
                run.to_end = true;
                break;
            }
            if (!wide_single_matches(m, *e, key)) {
                lp = before_line;
                off = before_offset;
                break;
            }
            if (taken + length > limit) {
                // Characters that do not meet the known run's start: read on
                // without what it showed.
                known_ahead = false;
                limit = LLONG_MAX;
            }
            taken += length;
            if (at_most_one) break;
        }
    }
    while (!Wide && taken < limit) {
        // Inside a line the bytes are read directly.
        const auto* t = reinterpret_cast<const unsigned char*>(lp->text());
        if (m.forward) {
            while (taken < limit && off < lp->used && single_matches(m, *e, t[off])) {
                ++off;
                ++taken;
            }
        } else {
            while (taken < limit && off > 0 && single_matches(m, *e, t[off - 1])) {
                --off;
                ++taken;
            }
        }
        if (taken == limit) break;
        Line* before_line = lp;
        int before_offset = off;
        int c = read_char(m, lp, off);
        if (c < 0) {
            run.to_end = true;
            break;
        }
        if (!single_matches(m, *e, c)) {
            lp = before_line;
            off = before_offset;
            break;
        }
        ++taken;
    }
    if (known_ahead && taken == limit) {
        // The splits from the run's start (plus the least) up are known to
        // fail: the first left is just before that.
        run.hi = memo->hi;
        run.to_end = memo->to_end;
        if (least == 0) {
            if constexpr (Wide) {
                taken -= unread_key(m, lp, off);
            } else {
                unread(m, lp, off);
                --taken;
            }
        }
    } else {
        run.hi = at + taken;
    }
    // When the rest begins with a literal, a split where the text does not
    // go on with it is passed over without trying the rest.
    const PatternElement& next = e[1];
    int first = -1;
    if ((next.kind & Element::closure_mask) == 0 &&
        (kind_of(next) == Element::literal_char || kind_of(next) == Element::literal_run)) {
        if (Wide)
            first = wide_first_key(m, next);
        else if (kind_of(next) == Element::literal_char)
            first = m.fold[next.value.c & 0xFF];
        else
            first = m.fold[static_cast<unsigned char>(next.value.text[0])];
    }
    while (taken >= least) {
        bool worth_trying = true;
        if (first >= 0) {
            Line* peek_line = lp;
            int peek_offset = off;
            if constexpr (Wide) {
                int length = 1;
                int key = read_key(m, peek_line, peek_offset, &length);
                worth_trying = key >= 0 && fold_key(key, m.exact) == first;
            } else {
                int c = read_char(m, peek_line, peek_offset);
                worth_trying = c >= 0 && m.fold[c] == first;
            }
        }
        if (worth_trying && match_here<Wide>(m, e + 1, lp, off, count + taken, out)) return true;
        if (taken == least) break;
        if constexpr (Wide) {
            taken -= unread_key(m, lp, off);
        } else {
            unread(m, lp, off);
            --taken;
        }
    }
    if (memo != nullptr) remember_failure(*memo, run);
    if (noted) m.remember_failed(slot, at);
    return false;
}

template <bool Wide>
bool match_here(Matcher& m, const PatternElement* e, Line* lp, int off, long long count, MatchEnd* out) {
    SearchState& s = ed->search;
    for (;; ++e) {
        if ((e->kind & Element::closure_mask) != 0) return match_closure<Wide>(m, e, lp, off, count, out);
        switch (kind_of(*e)) {
            case Element::end:
                out->line = lp;
                out->offset = off;
                out->count = count;
                return true;
            case Element::literal_char:
            case Element::any:
            case Element::char_class:
            case Element::negated_class: {
                if constexpr (Wide) {
                    int length = 1;
                    int key = read_key(m, lp, off, &length);
                    if (key < 0 || !wide_single_matches(m, *e, key)) return false;
                    count += length;
                    break;
                }
                int c = read_char(m, lp, off);
                if (c < 0 || !single_matches(m, *e, c)) return false;
                ++count;
                break;
            }
            case Element::literal_run:
            case Element::skip_literal: {
                // Both hold their text in reading order.
                const char* t = kind_of(*e) == Element::literal_run ? e->value.text : e->value.table->text;
                if constexpr (Wide) {
                    if (!wide_text_matches(m, t, lp, off, count)) return false;
                    break;
                }
                for (; *t != '\0'; ++t) {
                    int c = read_char(m, lp, off);
                    if (c < 0 || m.fold[c] != m.fold[static_cast<unsigned char>(*t)]) return false;
                    ++count;
                }
                break;
            }
            case Element::line_start:
                if (off != 0) return false;
                break;
            case Element::line_end:
                if (off != lp->used) return false;
                break;
            case Element::word_start:
                if (!word_at(lp, off) || word_before(lp, off)) return false;
                break;
            case Element::word_end:
                if (word_at(lp, off) || !word_before(lp, off)) return false;
                break;
            case Element::group_start:
            case Element::group_end: {
                int g = e->value.c;
                if (g < 1 || g > kGroupMax) break;
                GroupRecord& r = s.groups[g];
                auto n = static_cast<int>(count);
                if (kind_of(*e) == Element::group_start) {
                    // Forward the start comes first; backward it is met last,
                    // at the group's lower end.
                    r.line = lp;
                    r.offset = off;
                    r.start_count = m.forward ? -n : n;
                } else {
                    r.end_count = m.forward ? n : -n;
                }
                break;
            }
            default:
                write_message("%%mceq: what is %d?", kind_of(*e));
                return false;
        }
    }
}

void prepare_scan_table(ScanTable& st, const SkipTable& table, bool forward, const int* fold) {
    // table.text is in reading order: reversed for a backward scan.
    const auto* t = reinterpret_cast<const unsigned char*>(table.text);
    int len = table.last + 1;
    st.m = len;
    int32_t by_fold[256];
    for (int32_t& s : by_fold) s = len;
    for (int i = 0; i + 1 < len; ++i) by_fold[fold[t[i]]] = len - 1 - i;
    int last_fold = fold[t[len - 1]];
    st.after_mismatch = by_fold[last_fold];
    by_fold[last_fold] = 0;
    for (int c = 0; c < 256; ++c) st.shift[c] = by_fold[fold[c]];
    for (int k = 0; k < len; ++k) st.text[k] = fold[t[forward ? k : len - 1 - k]];

    // The bytes each end of the text stands for; more than two, or a line
    // break anywhere, and the scan takes the skip table.
    auto bytes_of = [&](int folded, uint8_t out[2]) {
        int found = 0;
        for (int c = 0; c < 256; ++c) {
            if (fold[c] != folded) continue;
            if (found == 2) return false;
            out[found++] = static_cast<uint8_t>(c);
        }
        if (found == 1) out[1] = out[0];
        return found > 0;
    };
    st.by_ends = forward;
    for (int k = 0; k < len && st.by_ends; ++k) st.by_ends = st.text[k] != fold[kLineBreak];
    if (st.by_ends) st.by_ends = bytes_of(st.text[0], st.first) && bytes_of(st.text[len - 1], st.last);
}

const ScanCache& prepared_scan(bool forward, bool exact, const SkipTable* table) {
    ScanCache& c = ed->search.scan_cache[forward ? 0 : 1];
    unsigned case_changes = ed->cases.changes;
    bool utf8 = utf8_mode();
    bool fold_holds = c.valid && c.exact == exact && c.utf8 == utf8 && c.case_changes == case_changes;
    if (!fold_holds) {
        c.exact = exact;
        c.utf8 = utf8;
        c.case_changes = case_changes;
        fill_fold(c.fold, c.other, exact);
        c.has_table = false;
        c.valid = true;
    }
    // A table filled since is known by its stamp; one never filled (stamp 0)
    // by its text.
    bool table_holds = table == nullptr ||
                       (c.has_table && (table->stamp != 0 ? c.source == table && c.source_stamp == table->stamp
                                                          : std::strcmp(c.text, table->text) == 0 &&
                                                                static_cast<int>(std::strlen(c.text)) == table->last + 1));
    if (!table_holds) {
        prepare_scan_table(c.table, *table, forward, c.fold);
        std::memcpy(c.text, table->text, sizeof table->text);
        c.source = table;
        c.source_stamp = table->stamp;
        c.has_table = true;
        c.wide_fold = false;
        if (utf8 && !exact) {
            // The backward table's text is reversed: the letters are read
            // in buffer order.
            char text[kPatternMax + 3];
            int len = table->last + 1;
            for (int k = 0; k < len; ++k) text[k] = table->text[forward ? k : len - 1 - k];
            c.wide_fold = holds_wide_letter(text, len);
        }
    }
    return c;
}

// Compares the candidate whose first character (in buffer order) is at
// (lp, off), a character at a time; on a match the position after it.
bool candidate_matches(const Matcher& m, const ScanTable& st, Line*& lp, int& off) {
    for (int k = 0; k < st.m; ++k) {
        int c = read_char(true, m.header, m.first, lp, off);
        if (c < 0 || m.fold[c] != st.text[k]) return false;
    }
    return true;
}

// The first start from from on where the whole text stands within the
// line's used bytes t, or -1; for a table made by_ends.
int find_by_ends(const ScanTable& st, const int* fold, const unsigned char* t, int from, int used) {
    const int m = st.m;
    const int last_start = used - m;
    auto rest_matches = [&](int s) {
        for (int k = 1; k < m; ++k)
            if (fold[t[s + k]] != st.text[k]) return false;
        return true;
    };
    int s = from;
#ifdef __SSE2__
    // Sixteen starts at a time: those whose first and last bytes are right
    // are the candidates. The last block is the one ending at last_start,
    // overlapping the one before it; the starts that one tried are masked
    // off rather than tried again.
    if (last_start - 15 >= s) {
        const __m128i f0 = _mm_set1_epi8(static_cast<char>(st.first[0]));
        const __m128i f1 = _mm_set1_epi8(static_cast<char>(st.first[1]));
        const __m128i l0 = _mm_set1_epi8(static_cast<char>(st.last[0]));
        const __m128i l1 = _mm_set1_epi8(static_cast<char>(st.last[1]));
        for (;;) {
            int at = s <= last_start - 15 ? s : last_start - 15;
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at + m - 1));
            __m128i hits = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)),
                                         _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1)));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            mask &= ~0u << (s - at);  // starts before s were seen already
            while (mask != 0) {
                int start = at + __builtin_ctz(mask);
                if (rest_matches(start)) return start;
                mask &= mask - 1;
            }
            if (at + 16 > last_start) return -1;
            s = at + 16;
        }
    }
#endif
    for (; s <= last_start; ++s)
        if (fold[t[s]] == st.text[0] && rest_matches(s)) return s;
    return -1;
}

// Forward, for a table made by_ends: as next_candidate_forward, a line at a
// time, since no candidate can run across a line break.
bool next_candidate_by_ends(const Matcher& m, const ScanTable& st, Line*& lp, int& off, long long& idx,
                            Line*& end_line, int& end_offset) {
    Line* line = lp;
    long long base = idx - off;  // idx of (line, 0)
    int from = off;
    while (line != m.header) {
        int start = find_by_ends(st, m.fold, reinterpret_cast<const unsigned char*>(line->text()), from, line->used);
        if (start >= 0) {
            lp = end_line = line;
            off = start;
            idx = base + start;
            end_offset = start + st.m;
            return true;
        }
        base += line->used + 1;
        line = line->next;
        from = 0;
    }
    return false;
}

// Forward: the first candidate whose start is at or after (lp, off), with
// idx counting from the point. The line's bytes are read directly; lines are
// crossed only at their ends. On success (lp, off, idx) is the candidate's
// start and (end_line, end_offset) the position after it.
bool next_candidate_forward(const Matcher& m, const ScanTable& st, Line*& lp, int& off, long long& idx,
                            Line*& end_line, int& end_offset) {
    if (lp == m.header) return false;
    const int last = st.m - 1;
    Line* line = lp;
    long long base = idx - off;  // idx of (line, 0)
    int i = off + last;          // where the candidate's last character is
    for (;;) {
        while (i > line->used) {
            i -= line->used + 1;
            base += line->used + 1;
            line = line->next;
            if (line == m.header) return false;
        }
        const auto* t = reinterpret_cast<const unsigned char*>(line->text());
        const int used = line->used;
        while (i <= used) {
            int shift = st.shift[i < used ? t[i] : kLineBreak];
            if (shift != 0) {
                i += shift;
                continue;
            }
            int start = i - last;
            if (start >= 0) {
                int k = 0;
                for (; k <= last; ++k) {
                    int at = start + k;
                    if (m.fold[at < used ? t[at] : kLineBreak] != st.text[k]) break;
                }
                if (k > last) {
                    lp = line;
                    off = start;
                    idx = base + start;
                    if (start + st.m <= used) {
                        end_line = line;
                        end_offset = start + st.m;
                    } else {
                        end_line = line->next;
                        end_offset = 0;
                    }
                    return true;
                }
            } else {
                // The candidate begins on an earlier line.
                Line* cl = line;
                int co = i;
                for (int k = 0; k < last; ++k) {
                    if (co > 0) {
                        --co;
                    } else {
                        cl = cl->prev;
                        co = cl->used;
                    }
                }
                Line* sl = cl;
                int so = co;
                if (candidate_matches(m, st, cl, co)) {
                    lp = sl;
                    off = so;
                    idx = base + i - last;
                    end_line = cl;
                    end_offset = co;
                    return true;
                }
            }
            i += st.after_mismatch;
        }
    }
}

// Backward: the first candidate that ends at or before (lp, off). On
// success (lp, off, idx) is its higher end, where the attempt starts, and
// (end_line, end_offset) its lower end.
bool next_candidate_backward(const Matcher& m, const ScanTable& st, Line*& lp, int& off, long long& idx,
                             Line*& end_line, int& end_offset) {
    const int last = st.m - 1;
    Line* line = lp;
    long long base = idx + off;  // idx of (line, 0); idx falls as the offset grows
    int i = off - st.m;          // where the candidate's lowest character is
    for (;;) {
        while (i < 0) {
            if (line == m.first) return false;
            Line* prev = line->prev;
            i += prev->used + 1;
            base += prev->used + 1;
            line = prev;
        }
        const auto* t = reinterpret_cast<const unsigned char*>(line->text());
        const int used = line->used;
        while (i >= 0) {
            int shift = st.shift[i < used ? t[i] : kLineBreak];
            if (shift != 0) {
                i -= shift;
                continue;
            }
            long long low_idx = base - i;
            if (i + last <= used) {
                int k = 0;
                for (; k <= last; ++k) {
                    int at = i + k;
                    if (m.fold[at < used ? t[at] : kLineBreak] != st.text[k]) break;
                }
                if (k > last) {
                    end_line = line;
                    end_offset = i;
                    if (i + st.m <= used) {
                        lp = line;
                        off = i + st.m;
                    } else {
                        lp = line->next;
                        off = 0;
                    }
                    idx = low_idx - st.m;
                    return true;
                }
            } else {
                // The candidate runs on past this line's end.
                Line* cl = line;
                int co = i;
                if (candidate_matches(m, st, cl, co)) {
                    end_line = line;
                    end_offset = i;
                    lp = cl;
                    off = co;
                    idx = low_idx - st.m;
                    return true;
                }
            }
            i -= st.after_mismatch;
        }
    }
}

// UTF-8 mode with EXACT off, for a text that holds a multi-byte letter: the
// other case of such a letter has other bytes, so no byte can be skipped
// over. Each start is tried in turn (only those whose first byte could begin
// the text), comparing a character at a time. text is in buffer order; every
// match has its length in bytes, since a letter's case keeps its length.
bool could_start(const Matcher& m, int first, int byte) {
    return first < 0x80 ? m.fold[byte] == m.fold[first] : byte >= 0x80;
}

// Forward: as next_candidate_forward.
bool next_candidate_wide_forward(const Matcher& m, const char* text, int len, Line*& lp, int& off, long long& idx,
                                 Line*& end_line, int& end_offset) {
    const int first = static_cast<unsigned char>(text[0]);
    Line* line = lp;
    int at = off;
    long long i = idx;
    while (line != m.header) {
        int byte = at < line->used ? static_cast<unsigned char>(line->text()[at]) : kLineBreak;
        Line* el = line;
        int eo = at;
        if (could_start(m, first, byte) && keys_match_forward(m.header, m.exact, text, len, el, eo)) {
            lp = line;
            off = at;
            idx = i;
            end_line = el;
            end_offset = eo;
            return true;
        }
        read_char(true, m.header, m.first, line, at);
        ++i;
    }
    return false;
}

// Backward: as next_candidate_backward, trying each candidate that ends at
// or before (lp, off), the nearest first.
bool next_candidate_wide_backward(const Matcher& m, const char* text, int len, Line*& lp, int& off, long long& idx,
                                  Line*& end_line, int& end_offset) {
    const int first = static_cast<unsigned char>(text[0]);
    Line* line = lp;
    int at = off;
    long long i = idx;  // from the point to the candidate's higher end
    for (int k = 0; k < len; ++k)
        if (read_char(false, m.header, m.first, line, at) < 0) return false;
    for (;;) {
        int byte = at < line->used ? static_cast<unsigned char>(line->text()[at]) : kLineBreak;
        Line* hl = line;
        int ho = at;
        if (could_start(m, first, byte) && keys_match_forward(m.header, m.exact, text, len, hl, ho)) {
            lp = hl;
            off = ho;
            idx = i;
            end_line = line;
            end_offset = at;
            return true;
        }
        if (read_char(false, m.header, m.first, line, at) < 0) return false;
        ++i;
    }
}

bool at_scan_end(const Matcher& m, const Line* lp, int off) {
    return m.forward ? lp == m.header : lp == m.first && off == 0;
}

// The characters an element reads wherever it matches; -1 for a closure.
long long fixed_width(const PatternElement& e) {
    if ((e.kind & Element::closure_mask) != 0) return -1;
    switch (kind_of(e)) {
        case Element::literal_char:
        case Element::any:
        case Element::char_class:
        case Element::negated_class: return 1;
        case Element::literal_run: return static_cast<long long>(std::strlen(e.value.text));
        case Element::skip_literal: return e.value.table->last + 1;
        default: return 0;
    }
}

// Whether (lp, off) falls between two characters (always, outside UTF-8
// mode; the end of a line and the buffer's end are boundaries).
bool on_char_boundary(const Line* lp, int off) {
    if (off <= 0 || off >= lp->used) return true;
    return cut_at_char(lp->text(), lp->used, off) == off;
}

// A heap copy of length characters from (lp, off) in buffer order, a line
// break as 13, NUL-terminated; nullptr when memory runs out.
void fill_text(char* out, Line* lp, int off, long long length, const Line* header) {
    long long n = 0;
    while (n < length && lp != header) {
        long long take = lp->used - off;
        if (take > length - n) take = length - n;
        if (take > 0) {
            std::memcpy(out + n, lp->text() + off, static_cast<size_t>(take));
            n += take;
            off += static_cast<int>(take);
        }
        if (n < length) {
            out[n++] = static_cast<char>(kLineBreak);
            lp = lp->next;
            off = 0;
        }
    }
    out[n] = '\0';
}

char* copy_text(Line* lp, int off, long long length, const Line* header) {
    auto* out = static_cast<char*>(allocate(static_cast<size_t>(length) + 1));
    if (out != nullptr) fill_text(out, lp, off, length, header);
    return out;
}

// The match and group texts are copied first: when memory runs out nothing
// has changed, the point and the marks included.
int record_match(const Matcher& m, Line* start_line, int start_offset, const MatchEnd& end, int groups, bool after) {
    SearchState& s = ed->search;
    Window* wp = curwp();
    Line* low_line = m.forward ? start_line : end.line;
    int low_offset = m.forward ? start_offset : end.offset;
    Line* high_line = m.forward ? end.line : start_line;
    int high_offset = m.forward ? end.offset : start_offset;

    // Only the texts this list records are made; a replace finds a match
    // for every replacement, so the rest are neither cleared nor freed when
    // they hold nothing.
    struct Copy {
        char* text;
        int length;
    } texts[kGroupMax + 1];
    for (int g = 0; g <= groups; ++g) texts[g] = Copy{nullptr, 0};
    bool failed = end.count > INT_MAX;
    MatchedText& whole = s.group_texts[0];
    if (!failed && groups == 0 && whole.text != nullptr && end.count < whole.room) {
        // A plain pattern's match fits where the last one was: copied in
        // place, nothing to allocate, so nothing can fail (a replace finds
        // a match for every replacement).
        fill_text(whole.text, low_line, low_offset, end.count, m.header);
        whole.length = static_cast<int>(end.count);
        for (int g = 1; g <= kGroupMax; ++g) {
            MatchedText& old = s.group_texts[g];
            if (old.text == nullptr) continue;
            release(old.text);
            old = MatchedText{};
        }
    } else if (!failed) {
        texts[0].text = copy_text(low_line, low_offset, end.count, m.header);
        texts[0].length = static_cast<int>(end.count);
        failed = texts[0].text == nullptr;
    }
    for (int g = 1; g <= groups && !failed; ++g) {
        const GroupRecord& r = s.groups[g];
        long long length = static_cast<long long>(r.start_count) + r.end_count;
        if (r.line == nullptr || length < 0) continue;
        texts[g].text = copy_text(r.line, r.offset, length, m.header);
        texts[g].length = static_cast<int>(length);
        failed = texts[g].text == nullptr;
    }
    if (failed) {
        for (int g = 0; g <= groups; ++g) release(texts[g].text);
        force_message(kSearchOutOfMemory);
        return ABORT;
    }
    for (int g = 0; g <= kGroupMax && texts[0].text != nullptr; ++g) {
        MatchedText& old = s.group_texts[g];
        if (g > groups) {
            if (old.text == nullptr) continue;
            release(old.text);
            old = MatchedText{};
            continue;
        }
        release(old.text);
        // The whole match remembers its room: a next match no longer than
        // it is copied in place.
        old = MatchedText{texts[g].text, texts[g].length, g == 0 ? texts[g].length + 1 : 0};
    }

    wp->pos.mark_line[10] = start_line;
    wp->pos.mark_offset[10] = static_cast<int16_t>(start_offset);
    wp->pos.mark_line[11] = end.line;
    wp->pos.mark_offset[11] = static_cast<int16_t>(end.offset);
    wp->pos.dot_line = after ? high_line : low_line;
    wp->pos.dot_offset = static_cast<int16_t>(after ? high_offset : low_offset);
    wp->flags |= Hint::move;
    s.match_line = low_line;
    s.match_offset = low_offset;
    s.match_length = static_cast<int>(end.count);
    return TRUE;
}

}  // namespace

int scan_for_match(const PatternElement* pattern, Direction d, bool after, int count) {
    if (pattern == nullptr) return FALSE;
    Window* wp = curwp();
    // About 12 kB: the matcher and its closure notes live on the stack.
    Matcher m;
    m.forward = d == Direction::forward;
    m.header = wp->buffer->header_line;
    m.first = m.header->next;
    m.exact = (wp->buffer->modes & Mode::exact) != 0;
    m.utf8 = utf8_mode();

    const PatternElement* rest = pattern;
    const SkipTable* table = nullptr;
    bool skipping = kind_of(pattern[0]) == Element::skip_literal;
    if (skipping) {
        table = pattern[0].value.table;
        if (table == nullptr || table->last < 0) return FALSE;  // no text to find
        rest = pattern + 1;
    }
    const ScanCache& prepared = prepared_scan(m.forward, m.exact, table);
    m.fold = prepared.fold;
    m.other = prepared.other;
    const ScanTable& st = prepared.table;
    // The text to skip for in buffer order, for the character-wise scan.
    bool wide_scan = skipping && prepared.wide_fold;
    char wide_text[kPatternMax + 3];
    if (wide_scan) {
        for (int k = 0; k < st.m; ++k) wide_text[k] = table->text[m.forward ? k : st.m - 1 - k];
        wide_text[st.m] = '\0';
    }
    m.list = rest;
    for (size_t k = 0; k < kMemoSlots; ++k) {
        m.memo[k] = kNothingKnown;
        if (kind_of(rest[k]) == Element::end) break;
    }

    // The first closure, when it may read without limit, and how many
    // characters the elements before it read. Once it has read to the end
    // of the text from some start without the rest matching, no later
    // attempt can match either (it would reach the closure further on, read
    // to the same end and try a subset of the same splits): the scan stops
    // there rather than trying every later start.
    int lead = -1;
    long long lead_offset = skipping ? st.m : 0;
    for (int k = 0; kind_of(rest[k]) != Element::end; ++k) {
        long long w = fixed_width(rest[k]);
        if (w >= 0) {
            lead_offset += w;
            continue;
        }
        if ((rest[k].kind & Element::closure_mask) != Element::zero_or_one) lead = k;
        break;
    }
    // The groups this list records (a plain pattern has none).
    int groups = 0;
    for (int k = 0; kind_of(rest[k]) != Element::end; ++k) {
        int kind = kind_of(rest[k]);
        if ((kind == Element::group_start || kind == Element::group_end) && rest[k].value.c > groups)
            groups = rest[k].value.c;
    }
    if (groups > kGroupMax) groups = kGroupMax;

    Line* lp = wp->pos.dot_line;
    int off = wp->pos.dot_offset;
    long long idx = 0;
    int wanted = count;
    for (;;) {
        Line* start_line = lp;
        int start_offset = off;
        long long start_idx = idx;
        Line* line = lp;
        int offset = off;
        long long matched = 0;
        if (skipping) {
            bool found =
                wide_scan ? (m.forward ? next_candidate_wide_forward(m, wide_text, st.m, start_line, start_offset,
                                                                     start_idx, line, offset)
                                       : next_candidate_wide_backward(m, wide_text, st.m, start_line, start_offset,
                                                                      start_idx, line, offset))
                : st.by_ends ? next_candidate_by_ends(m, st, start_line, start_offset, start_idx, line, offset)
                         : m.forward ? next_candidate_forward(m, st, start_line, start_offset, start_idx, line, offset)
                                   : next_candidate_backward(m, st, start_line, start_offset, start_idx, line, offset);
            if (!found) return FALSE;
            matched = st.m;
        } else if (at_scan_end(m, lp, off)) {
            return FALSE;
        }
        m.attempt = start_idx;
        MatchEnd end;
        bool matched_here = m.utf8 ? match_here<true>(m, rest, line, offset, matched, &end)
                                   : match_here<false>(m, rest, line, offset, matched, &end);
        // In UTF-8 mode a match begins and ends between characters: the
        // bytes of a plain pattern (a stray byte, say) found inside a valid
        // character are not a match.
        bool inside = matched_here && m.utf8 &&
                      (!on_char_boundary(start_line, start_offset) || !on_char_boundary(end.line, end.offset));
        if (inside) matched_here = false;
        if (matched_here) {
            if (wanted <= 1) return record_match(m, start_line, start_offset, end, groups, after);
            --wanted;
            // The next match is looked for one character after this one.
            lp = end.line;
            off = end.offset;
            idx = start_idx + end.count;
        } else {
            if (!inside && lead >= 0 && m.memo[lead].to_end && m.memo[lead].lo <= start_idx + 1 + lead_offset)
                return FALSE;
            lp = start_line;
            off = start_offset;
            idx = start_idx;
        }
        // In UTF-8 mode the next attempt starts a whole character on.
        if (m.utf8 && !skipping) {
            int length = 1;
            if (read_key(m, lp, off, &length) < 0) return FALSE;
            idx += length;
            continue;
        }
        if (read_char(m, lp, off) < 0) return FALSE;
        ++idx;
    }
}

int step_char(Line** lp, int* offset, Direction d) {
    Line* header = curwp()->buffer->header_line;
    return read_char(d == Direction::forward, header, header->next, *lp, *offset);
}

bool chars_equal(int a, int b) {
    if ((curwp()->buffer->modes & Mode::exact) != 0) return a == b;
    return to_upper(a) == to_upper(b);
}

bool text_matches_at(Line** lp, int* offset, const char* text, int length) {
    Line* header = curwp()->buffer->header_line;
    if (utf8_mode()) {
        bool exact = (curwp()->buffer->modes & Mode::exact) != 0;
        Line* l = *lp;
        int o = *offset;
        if (!keys_match_forward(header, exact, text, length, l, o)) return false;
        *lp = l;
        *offset = o;
        return true;
    }
    Line* l = *lp;
    int o = *offset;
    for (int i = 0; i < length; ++i) {
        int c = read_char(true, header, header->next, l, o);
        if (c < 0 || !chars_equal(c, static_cast<unsigned char>(text[i]))) return false;
    }
    *lp = l;
    *offset = o;
    return true;
}

const PatternElement* plain_pattern(Direction d) {
    SearchState& s = ed->search;
    return d == Direction::forward ? s.plain_forward : s.plain_backward;
}

const PatternElement* search_pattern(Direction d) {
    SearchState& s = ed->search;
    if ((curwp()->buffer->modes & Mode::magic) != 0) {
        if (!s.compiled || s.compiled_utf8 != utf8_mode() || std::strcmp(s.compiled_text, s.pattern) != 0) {
            if (compile_pattern() != TRUE) return nullptr;
        }
        if (s.magic) return d == Direction::forward ? s.compiled_forward : s.compiled_backward;
    }
    return plain_pattern(d);
}

const MatchedText& group_text(int n) {
    if (n < 0 || n > kGroupMax) return kNoText;
    const MatchedText& t = ed->search.group_texts[n];
    return t.text != nullptr ? t : kNoText;
}
