#include "macro/values.h"

#include <climits>

int text_to_number(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
        if (*p == '+') ++p;
    } else if (*p == '+') {
        ++p;
    }
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

bool text_to_truth(const char* text) {
    if (text[0] == 'F') return false;
    if (text[0] == 'T') return true;
    return text_to_number(text) != 0;
}
