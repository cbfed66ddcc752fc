#include "edit/word_chars.h"

#include <cstring>
#include <cwctype>

#include "core/editor.h"
#include "text/case_table.h"
#include "text/columns.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

bool is_word_char(int c) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && utf8_mode()) return false;
    const WordChars& w = ed->edit.word_chars;
    if (w.table_on) return w.table[b];
    return is_letter(b) || (b >= '0' && b <= '9') || b == '_';
}

namespace {

// A combining mark belongs to the letter it is drawn on, so a word keeps
// its accents when they are written as marks of their own ("e" U+0301).
// The C library calls most of them punctuation. Zero-width spaces, joiners
// and direction marks also take no columns but are no part of a word.
bool is_combining_mark(int32_t code) {
    if ((code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
        (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF)
        return false;
    return code_width(code) == 0;
}

}  // namespace

// The table holds bytes, so a character of several bytes counts as held by
// $wchars when all its bytes are flagged: setting it to "é" makes é a word
// character.
bool is_word_char_at(const char* text, int used, int offset) {
    auto b = static_cast<unsigned char>(text[offset]);
    if (b < 0x80 || !utf8_mode()) return is_word_char(b);
    TextChar ch = char_at(text, used, offset);
    if (ch.stray) return false;
    const WordChars& w = ed->edit.word_chars;
    if (!w.table_on) return std::iswalnum(static_cast<wint_t>(ch.code)) != 0 || is_combining_mark(ch.code);
    for (int i = 0; i < ch.length; ++i)
        if (!w.table[static_cast<unsigned char>(text[offset + i])]) return false;
    return true;
}

bool in_word() {
    const Window* wp = curwp();
    const Line* lp = wp->pos.dot_line;
    if (wp->pos.dot_offset >= lp->used) return false;
    return is_word_char_at(lp->text(), lp->used, wp->pos.dot_offset);
}

void set_word_chars(const char* text) {
    WordChars& w = ed->edit.word_chars;
    std::memset(w.table, 0, sizeof w.table);
    w.table_on = *text != '\0';
    for (const char* p = text; *p != '\0'; ++p) w.table[static_cast<unsigned char>(*p)] = true;
}
