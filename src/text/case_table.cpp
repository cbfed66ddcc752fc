#include "text/case_table.h"

#include <cstring>
#include <cwctype>

#include "core/editor.h"
#include "text/utf8.h"

namespace {

unsigned char index_of(int c) { return static_cast<unsigned char>(c); }

// Declares `lower` as the lower-case form of `lower - 0x20` and back.
void pair_with_upper(int lower) {
    ed->cases.upper_of[lower] = static_cast<unsigned char>(lower - 0x20);
    ed->cases.lower_of[lower - 0x20] = static_cast<unsigned char>(lower);
}

}  // namespace

void init_case_tables() {
    std::memset(ed->cases.upper_of, 0, sizeof ed->cases.upper_of);
    std::memset(ed->cases.lower_of, 0, sizeof ed->cases.lower_of);
    for (int c = 'a'; c <= 'z'; ++c) pair_with_upper(c);
    // Latin-1 keeps its letter pairs 0x20 apart as ASCII does; the sign pair
    // 0xD7/0xF7 falls inside the run and is deliberately treated as letters.
    for (int c = 0xE0; c <= 0xFD; ++c) pair_with_upper(c);
    ++ed->cases.changes;
}

namespace {

// A table entry as it counts: in UTF-8 mode neither side may be a byte from
// 0x80 up, so that no conversion can turn a lead or continuation byte into
// another (C3 of "\xC3\x89" into E3) or put such a byte into ASCII text.
int entry(const unsigned char* table, int c) {
    unsigned char i = index_of(c);
    unsigned char v = table[i];
    if (utf8_mode() && (i >= 0x80 || v >= 0x80)) return 0;
    return v;
}

}  // namespace

bool is_lower(int c) { return entry(ed->cases.upper_of, c) != 0; }
bool is_upper(int c) { return entry(ed->cases.lower_of, c) != 0; }
bool is_letter(int c) { return is_upper(c) || is_lower(c); }

int to_upper(int c) { return is_lower(c) ? ed->cases.upper_of[index_of(c)] : c; }
int to_lower(int c) { return is_upper(c) ? ed->cases.lower_of[index_of(c)] : c; }

int flip_case(int c) {
    if (is_lower(c)) return to_upper(c);
    if (is_upper(c)) return to_lower(c);
    return c;
}

void upper_in_place(char* c) { *c = static_cast<char>(to_upper(index_of(*c))); }
void lower_in_place(char* c) { *c = static_cast<char>(to_lower(index_of(*c))); }

void set_upper_of(const char* a, const char* b) {
    ed->cases.upper_of[index_of(a[0])] = index_of(b[0]);
    ++ed->cases.changes;
}

void set_lower_of(const char* a, const char* b) {
    ed->cases.lower_of[index_of(a[0])] = index_of(b[0]);
    ++ed->cases.changes;
}

void reverse_string(char* s) {
    size_t n = std::strlen(s);
    for (size_t i = 0, j = n; i + 1 < j; ++i, --j) {
        char t = s[i];
        s[i] = s[j - 1];
        s[j - 1] = t;
    }
}

namespace {

int32_t wide_case(int32_t code, bool upper) {
    auto w = static_cast<wint_t>(code);
    auto other = static_cast<int32_t>(upper ? std::towupper(w) : std::towlower(w));
    // ı (U+0131, two bytes) upper-cases to I (one): such a letter stays.
    return utf8_length(other) == utf8_length(code) ? other : code;
}

}  // namespace

int32_t upper_code(int32_t code) {
    if (code < 0x80 || !utf8_mode()) return to_upper(code);
    return wide_case(code, true);
}

int32_t lower_code(int32_t code) {
    if (code < 0x80 || !utf8_mode()) return to_lower(code);
    return wide_case(code, false);
}

int case_char_bytes(const char* text, int used, int offset, bool upper, char* out) {
    TextChar ch = char_at(text, used, offset);
    std::memcpy(out, text + offset, static_cast<size_t>(ch.length));
    if (ch.stray) return 1;
    int32_t other = upper ? upper_code(ch.code) : lower_code(ch.code);
    if (other == ch.code) return ch.length;
    if (ch.length == 1)
        out[0] = static_cast<char>(other);
    else
        utf8_encode(other, out);
    return ch.length;
}

int case_char_in_place(char* text, int used, int offset, bool upper) {
    char bytes[4];
    int n = case_char_bytes(text, used, offset, upper, bytes);
    std::memcpy(text + offset, bytes, static_cast<size_t>(n));
    return n;
}
