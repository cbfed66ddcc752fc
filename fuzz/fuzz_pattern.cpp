// The pattern compiler and matcher on arbitrary patterns and texts. Checked:
//   - a compile either fails and leaves nothing compiled (no lists, the
//     magic flag clear, no groups), or gives two lists of the same length
//     that end where they should, mirror each other, carry closures only on
//     single-character elements, a skip literal only first, and only group
//     numbers that were counted;
//   - a scan that fails, or runs out of memory (ABORT), moves nothing;
//   - a match found lies on the searched side of the point, the point and
//     marks 10 and 11 are at its ends, and $match is exactly the text there;
//   - a plain pattern finds what trying every start finds (in UTF-8 mode,
//     every start between characters whose match ends between characters).
//
// Input: byte 0 steers the run, byte 1 is the pattern's length, byte 2
// places the point, byte 3 picks the allocation that fails; then the
// pattern, then the text (lines split at "\n").
//   byte 0  bit 0     EXACT mode
//           bit 1     MAGIC mode
//           bit 2     search backward
//           bits 3-4  the count, 0..3
//           bit 5     the point goes after the match
//           bit 6     the n-th allocation from the compile on fails, n from byte 3
//           bit 7     UTF-8 mode (the C.UTF-8 locale): with EXACT off a plain
//                     text that holds a multi-byte letter compares a
//                     character at a time, the letter folded whole
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/editor.h"
#include "core/startup.h"
#include "search/pattern.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"
#include "silent_terminal.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

int kind_of(const PatternElement& e) { return e.kind & Element::kind_mask; }

int list_length(const PatternElement* list, int limit) {
    int n = 0;
    while (kind_of(list[n]) != Element::end) {
        ++n;
        check(n <= limit);
    }
    return n;
}

void check_element(const PatternElement& e, int index, int groups) {
    int kind = kind_of(e);
    int closure = e.kind & Element::closure_mask;
    check((e.kind & ~(Element::kind_mask | Element::closure_mask)) == 0);
    check(kind >= Element::skip_literal && kind <= Element::group_end);
    if (closure != 0) {
        check(kind >= Element::literal_char && kind <= Element::negated_class);
        check(closure == Element::zero_or_more || closure == Element::one_or_more || closure == Element::zero_or_one);
    }
    if (kind == Element::skip_literal) check(index == 0 && e.value.table->last >= 1);
    if (kind == Element::literal_run) check(std::strlen(e.value.text) >= 2);
    if (kind == Element::group_start || kind == Element::group_end) check(e.value.c >= 1 && e.value.c <= groups);
}

void check_compiled(int status) {
    const SearchState& s = ed->search;
    if (status != TRUE || !s.magic) {
        check(s.compiled_forward == nullptr && s.compiled_backward == nullptr);
        check(!s.magic && s.group_count == 0);
        return;
    }
    check(s.group_count >= 0 && s.group_count <= kGroupMax);
    int limit = static_cast<int>(std::strlen(s.pattern));
    int n = list_length(s.compiled_forward, limit);
    check(list_length(s.compiled_backward, limit) == n && n > 0);
    for (int i = 0; i < n; ++i) {
        const PatternElement& f = s.compiled_forward[i];
        const PatternElement& b = s.compiled_backward[n - 1 - i];
        check_element(f, i, s.group_count);
        check_element(b, n - 1 - i, s.group_count);
        bool literal_f = kind_of(f) == Element::literal_run || kind_of(f) == Element::skip_literal;
        bool literal_b = kind_of(b) == Element::literal_run || kind_of(b) == Element::skip_literal;
        check(literal_f == literal_b);
        if (literal_f) {
            std::string tf = kind_of(f) == Element::literal_run ? f.value.text : f.value.table->text;
            std::string tb = kind_of(b) == Element::literal_run ? b.value.text : b.value.table->text;
            check(std::string(tf.rbegin(), tf.rend()) == tb);
        } else {
            check(f.kind == b.kind && f.value.c == b.value.c);
        }
    }
}

