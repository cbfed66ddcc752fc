// The search pattern's compiled forms: the skip tables of the plain text,
// and the element lists of a MAGIC pattern, forward and backward.
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "search/pattern.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/utf8.h"

namespace {

constexpr int kBitmapBytes = kClassBitmapBytes;

int kind_of(const PatternElement& e) { return e.kind & Element::kind_mask; }

// The table of a text of m characters: each byte's distance from its last
// place before the end (a letter's other case the same), m for a byte not
// in it, 0 for the last character; jump is the move after a failed
// candidate. An empty text leaves a table that finds nothing.
void fill_skip_table(SkipTable& t, const char* text, int m) {
    if (++ed->search.table_stamps == 0) ++ed->search.table_stamps;
    t.stamp = ed->search.table_stamps;
    std::memcpy(t.text, text, static_cast<size_t>(m));
    t.text[m] = '\0';
    t.last = m - 1;
    if (m == 0) {
        t.jump = 0;
        for (int32_t& s : t.shift) s = 0;
        return;
    }
    for (int32_t& s : t.shift) s = m;
    for (int i = 0; i + 1 < m; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        t.shift[c] = m - 1 - i;
        if (is_letter(c)) t.shift[static_cast<unsigned char>(flip_case(c))] = m - 1 - i;
    }
    auto c = static_cast<unsigned char>(text[m - 1]);
    t.jump = (m - 1) + t.shift[c];
    t.shift[c] = 0;
    if (is_letter(c)) t.shift[static_cast<unsigned char>(flip_case(c))] = 0;
}

// Frees what the elements of a list own and the list itself. Class bitmaps
// belong to the forward list; the backward list shares them.
void free_list(PatternElement* list, bool owns_bitmaps) {
    if (list == nullptr) return;
    for (PatternElement* e = list; kind_of(*e) != Element::end; ++e) {
        switch (kind_of(*e)) {
            case Element::literal_run: release(e->value.text); break;
            case Element::skip_literal: release(e->value.table); break;
            case Element::char_class:
            case Element::negated_class:
                if (owns_bitmaps) release(const_cast<uint8_t*>(e->value.bitmap));
                break;
            default: break;
        }
    }
    release(list);
}


void free_compiled(SearchState& s) {
    free_list(s.compiled_forward, true);
    free_list(s.compiled_backward, false);
    s.compiled_forward = nullptr;
    s.compiled_backward = nullptr;
    for (MatchedText& t : s.group_texts) free_text(t);
    s.group_count = 0;
    s.magic = false;
}

bool is_closure_char(char c) { return c == '*' || c == '+' || c == '?'; }

// A `\` that begins one of the escapes with a meaning of their own.
bool special_escape(const char* p, int i, int len) {
    return p[i] == '\\' && i + 1 < len && std::strchr("()<>", p[i + 1]) != nullptr;
}

class Compiler {
public:
    Compiler(const char* text, int len, PatternElement* out)
        : p_(text), len_(len), out_(out), utf8_(utf8_mode()) {}

    // FALSE after the message when the pattern is malformed or memory runs out.
    int run();
    int element_count() const { return n_; }
    bool magic() const { return magic_; }
    int group_count() const { return groups_; }

private:
    int fail_out_of_memory() {
        force_message(kSearchOutOfMemory);
        return FALSE;
    }
    PatternElement& emit(int16_t kind) {
        PatternElement& e = out_[n_++];
        e.kind = kind;
        e.value.c = 0;
        return e;
    }
    bool closure_applies() const {
        if (n_ == 0) return false;
        const PatternElement& prev = out_[n_ - 1];
        int k = kind_of(prev);
        bool single = k == Element::literal_char || k == Element::any || k == Element::char_class ||
                      k == Element::negated_class;
        return single && (prev.kind & Element::closure_mask) == 0;
    }
    int compile_class();
    int compile_wide_class(int i, int16_t kind);
    int compile_literal_run();
    int add_literal(const char* text, int length);

