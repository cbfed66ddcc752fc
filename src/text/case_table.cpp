#include "text/case_table.h"

#include <cstring>

#include "core/editor.h"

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

bool is_lower(int c) { return ed->cases.upper_of[index_of(c)] != 0; }
bool is_upper(int c) { return ed->cases.lower_of[index_of(c)] != 0; }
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
