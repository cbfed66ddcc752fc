#include "edit/word_chars.h"

#include <cstring>

#include "core/editor.h"
#include "text/case_table.h"
#include "text/line.h"
#include "window/window.h"

bool is_word_char(int c) {
    auto b = static_cast<unsigned char>(c);
    const WordChars& w = ed->edit.word_chars;
    if (w.table_on) return w.table[b];
    return is_letter(b) || (b >= '0' && b <= '9') || b == '_';
}

bool in_word() {
    const Window* wp = curwp();
    if (wp->pos.dot_offset >= wp->pos.dot_line->used) return false;
    return is_word_char(static_cast<unsigned char>(wp->pos.dot_line->at(wp->pos.dot_offset)));
}

void set_word_chars(const char* text) {
    WordChars& w = ed->edit.word_chars;
    std::memset(w.table, 0, sizeof w.table);
    w.table_on = *text != '\0';
    for (const char* p = text; *p != '\0'; ++p) w.table[static_cast<unsigned char>(*p)] = true;
}