// The buffer as the matcher reads it, and where each line starts in it.
struct Flat {
    std::string text;
    long index_of(const Line* target, int offset) const {
        long n = 0;
        for (const Line* lp = curbp()->header_line->next; lp != target; lp = lp->next) n += lp->used + 1;
        return n + offset;
    }
};

// The lower end of the count-th match of a plain text by trying every start.
long plain_search(const std::string& flat, const char* pattern, long point, bool forward, int count, bool exact) {
    size_t m = std::strlen(pattern);
    if (m == 0) return -1;
    auto same = [&](size_t i) {
        for (size_t k = 0; k < m; ++k) {
            int a = static_cast<unsigned char>(flat[i + k]), b = static_cast<unsigned char>(pattern[k]);
            if (exact ? a != b : to_upper(a) != to_upper(b)) return false;
        }
        return true;
    };
    // UTF-8 mode: the characters' keys, a stray byte apart from every code
    // point, folded as case-insensitive search folds them.
    auto key_at = [](const char* p, size_t avail, int* n) -> long {
        int32_t code = 0;
        *n = utf8_decode(p, static_cast<int>(avail), &code);
        if (*n == 0) {
            *n = 1;
            return 0x200000L | static_cast<unsigned char>(p[0]);
        }
        return code;
    };
    auto fold = [exact](long k) {
        return exact || (k & 0x200000L) != 0 ? k : static_cast<long>(case_fold_code(static_cast<int32_t>(k)));
    };
    auto same_chars = [&](size_t i) {
        size_t a = i;
        for (size_t b = 0; b < m;) {
            if (a >= flat.size()) return false;
            int na = 0, nb = 0;
            long ka = key_at(flat.data() + a, flat.size() - a, &na);
            long kb = key_at(pattern + b, m - b, &nb);
            if (fold(ka) != fold(kb)) return false;
            a += static_cast<size_t>(na);
            b += static_cast<size_t>(nb);
        }
        return a - i == m;
    };
    // Only a pattern with a multi-byte letter, with EXACT off, is compared
    // a character at a time; any other stays a match of its bytes.
    bool wide = false;
    for (size_t b = 0; utf8_mode() && !exact && b < m;) {
        int n = 0;
        long k = key_at(pattern + b, m - b, &n);
        if (n > 1 && (upper_code(static_cast<int32_t>(k)) != k || lower_code(static_cast<int32_t>(k)) != k)) wide = true;
        b += static_cast<size_t>(n);
    }
    // In UTF-8 mode a match begins and ends between characters.
    auto boundary = [&](size_t i) {
        return !utf8_mode() || cut_at_char(flat.data(), static_cast<int>(flat.size()), static_cast<int>(i)) ==
                                   static_cast<int>(i);
    };
    auto matches = [&](size_t i) { return (wide ? same_chars(i) : same(i)) && boundary(i) && boundary(i + m); };
    int left = count < 1 ? 1 : count;
    if (forward) {
        for (size_t i = static_cast<size_t>(point); i + m <= flat.size(); ++i) {
            if (!matches(i)) continue;
            if (--left == 0) return static_cast<long>(i);
            i += m;
        }
    } else {
        for (long e = point; e - static_cast<long>(m) >= 0; --e) {
            size_t i = static_cast<size_t>(e) - m;
            if (!matches(i)) continue;
            if (--left == 0) return static_cast<long>(i);
            e = static_cast<long>(i);
        }
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    auto editor = std::make_unique<Editor>();
    ed = editor.get();
    // No keys: a question would be answered with ^G.
    silent_terminal::attach(editor->terminal.term, nullptr, nullptr);
    check(init_editor("main") == TRUE);
    init_case_tables();

    int flags = data[0];
    bool utf8 = (flags & 0x80) != 0;
    if (utf8) check(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr);
    editor->text.utf8 = utf8;
    size_t pattern_length = data[1] % (kPatternMax + 2);
    if (pattern_length > size - 4) pattern_length = size - 4;
    std::memcpy(ed->search.pattern, data + 4, pattern_length);
    ed->search.pattern[pattern_length] = '\0';
    build_skip_tables();

    Buffer* bp = curbp();
    Window* wp = curwp();
    bool exact = (flags & 1) != 0;
    bp->modes |= (exact ? Mode::exact : 0) | ((flags & 2) != 0 ? Mode::magic : 0);
    Flat flat;
    const char* text = reinterpret_cast<const char*>(data + 4 + pattern_length);
    size_t text_length = size - 4 - pattern_length;
    for (size_t start = 0; start < text_length;) {
        size_t end = start;
        while (end < text_length && text[end] != '\n' && end - start < static_cast<size_t>(kMaxLineLength)) ++end;
        check(line_append(bp, text + start, static_cast<int>(end - start)) == TRUE);
        flat.text.append(text + start, end - start);
        flat.text += '\r';
        start = end < text_length && text[end] == '\n' ? end + 1 : end;
    }

    // The point: somewhere in the text, the end of the buffer included.
    long point = static_cast<long>(data[2] * (flat.text.size() + 1) / 256);
    Line* lp = bp->header_line->next;
    long left = point;
    while (lp != bp->header_line && left > lp->used) {
        left -= lp->used + 1;
        lp = lp->next;
    }
    if (lp == bp->header_line) left = 0;
    wp->pos.dot_line = lp;
    wp->pos.dot_offset = static_cast<int16_t>(left);
    wp->top_line = bp->header_line->next;
    point = flat.index_of(lp, static_cast<int>(left));

    bool forward = (flags & 4) == 0;
    Direction d = forward ? Direction::forward : Direction::backward;
    int count = (flags >> 3) & 3;
    bool after = (flags & 0x20) != 0;
    bool fail = (flags & 0x40) != 0;
    if (fail) fail_allocation_after(data[3] + 1);

    const PatternElement* p = search_pattern(d);
    if ((bp->modes & Mode::magic) != 0) check_compiled(p != nullptr ? TRUE : FALSE);
    int status = scan_for_match(p, d, after, count);
    fail_allocation_after(0);

    check(status == TRUE || status == FALSE || (status == ABORT && fail));
    if (status != TRUE) {
        check(wp->pos.dot_line == lp && wp->pos.dot_offset == left);
        check(wp->pos.mark_line[10] == nullptr && wp->pos.mark_line[11] == nullptr);
    } else {
        const SearchState& s = ed->search;
        long low = flat.index_of(s.match_line, s.match_offset);
        long length = s.match_length;
        long high = low + length;
        check(length >= 0 && high <= static_cast<long>(flat.text.size()));
        check(forward ? low >= point : high <= point);
        const MatchedText& m = group_text(0);
        check(m.length == length && std::memcmp(m.text, flat.text.data() + low, static_cast<size_t>(length)) == 0);
        long at = flat.index_of(wp->pos.dot_line, wp->pos.dot_offset);
        check(at == (after ? high : low));
        long mark10 = flat.index_of(wp->pos.mark_line[10], wp->pos.mark_offset[10]);
        long mark11 = flat.index_of(wp->pos.mark_line[11], wp->pos.mark_offset[11]);
        check(mark10 == (forward ? low : high) && mark11 == (forward ? high : low));
        for (int g = 1; g <= kGroupMax; ++g) {
            const MatchedText& t = group_text(g);
            check(t.text != nullptr && t.length >= 0 && t.length <= length);
        }
    }
    if (p == plain_pattern(d) && !fail) {
        long expected = plain_search(flat.text, ed->search.pattern, point, forward, count, exact);
        check((status == TRUE) == (expected >= 0));
        if (expected >= 0) check(flat.index_of(ed->search.match_line, ed->search.match_offset) == expected);
    }

    free_editor_records();
    ed = nullptr;
    if (utf8) std::setlocale(LC_CTYPE, "C");
    return 0;
}
