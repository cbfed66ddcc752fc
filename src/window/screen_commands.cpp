#include "window/screen_commands.h"

#include <cstring>
#include <string>

#include "core/editor.h"
#include "display/message_line.h"
#include "input/reply.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/screen.h"
#include "window/screen_select.h"
#include "window/window.h"

namespace {

constexpr int kScreenReplySize = 128;
constexpr size_t kNameColumn = 15;  // the names' column in the list
constexpr size_t kListWidth = 78;

// The longest start of a name that takes at most limit columns, never
// cutting a character.
size_t name_part(const char* name, size_t limit) {
    size_t length = std::strlen(name);
    if (!utf8_mode()) return std::min(length, limit);
    int used = static_cast<int>(length);
    int col = 0;
    int i = 0;
    while (i < used) {
        TextChar ch = char_at(name, used, i);
        int next = char_advance(col, ch, name + i);
        if (static_cast<size_t>(next) > limit) break;
        col = next;
        i += ch.length;
    }
    return static_cast<size_t>(i);
}

// The list of screens and the buffers their windows show, a line per
// screen, continued on lines that start at the buffer column. Widths are
// in columns, so that names of any letters keep the buffer column.
int fill_screen_list(Buffer* bp) {
    bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    int s = clear_buffer(bp);
    if (s != TRUE) return s;
    bp->file_name[0] = '\0';
    if (line_append(bp, "Screen         Buffers") != TRUE || line_append(bp, "------         -------") != TRUE)
        return FALSE;
    for (Screen* sp = first_screen(); sp != nullptr; sp = sp->next) {
        // A name of the column's width or more is cut one short, so that
        // it never runs into the first buffer name.
        std::string line(sp->name, name_part(sp->name, kNameColumn - 1));
        size_t width = static_cast<size_t>(text_columns(line.data(), static_cast<int>(line.size())));
        line.append(kNameColumn - width, ' ');
        width = kNameColumn;
        for (Window* wp = screen_windows(sp); wp != nullptr; wp = wp->next) {
            const char* name = wp->buffer->name;
            size_t name_width = static_cast<size_t>(text_columns(name, static_cast<int>(std::strlen(name))));
            if (width + name_width + 1 > kListWidth) {
                if (line_append(bp, line.c_str()) != TRUE) return FALSE;
                line.assign(kNameColumn, ' ');
                width = kNameColumn;
            }
            if (width > kNameColumn) {
                line += ' ';
                ++width;
            }
            line += name;
            width += name_width;
        }
        if (line_append(bp, line.c_str()) != TRUE) return FALSE;
    }
    return TRUE;
}

}  // namespace

int find_screen(bool, int) {
    char name[kScreenReplySize];
    int s = reply("Find Screen: ", name, sizeof name);
    if (s != TRUE) return s;
    Screen* sp = find_screen_by_name(name);
    if (sp == nullptr) {
        // The new screen's window starts at the point of the window left.
        Buffer* bp = curbp();
        bp->pos.dot_line = curwp()->pos.dot_line;
        bp->pos.dot_offset = curwp()->pos.dot_offset;
        sp = create_screen(name, bp);
        if (sp == nullptr) {
            force_message("%%Out of memory");
            return FALSE;
        }
    }
    return select_screen(sp, true);
}

int cycle_screens(bool, int) {
    Screen* last = first_screen();
    while (last->next != nullptr) last = last->next;
    return select_screen(last, true);
}

int delete_screen(bool, int) {
    char name[kScreenReplySize];
    int s = reply("Delete Screen: ", name, sizeof name);
    if (s != TRUE) return s;
    Screen* sp = find_screen_by_name(name);
    if (sp == nullptr) {
        write_message("[No such screen]");
        return FALSE;
    }
    if (sp == first_screen()) {
        write_message("%%Can't delete current screen");
        return FALSE;
    }
    unlink_screen(sp);
    free_screen(sp);
    redraw_screens();
    return TRUE;
}

int rename_screen(bool, int) {
    char name[kScreenReplySize];
    int s = reply("Change screen name to: ", name, sizeof name);
    if (s != TRUE) return s;
    if (find_screen_by_name(name) != nullptr) {
        write_message("[Screen name already in use]");
        return FALSE;
    }
    size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(allocate(length + 1));
    if (copy == nullptr) {
        force_message("%%Out of memory");
        return FALSE;
    }
    std::memcpy(copy, name, length + 1);
    Screen* sp = first_screen();
    release(sp->name);
    sp->name = copy;
    return TRUE;
}

int list_screens(bool, int) {
    Buffer* bp = ed->text.screens_list;
    if (bp == nullptr) return FALSE;
    int s = fill_screen_list(bp);
    if (s != TRUE) return s;
    return show_list_buffer(bp);
}
