#include "edit/abbrev.h"

#include <cstring>
#include <string>

#include "core/bindings.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/window.h"

namespace {

char* copy_text(const char* text) {
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(allocate(length + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

void free_abbreviation(Abbreviation* ap) {
    release(ap->text);
    release(ap);
}

// The link that points at the first entry whose name does not sort before
// name: where that name is, or would go.
Abbreviation** link_for(const char* name) {
    Abbreviation** link = &ed->abbrevs.list;
    while (*link != nullptr && std::strcmp((*link)->name, name) < 0) link = &(*link)->next;
    return link;
}

void forget_typed_word() {
    ed->abbrevs.word_length = 0;
    ed->abbrevs.word[0] = '\0';
}

// The typed word stands just before the point on its line. It may not: a
// count, a refused insertion or a hook moving the point leaves the word
// noted but not there, and nothing else is to be deleted in its place.
bool typed_word_before_point() {
    const AbbrevState& as = ed->abbrevs;
    const Window* wp = curwp();
    int offset = wp->pos.dot_offset;
    if (offset < as.word_length) return false;
    return std::memcmp(wp->pos.dot_line->text() + offset - as.word_length, as.word,
                       static_cast<size_t>(as.word_length)) == 0;
}

// Puts one character of an expansion in, as typing it would: a space past
// the fill column in WRAP mode wraps first.
int insert_expansion_char(char c) {
    if (c == '\r') return line_split();
    if (c == ' ' && (curbp()->modes & Mode::wrap) && ed->edit.fillcol > 0 && current_column(false) > ed->edit.fillcol)
        execute_hook(&ed->bindings.wraphook, false, 1);
    return linsert(1, static_cast<unsigned char>(c));
}

}  // namespace

AbbrevState::~AbbrevState() {
    while (list != nullptr) {
        Abbreviation* ap = list;
        list = ap->next;
        free_abbreviation(ap);
    }
}

const char* abbrev_lookup(const char* name) {
    Abbreviation* ap = *link_for(name);
    return ap != nullptr && std::strcmp(ap->name, name) == 0 ? ap->text : nullptr;
}

int abbrev_add(const char* name, const char* text) {
    char key[kAbbrevNameMax + 1];
    std::strncpy(key, name, kAbbrevNameMax);
    key[kAbbrevNameMax] = '\0';
    if (key[0] == '\0') return FALSE;

    // Everything is allocated before the list changes, so that a failure
    // keeps the definition there was.
    char* copy = copy_text(text);
    if (copy == nullptr) {
        force_message("%%Out of memory");
        return FALSE;
    }
    Abbreviation** link = link_for(key);
    if (*link != nullptr && std::strcmp((*link)->name, key) == 0) {
        release((*link)->text);
        (*link)->text = copy;
        return TRUE;
    }
    auto* ap = static_cast<Abbreviation*>(allocate(sizeof(Abbreviation)));
    if (ap == nullptr) {
        release(copy);
        force_message("%%Out of memory");
        return FALSE;
    }
    std::memcpy(ap->name, key, sizeof key);
    ap->text = copy;
    ap->next = *link;
    *link = ap;
    return TRUE;
}

int abbrev_delete(const char* name) {
    Abbreviation** link = link_for(name);
    Abbreviation* ap = *link;
    if (ap == nullptr || std::strcmp(ap->name, name) != 0) return FALSE;
    *link = ap->next;
    free_abbreviation(ap);
    return TRUE;
}

void abbrev_clear() {
    AbbrevState& as = ed->abbrevs;
    while (as.list != nullptr) {
        Abbreviation* ap = as.list;
        as.list = ap->next;
        free_abbreviation(ap);
    }
}

void abbrev_note_char(int c) {
    if ((curbp()->modes & Mode::abbrev) == 0) return;
    AbbrevState& as = ed->abbrevs;
    if (as.word_length == kTypedWordSize - 1) {
        std::memmove(as.word, as.word + 1, kTypedWordSize - 2);
        --as.word_length;
    }
    as.word[as.word_length++] = static_cast<char>(c);
    as.word[as.word_length] = '\0';
}

bool abbrev_typed_word_defined() {
    return ed->abbrevs.word_length > 0 && abbrev_lookup(ed->abbrevs.word) != nullptr;
}

void abbrev_expand() {
    if ((curbp()->modes & (Mode::abbrev | Mode::view)) != Mode::abbrev) return;
    AbbrevState& as = ed->abbrevs;
    const char* found = as.word_length > 0 ? abbrev_lookup(as.word) : nullptr;
    if (found == nullptr || !typed_word_before_point()) {
        forget_typed_word();
        return;
    }
    // A copy: the wrap hook may run a macro that changes the list.
    std::string text = found;
    int length = as.word_length;
    forget_typed_word();

    if (line_delete(-length, false) != TRUE) return;
    for (char c : text) {
        if (insert_expansion_char(c) != TRUE) return;
    }
    if (ed->variables.abbell) term().beep();
}