    const char* p_;
    int len_;
    PatternElement* out_;
    int n_ = 0;
    int i_ = 0;
    bool magic_ = false;
    int groups_ = 0;
    int open_[kGroupMax] = {};
    int open_count_ = 0;
    bool utf8_;
};

int Compiler::run() {
    while (i_ < len_) {
        char c = p_[i_];
        if (c == '^' && i_ == 0) {
            emit(Element::line_start);
            magic_ = true;
            ++i_;
        } else if (c == '$' && i_ == len_ - 1) {
            emit(Element::line_end);
            magic_ = true;
            ++i_;
        } else if (c == '.') {
            emit(Element::any);
            magic_ = true;
            ++i_;
        } else if (c == '[') {
            magic_ = true;
            if (compile_class() != TRUE) return FALSE;
        } else if (is_closure_char(c) && closure_applies()) {
            out_[n_ - 1].kind |= c == '*' ? Element::zero_or_more : c == '+' ? Element::one_or_more : Element::zero_or_one;
            magic_ = true;
            ++i_;
        } else if (special_escape(p_, i_, len_) && !(p_[i_ + 1] == ')' && open_count_ == 0)) {
            magic_ = true;
            char what = p_[i_ + 1];
            i_ += 2;
            if (what == '(') {
                if (groups_ == kGroupMax) {
                    write_message("Too many groups");
                    return FALSE;
                }
                open_[open_count_++] = ++groups_;
                emit(Element::group_start).value.c = groups_;
            } else if (what == ')') {
                emit(Element::group_end).value.c = open_[--open_count_];
            } else {
                emit(what == '<' ? Element::word_start : Element::word_end);
            }
        } else {
            // A plain character, an escape, or a `^`, `$` or closure character
            // that is not special where it stands.
            if (compile_literal_run() != TRUE) return FALSE;
        }
    }
    if (open_count_ > 0) {
        write_message("Group not ended");
        return FALSE;
    }
    out_[n_].kind = Element::end;
    out_[n_].value.c = 0;
    return TRUE;
}

// One character of a class, plain or escaped; false when the pattern ends.
bool class_char(const char* p, int len, int* i, unsigned char* c) {
    if (*i >= len) return false;
    if (p[*i] == '\\') {
        if (*i + 1 >= len) return false;
        *c = static_cast<unsigned char>(p[*i + 1]);
        *i += 2;
        return true;
    }
    *c = static_cast<unsigned char>(p[(*i)++]);
    return true;
}

int Compiler::compile_class() {
    int i = i_ + 1;
    int16_t kind = Element::char_class;
    if (i < len_ && p_[i] == '^') {
        kind = Element::negated_class;
        ++i;
    }
    if (i < len_ && p_[i] == ']') {
        write_message("%%No characters in character class");
        return FALSE;
    }
    if (utf8_) return compile_wide_class(i, kind);
    uint8_t bits[kBitmapBytes] = {};
    auto set = [&bits](unsigned char b) { bits[b >> 3] = static_cast<uint8_t>(bits[b >> 3] | (1u << (b & 7))); };
    bool ended = false;
    while (i < len_) {
        if (p_[i] == ']') {
            ended = true;
            ++i;
            break;
        }
        unsigned char from = 0;
        if (!class_char(p_, len_, &i, &from)) break;
        if (i + 1 < len_ && p_[i] == '-' && p_[i + 1] != ']') {
            ++i;
            unsigned char to = 0;
            if (!class_char(p_, len_, &i, &to)) break;
            if (from <= to) {
                for (int b = from; b <= to; ++b) set(static_cast<unsigned char>(b));
            } else {
                // Between a larger and a smaller character the `-` is a member.
                set(from);
                set('-');
                set(to);
            }
        } else {
            set(from);
        }
    }
    if (!ended) {
        write_message("%%Character class not ended");
        return FALSE;
    }
    auto* bitmap = static_cast<uint8_t*>(allocate(kBitmapBytes));
    if (bitmap == nullptr) return fail_out_of_memory();
    std::memcpy(bitmap, bits, kBitmapBytes);
    emit(kind).value.bitmap = bitmap;
    i_ = i;
    return TRUE;
}

// UTF-8 mode: the key of the character at p[i] (of len bytes), and its length.
int char_key(const char* p, int len, int i, int* length) {
    TextChar ch = char_at(p, len, i);
    *length = ch.length;
    return ch.stray ? kStrayKey | static_cast<unsigned char>(p[i]) : ch.code;
}

// One member of a class in UTF-8 mode, plain or escaped: a whole character.
bool class_key(const char* p, int len, int* i, int* key) {
    if (*i >= len) return false;
    if (p[*i] == '\\') {
        if (*i + 1 >= len) return false;
        ++*i;
    }
    int n = 0;
    *key = char_key(p, len, *i, &n);
    *i += n;
    return true;
}

// A class in UTF-8 mode: ASCII members and stray bytes in the bitmap, the
// characters from 0x80 up as ranges of code points after it. A range runs
// between two characters, or between two stray bytes; between a larger and
// a smaller one, or between a stray byte and a character, the `-` and both
// ends are members.
int Compiler::compile_wide_class(int i, int16_t kind) {
    uint8_t bits[kBitmapBytes] = {};
    int32_t ranges[2 * (kPatternMax + 1)];
    int count = 0;
    auto set = [&bits](int b) { bits[b >> 3] = static_cast<uint8_t>(bits[b >> 3] | (1u << (b & 7))); };
    auto add = [&](int from, int to) {
        bool stray = (from & kStrayKey) != 0;
        if (stray) {
            for (int b = from & 0xFF; b <= (to & 0xFF); ++b) set(b);
            return;
        }
        for (int c = from; c <= to && c < 0x80; ++c) set(c);
        if (to < 0x80) return;
        ranges[2 * count] = from < 0x80 ? 0x80 : from;
        ranges[2 * count + 1] = to;
        ++count;
    };
    bool ended = false;
    while (i < len_) {
        if (p_[i] == ']') {
            ended = true;
            ++i;
            break;
        }
        int from = 0;
        if (!class_key(p_, len_, &i, &from)) break;
        if (i + 1 < len_ && p_[i] == '-' && p_[i + 1] != ']') {
            ++i;
            int to = 0;
            if (!class_key(p_, len_, &i, &to)) break;
            bool same_kind = ((from ^ to) & kStrayKey) == 0;
            if (same_kind && from <= to) {
                add(from, to);
            } else {
                add(from, from);
                set('-');
                add(to, to);
            }
        } else {
            add(from, from);
        }
    }
    if (!ended) {
        write_message("%%Character class not ended");
        return FALSE;
    }
    size_t size = kWideClassHeader + sizeof(int32_t) * 2 * static_cast<size_t>(count);
    auto* block = static_cast<uint8_t*>(allocate(size));
    if (block == nullptr) return fail_out_of_memory();
    std::memcpy(block, bits, kBitmapBytes);
    auto n = static_cast<int32_t>(count);
    std::memcpy(block + kBitmapBytes, &n, sizeof n);
    std::memcpy(block + kWideClassHeader, ranges, sizeof(int32_t) * 2 * static_cast<size_t>(count));
    emit(kind).value.bitmap = block;
    i_ = i;
    return TRUE;
}

int Compiler::add_literal(const char* text, int length) {
    if (utf8_) {
        // One whole character, of however many bytes, is one element.
        int n = 0;
        int key = char_key(text, length, 0, &n);
        if (n == length) {
            emit(Element::literal_char).value.c = key;
            return TRUE;
        }
    }
    if (length == 1) {
        emit(Element::literal_char).value.c = static_cast<unsigned char>(text[0]);
        return TRUE;
    }
    auto* copy = static_cast<char*>(allocate(static_cast<size_t>(length) + 1));
    if (copy == nullptr) return fail_out_of_memory();
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    emit(Element::literal_run).value.text = copy;
    return TRUE;
}

// Gathers a literal and the plain characters after it into one run. The
// run stops before a metacharacter; a closure character after it takes the
// run's last character for itself.
int Compiler::compile_literal_run() {
    char run[kPatternMax + 2];
    int length = 0;
    bool first = true;
    while (i_ < len_) {
        char c = p_[i_];
        if (!first) {
            if (c == '$' || c == '.' || c == '[' || c == '^' || is_closure_char(c)) break;
            if (special_escape(p_, i_, len_)) break;
        }
        if (c == '\\') {
            magic_ = true;
            if (i_ + 1 < len_) {
                run[length++] = p_[i_ + 1];
                i_ += 2;
            } else {
                run[length++] = '\\';  // a `\` at the very end stands for itself
                ++i_;
            }
        } else {
            run[length++] = c;
            ++i_;
        }
        first = false;
    }
    // In UTF-8 mode the closure takes the run's last whole character.
    int last = utf8_ ? prev_char_offset(run, length, length) : length - 1;
    if (i_ < len_ && is_closure_char(p_[i_]) && last > 0) {
        if (add_literal(run, last) != TRUE) return FALSE;
        return add_literal(run + last, length - last);
    }
    return add_literal(run, length);
}

// The same elements in reverse order, each literal run with a reversed
// copy of its text; classes share the forward list's bitmaps.
PatternElement* reversed_list(const PatternElement* forward, int n) {
    auto* back = static_cast<PatternElement*>(allocate(sizeof(PatternElement) * static_cast<size_t>(n + 1)));
    if (back == nullptr) return nullptr;
    for (int i = 0; i <= n; ++i) back[i] = PatternElement{};
    for (int i = 0; i < n; ++i) {
        const PatternElement& e = forward[n - 1 - i];
        if (kind_of(e) == Element::literal_run) {
            size_t length = std::strlen(e.value.text);
            auto* copy = static_cast<char*>(allocate(length + 1));
            if (copy == nullptr) {
                free_list(back, false);
                return nullptr;
            }
            for (size_t k = 0; k < length; ++k) copy[k] = e.value.text[length - 1 - k];
            copy[length] = '\0';
            back[i].kind = e.kind;
            back[i].value.text = copy;
        } else {
            back[i] = e;
        }
    }
    return back;
}

// A literal run at the head of a list is found by skipping: it becomes a
// skip literal holding the run's text. Without memory for the table the
// run stays as it is.
void make_skip_literal(PatternElement* list) {
    PatternElement& e = list[0];
    if (e.kind != Element::literal_run) return;
    auto* table = static_cast<SkipTable*>(allocate(sizeof(SkipTable)));
    if (table == nullptr) return;
    *table = SkipTable{};
    fill_skip_table(*table, e.value.text, static_cast<int>(std::strlen(e.value.text)));
    release(e.value.text);
    e.kind = Element::skip_literal;
    e.value.table = table;
}

}  // namespace

