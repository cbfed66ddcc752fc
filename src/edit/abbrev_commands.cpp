#include "edit/abbrev_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "display/message_line.h"
#include "edit/abbrev.h"
#include "input/reply.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr char kListName[] = "Abbreviation list";
constexpr int kListNameWidth = 20;   // the text starts in the column after
constexpr int kListTextMax = 108;    // characters of the text shown
constexpr int kListLineMax = 127;
constexpr int kValueReplySize = 128;

std::string list_line(const Abbreviation* ap) {
    std::string line = ap->name;
    int width = text_columns(line.data(), static_cast<int>(line.size()));
    if (width < kListNameWidth) line.append(static_cast<size_t>(kListNameWidth - width), ' ');
    int text = static_cast<int>(strnlen(ap->text, kListTextMax + 4));
    line.append(ap->text, static_cast<size_t>(cut_at_char(ap->text, text, kListTextMax)));
    // Cut where a character ends, so the line never ends in half of one.
    line.resize(static_cast<size_t>(cut_at_char(line.data(), static_cast<int>(line.size()), kListLineMax)));
    return line;
}

// The buffer offered when nothing is typed: the next one a user would want.
const char* default_buffer_name() {
    Buffer* bp = next_visible_buffer();
    return bp != nullptr ? bp->name : "main";
}

}  // namespace

int add_abbrev(bool f, int n) {
    char name[kAbbrevNameMax + 1];
    int s = reply("Abbreviation to set: ", name, sizeof name);
    if (s != TRUE) return s;
    char text[kValueReplySize];
    if (f) {
        std::snprintf(text, sizeof text, "%d", n);
    } else {
        s = reply("Value: ", text, sizeof text);
        if (s == ABORT) return ABORT;
        if (s != TRUE) text[0] = '\0';
    }
    return abbrev_add(name, text);
}

int delete_abbrev(bool, int) {
    char name[kAbbrevNameMax + 1];
    int s = reply("Abbreviation to delete: ", name, sizeof name);
    if (s != TRUE) return s;
    return abbrev_delete(name);
}

int kill_abbrevs(bool, int) {
    abbrev_clear();
    return TRUE;
}

int describe_abbrevs(bool, int) {
    // A user's own buffer of that name is asked about before its text goes.
    Buffer* list = find_buffer(kListName, true, BufferFlag::invisible);
    if (list == nullptr || clear_buffer(list) != TRUE) {
        write_message("Can not display abbreviation list");
        return FALSE;
    }
    write_message("[Building Abbreviation list]");
    for (const Abbreviation* ap = ed->abbrevs.list; ap != nullptr; ap = ap->next) {
        std::string line = list_line(ap);
        if (line_append(list, line.data(), static_cast<int>(line.size())) != TRUE) return FALSE;
    }
    int s = show_list_buffer(list);
    erase_message_line();
    return s;
}

int insert_abbrevs(bool, int) {
    Buffer* bp = curbp();
    // line_append does not refuse a VIEW buffer: this command does.
    if (bp->modes & Mode::view) return refuse_view();
    Line* last = bp->header_line->prev;
    int s = TRUE;
    for (const Abbreviation* ap = ed->abbrevs.list; ap != nullptr && s == TRUE; ap = ap->next) {
        s = line_append(bp, ap->name);
        if (s == TRUE) s = line_append(bp, ap->text);
    }
    if (bp->header_line->prev != last) line_changed(Hint::hard);
    return s;
}

int define_abbrevs(bool, int) {
    Buffer* bp = prompt_buffer("Define Abbreviations in buffer", default_buffer_name(), true);
    if (bp == nullptr) return ABORT;
    const Line* header = bp->header_line;
    for (const Line* lp = header->next; lp != header && lp->next != header; lp = lp->next->next) {
        int length = lp->used < kAbbrevNameMax ? lp->used : kAbbrevNameMax;
        std::string name(lp->text(), static_cast<size_t>(length));
        std::string text(lp->next->text(), static_cast<size_t>(lp->next->used));
        // A line with no name defines nothing; the pairs after it still count.
        if (name.empty() || name[0] == '\0') continue;
        if (abbrev_add(name.c_str(), text.c_str()) != TRUE) return FALSE;
    }
    return TRUE;
}
