#include "text/utf8.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

#include "core/editor.h"

bool utf8_mode() { return ed->text.utf8; }

void choose_text_mode() {
    const char* name = std::setlocale(LC_CTYPE, "");
    const char* set = name != nullptr ? nl_langinfo(CODESET) : "";
    ed->text.utf8 = std::strcmp(set, "UTF-8") == 0;
    if (!ed->text.utf8) std::setlocale(LC_CTYPE, "C");
}

int utf8_lead_length(int byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 0;
}

int utf8_decode(const char* p, int avail, int32_t* code) {
    if (avail <= 0) return 0;
    auto b0 = static_cast<unsigned char>(p[0]);
    if (b0 < 0x80) {
        *code = b0;
        return 1;
    }
    int n = utf8_lead_length(b0);
    if (n == 0 || n > avail) return 0;
    int32_t c = b0 & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        auto b = static_cast<unsigned char>(p[i]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong three- and four-byte forms, surrogates and values past
    // U+10FFFF are not characters (C0 and C1 never lead, so two-byte forms
    // are never overlong).
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return n;
}

int utf8_encode(int32_t code, char* out) {
    auto put = [&](int i, int32_t v) { out[i] = static_cast<char>(v); };
    if (code < 0x80) {
        put(0, code);
        return 1;
    }
    if (code < 0x800) {
        put(0, 0xC0 | (code >> 6));
        put(1, 0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        put(0, 0xE0 | (code >> 12));
        put(1, 0x80 | ((code >> 6) & 0x3F));
        put(2, 0x80 | (code & 0x3F));
        return 3;
    }
    put(0, 0xF0 | (code >> 18));
    put(1, 0x80 | ((code >> 12) & 0x3F));
    put(2, 0x80 | ((code >> 6) & 0x3F));
    put(3, 0x80 | (code & 0x3F));
    return 4;
}

TextChar char_at(const char* text, int used, int offset) {
    auto b = static_cast<unsigned char>(text[offset]);
    if (b < 0x80 || !utf8_mode()) return {1, b, false};
    int32_t code = 0;
    int n = utf8_decode(text + offset, used - offset, &code);
    if (n == 0) return {1, b, true};
    return {n, code, false};
}

int next_char_offset(const char* text, int used, int offset) {
    if (offset >= used) return used;
    return offset + char_at(text, used, offset).length;
}

int prev_char_offset(const char* text, int used, int offset) {
    if (offset <= 0) return 0;
    if (!utf8_mode() || static_cast<unsigned char>(text[offset - 1]) < 0x80) return offset - 1;
    // The character ending here starts at most three bytes back, at a byte
    // whose sequence runs exactly to offset; otherwise the last byte is a
    // stray of its own.
    for (int back = 2; back <= 4 && offset - back >= 0; ++back) {
        int start = offset - back;
        int32_t code = 0;
        if (utf8_decode(text + start, used - start, &code) == back) return start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
    }
    return offset - 1;
}

int count_chars(const char* text, int from, int to) {
    if (!utf8_mode()) return to - from;
    int n = 0;
    for (int i = from; i < to; i = next_char_offset(text, to, i)) ++n;
    return n;
}

int cut_at_char(const char* text, int used, int limit) {
    if (limit >= used) return used;
    if (limit <= 0) return 0;
    if (!utf8_mode()) return limit;
    // A character that would be cut starts at most three bytes back, at the
    // nearest byte that is not a continuation byte.
    for (int b = limit - 1; b >= 0 && b >= limit - 3; --b) {
        if ((static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) continue;
        int32_t code = 0;
        int n = utf8_decode(text + b, used - b, &code);
        return b + n > limit ? b : limit;
    }
    return limit;
}