SearchState::~SearchState() { free_compiled(*this); }

void build_skip_tables() {
    SearchState& s = ed->search;
    s.pattern[sizeof s.pattern - 1] = '\0';
    int m = static_cast<int>(std::strlen(s.pattern));
    std::memcpy(s.reversed, s.pattern, static_cast<size_t>(m) + 1);
    reverse_string(s.reversed);
    fill_skip_table(*s.forward_table, s.pattern, m);
    fill_skip_table(*s.backward_table, s.reversed, m);
    s.plain_forward[0].kind = Element::skip_literal;
    s.plain_forward[0].value.table = s.forward_table;
    s.plain_backward[0].kind = Element::skip_literal;
    s.plain_backward[0].value.table = s.backward_table;
    s.plain_forward[1] = PatternElement{};
    s.plain_backward[1] = PatternElement{};
}

void clear_pattern() {
    SearchState& s = ed->search;
    free_compiled(s);
    s.compiled = false;
}

int compile_pattern() {
    SearchState& s = ed->search;
    if (s.compiled_forward != nullptr || s.compiled_backward != nullptr) clear_pattern();
    s.compiled = false;
    s.pattern[sizeof s.pattern - 1] = '\0';
    int len = static_cast<int>(std::strlen(s.pattern));
    // Every construct takes at least one character of the text.
    auto* forward = static_cast<PatternElement*>(allocate(sizeof(PatternElement) * static_cast<size_t>(len + 1)));
    if (forward == nullptr) {
        force_message(kSearchOutOfMemory);
        clear_pattern();
        return FALSE;
    }
    for (int i = 0; i <= len; ++i) forward[i] = PatternElement{};
    Compiler compiler(s.pattern, len, forward);
    if (compiler.run() != TRUE) {
        free_list(forward, true);
        clear_pattern();
        return FALSE;
    }
    int n = compiler.element_count();
    std::memcpy(s.compiled_text, s.pattern, static_cast<size_t>(len) + 1);
    s.compiled_utf8 = utf8_mode();
    if (!compiler.magic()) {
        // Nothing in it is special: the plain pattern serves.
        free_list(forward, true);
        s.compiled = true;
        return TRUE;
    }
    PatternElement* backward = reversed_list(forward, n);
    if (backward == nullptr) {
        free_list(forward, true);
        force_message(kSearchOutOfMemory);
        clear_pattern();
        return FALSE;
    }
    make_skip_literal(forward);
    make_skip_literal(backward);
    s.compiled_forward = forward;
    s.compiled_backward = backward;
    s.magic = true;
    s.group_count = compiler.group_count();
    s.compiled = true;
    return TRUE;
}

void free_text(MatchedText& t) {
    release(t.text);
    t = MatchedText{};
}

bool in_magic_mode() { return (curbp()->modes & Mode::magic) != 0; }
