/*
 * Converts macro values between text and numbers or truth values, and classes tokens by their
 * first character. No conversion reports an error: a number without digits counts as 0.
 */
#include "macro/values.h"

#include <cstdint>
#include <cstdio>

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
    // Unsigned, so that a number too long for 32 bits wraps rather than
    // overflowing.
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
    // Unsigned negation wraps too: "-5" gives 4294967291, which the cast turns into -5.
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

bool text_to_truth(const char* text) {
    if (text[0] == 'F') return false;
    if (text[0] == 'T') return true;
    // Case counts: "true" has no digits, so it reads as 0 and is false.
    return text_to_number(text) != 0;
}

char* number_to_text(int n, char* dest) {
    // The longest result, "-2147483648", takes 11 characters and the NUL.
    std::snprintf(dest, 12, "%d", n);
    return dest;
}

const char* truth_to_text(bool truth) { return truth ? "TRUE" : "FALSE"; }

TokenKind token_kind(const char* token) {
    switch (token[0]) {
        case '\0': return TokenKind::empty;
        case '@': return TokenKind::interactive;
        case '#': return TokenKind::buffer_line;
        case '%': return TokenKind::user_variable;
        case '$': return TokenKind::environment_variable;
        case '&': return TokenKind::function;
        case '!': return TokenKind::directive;
        case '*': return TokenKind::label;
        case '"': return TokenKind::string;
        default: break;
    }
    // A sign is not a digit, so "-5" is a plain word.
    if (token[0] >= '0' && token[0] <= '9') return TokenKind::number;
    return TokenKind::plain_word;
}
