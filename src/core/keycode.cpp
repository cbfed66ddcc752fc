#include "core/keycode.h"

#include <cstring>

#include "text/case_table.h"

namespace {

// The flag prefixes in the order they are written and read. "^X" comes
// first but is read separately: alone it names control-X, not the prefix.
struct FlagText {
    KeyCode flag;
    char text[3];
};

constexpr FlagText kModifierTexts[] = {
    {Key::alt, "A-"},  {Key::shift, "S-"},    {Key::mouse, "MS"},
    {Key::meta, "M-"}, {Key::function, "FN"},
};

bool starts_with(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

char* key_name(KeyCode code, char* dest) {
    char* p = dest;
    auto put = [&p](const char* s) {
        while (*s != '\0') *p++ = *s++;
    };
    if (code & Key::ctlx) put("^X");
    for (const FlagText& m : kModifierTexts)
        if (code & m.flag) put(m.text);
    int c = code & 0xFF;
    if (code & Key::control) {
        // Control-space shows as ^@ only when nothing precedes the ^;
        // after a prefix it keeps its space ("M-^ ").
        if (c == ' ' && p == dest) c = '@';
        put("^");
    }
    *p++ = static_cast<char>(c);
    *p = '\0';
    return dest;
}

char* char_key_name(KeyCode first, const char* bytes, int n, char* dest) {
    if (n <= 1) return key_name(first, dest);
    std::memcpy(dest, bytes, static_cast<size_t>(n));
    dest[n] = '\0';
    return dest;
}

KeyCode key_code_from_name(char* text) {
    KeyCode flags = 0;
    char* p = text;
    if (starts_with(p, "^X") && p[2] != '\0') {
        flags |= Key::ctlx;
        p += 2;
    }
    for (const FlagText& m : kModifierTexts) {
        if (starts_with(p, m.text)) {
            flags |= m.flag;
            p += 2;
        }
    }
    if (p[0] == '^' && p[1] != '\0') {
        flags |= Key::control;
        ++p;
        if (*p == '@') *p = ' ';
    }
    int c = static_cast<unsigned char>(*p);
    if (c < 32) {
        // A control character typed literally. At the end of the text there
        // is no character to rewrite, only the code to make.
        c += 64;
        flags |= Key::control;
        if (*p != '\0') *p = static_cast<char>(c);
    }
    constexpr KeyCode kNoFolding = Key::alt | Key::shift | Key::mouse | Key::function;
    if ((flags & kNoFolding) == 0 && (flags & (Key::meta | Key::ctlx)) != 0) {
        // Prefixed letters are read as their upper-case form so that M-x and
        // M-X are one key; a plain ^a stays distinct from ^A.
        c = to_upper(c);
        if (*p != '\0') *p = static_cast<char>(c);
    }
    return (c & 0xFF) | flags;
}
