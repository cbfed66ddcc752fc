#include "edit/undo_commands.h"

#include <cstdio>
#include <string>

#include "core/editor.h"
#include "edit/undo.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

namespace {

const char* kind_name(int kind) {
    switch (kind) {
    case UndoKind::CMND: return "CMND  ";
    case UndoKind::CPOS: return "CPOS  ";
    case UndoKind::DELC: return "DELC  ";
    case UndoKind::DSTR: return "DSTR  ";
    case UndoKind::INSC: return "INSC  ";
    case UndoKind::ISTR: return "ISTR  ";
    case UndoKind::REPC: return "REPC  ";
    default: return "      ";
    }
}

// A deleted text of this many characters or more shows its start and a "+".
constexpr int kShownText = 19;

std::string undo_line(const UndoRecord* u, int ordinal) {
    char head[64];
    std::snprintf(head, sizeof head, "%7d %7d/%-6d %-3d %s", ordinal, u->line_number, u->offset, u->count,
                  kind_name(u->kind));
    std::string line = head;
    switch (u->kind) {
    case UndoKind::DELC:
    case UndoKind::INSC:
    case UndoKind::REPC:
        // The character itself, the way a key without flags is named (a
        // line break is the byte 13, a NUL stays a NUL).
        line += u->data[0];
        break;
    case UndoKind::DSTR:
        line += '"';
        if (count_chars(u->data, 0, u->count) >= kShownText) {
            // The first characters, whole ones in UTF-8 mode.
            int shown = 0;
            for (int i = 0; i < kShownText; ++i) shown = next_char_offset(u->data, u->count, shown);
            line.append(u->data, static_cast<size_t>(shown));
            line += '+';
        } else {
            line.append(u->data, static_cast<size_t>(u->count));
        }
        line += '"';
        break;
    default:
        break;
    }
    return line;
}

}  // namespace

int undo(bool f, int n) {
    if (!f) n = 1;
    if (n <= 0) return FALSE;
    Buffer* bp = curbp();
    while (bp->undo_list != nullptr) {
        int s = undo_one();
        if (s != TRUE) return s;
        // The command boundary that is left at the head is taken back by
        // the next undo, which so starts where that command started.
        if (bp->undo_list != nullptr && bp->undo_list->kind == UndoKind::CMND && --n <= 0) return TRUE;
    }
    return TRUE;
}

int delete_undos(bool, int) {
    free_undos(curbp());
    return TRUE;
}

int list_undos(bool, int) {
    Buffer* list = ed->text.undos_list;
    if (list == nullptr) return FALSE;
    Buffer* bp = curbp();
    list->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    int s = clear_buffer(list);
    if (s != TRUE) return s;
    list->file_name[0] = '\0';
    if (line_append(list, "           Line/Pos  REP   Type  Data") != TRUE ||
        line_append(list, "           --------  ---   ----  ----") != TRUE)
        return FALSE;
    int ordinal = bp->undo_count;
    for (const UndoRecord* u = bp->undo_list; u != nullptr; u = u->next, --ordinal) {
        std::string line = undo_line(u, ordinal);
        if (line_append(list, line.data(), static_cast<int>(line.size())) != TRUE) return FALSE;
    }
    return show_list_buffer(list);
}
