#include "text/buffer.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "core/editor.h"
#include "edit/undo.h"
#include "input/reply.h"
#include "term/memory.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/window.h"

const char* const kModeNames[kModeCount] = {"WRAP", "CMODE", "SPELL", "EXACT", "VIEW", "OVER",
                                            "MAGIC", "CRYPT", "ASAVE", "REP", "ABBREV"};
const char kModeLetters[] = "WCSEVOMYARB";

namespace {

// Copies a name into a record field, cutting it at the field's limit.
void copy_name(char* dest, const char* src, size_t size) {
    std::strncpy(dest, src, size - 1);
    dest[size - 1] = '\0';
}

void release_text_lines(Buffer* bp) {
    lines_relinked();
    Line* header = bp->header_line;
    for (Line* lp = header->next; lp != header;) {
        Line* next = lp->next;
        line_release(lp);
        lp = next;
    }
    header->next = header->prev = header;
}

// The lines a narrowing set aside are part of the buffer's text: whatever
// empties the buffer empties them too, and the buffer is no longer narrowed.
void release_narrowed_lines(Buffer* bp) {
    lines_relinked();
    for (Line* chain : {bp->narrow_above, bp->narrow_below}) {
        while (chain != nullptr) {
            Line* next = chain->next;
            line_release(chain);
            chain = next;
        }
    }
    bp->narrow_above = bp->narrow_below = nullptr;
    bp->flags &= static_cast<uint8_t>(~BufferFlag::narrowed);
}

}  // namespace

void free_param_names(Buffer* bp) {
    for (ParamName* p = bp->param_names; p != nullptr;) {
        ParamName* next = p->next;
        release(p->name);
        release(p);
        p = next;
    }
    bp->param_names = nullptr;
}

Buffer* find_buffer(const char* name, bool create, uint8_t flags) {
    char wanted[kBufferNameMax + 1];
    copy_name(wanted, name, sizeof wanted);
    TextState& ts = ed->text;
    for (Buffer* bp = ts.buffer_list; bp != nullptr; bp = bp->next)
        if (std::strcmp(bp->name, wanted) == 0) return bp;
    if (!create) return nullptr;

    void* mem = allocate(sizeof(Buffer));
    if (mem == nullptr) return nullptr;
    Line* header = line_alloc(0);
    if (header == nullptr) {
        release(mem);
        return nullptr;
    }
    auto* bp = new (mem) Buffer{};

    if (ts.buffer_list == nullptr || std::strcmp(ts.buffer_list->name, wanted) > 0) {
        bp->next = ts.buffer_list;
        ts.buffer_list = bp;
    } else {
        Buffer* after = ts.buffer_list;
        while (after->next != nullptr && std::strcmp(after->next->name, wanted) <= 0) after = after->next;
        bp->next = after->next;
        after->next = bp;
    }

    bp->use_stamp = ts.use_counter;
    bp->active = 1;
    lines_relinked();
    header->next = header->prev = header;
    bp->header_line = header;
    bp->pos.dot_line = header;
    bp->flags = flags;
    bp->modes = ts.gmode;
    bp->param_count = -1;
    std::strcpy(bp->name, wanted);
    return bp;
}

Buffer* next_visible_buffer() {
    Buffer* current = curbp();
    Buffer* bp = current;
    for (;;) {
        bp = (bp->next != nullptr) ? bp->next : ed->text.buffer_list;
        if (bp == current) return nullptr;
        if ((bp->flags & BufferFlag::invisible) == 0) return bp;
    }
}

int clear_buffer(Buffer* bp) {
    if ((bp->flags & (BufferFlag::changed | BufferFlag::invisible)) == BufferFlag::changed) {
        int s = mlyesno("Discard changes");
        if (s != TRUE) return s;
    }
    bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    Line* header = bp->header_line;
    while (header->next != header) line_free(header->next);
    release_narrowed_lines(bp);
    bp->pos.reset(header);
    bp->pos.first_col = 0;
    free_undos(bp);
    return TRUE;
}

void free_all_buffers() {
    TextState& ts = ed->text;
    while (ts.buffer_list != nullptr) {
        Buffer* bp = ts.buffer_list;
        ts.buffer_list = bp->next;
        free_param_names(bp);
        free_undos(bp);
        release_text_lines(bp);
        release_narrowed_lines(bp);
        line_release(bp->header_line);
        bp->~Buffer();
        release(bp);
    }
    ts.current_buffer = nullptr;
    ts.buffers_list = ts.screens_list = ts.undos_list = nullptr;
}

bool any_changed_buffer() {
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next)
        if ((bp->flags & (BufferFlag::changed | BufferFlag::invisible)) == BufferFlag::changed) return true;
    return false;
}

Buffer* least_recent_buffer() {
    Buffer* best = nullptr;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next)
        if (bp->use_stamp > 0 && (best == nullptr || bp->use_stamp < best->use_stamp)) best = bp;
    return best;
}

namespace {

long number_from_top(const Buffer* bp, const Line* lp) {
    long n = 1;
    for (const Line* p = bp->header_line->next; p != lp && p != bp->header_line; p = p->next) ++n;
    return n;
}

// Walks out from a line of known number both ways until lp is met. A line
// that is not in the text is met nowhere; it gets the number of the end of
// the buffer, as counting from the top gives it.
long number_from(const Buffer* bp, const Line* known, long number, const Line* lp) {
    const Line* header = bp->header_line;
    const Line* down = known;
    const Line* up = known;
    long down_steps = 0, up_steps = 0;
    for (;;) {
        if (down == lp) return number + down_steps;
        if (up == lp) return number - up_steps;
        bool down_open = down != header;
        bool up_open = up != header->next;
        if (!down_open && !up_open) return number + down_steps;
        if (down_open) {
            down = down->next;
            ++down_steps;
        }
        if (up_open) {
            up = up->prev;
            ++up_steps;
        }
    }
}

}  // namespace

long line_number(Buffer* bp, Line* lp) {
    TextState& ts = ed->text;
    long n = ts.numbered_buffer == bp ? number_from(bp, ts.numbered_line, ts.numbered_number, lp)
                                      : number_from_top(bp, lp);
    assert(n == number_from_top(bp, lp) && "a change to the lines did not forget the remembered line number");
    ts.numbered_buffer = bp;
    ts.numbered_line = lp;
    ts.numbered_number = n;
    return n;
}

void lines_relinked() { ed->text.numbered_buffer = nullptr; }

// The header counts as the line after the last, so its number moves with
// every line linked in or taken out anywhere.
void line_replacing(const Line* old, const Line* lp) {
    TextState& ts = ed->text;
    if (ts.numbered_line == old) ts.numbered_line = lp;
}

void line_linking_before(const Line* at) {
    TextState& ts = ed->text;
    if (ts.numbered_buffer == nullptr) return;
    if (ts.numbered_line == at || (ts.numbered_line == at->prev && ts.numbered_line == ts.numbered_buffer->header_line))
        ++ts.numbered_number;
    else if (ts.numbered_line != at->prev)
        lines_relinked();
}

void line_unlinking(const Line* lp) {
    TextState& ts = ed->text;
    if (ts.numbered_buffer == nullptr) return;
    if (ts.numbered_line == lp)
        ts.numbered_line = lp->next;  // which takes lp's number
    else if (ts.numbered_line == lp->next ||
             (ts.numbered_line == lp->prev && ts.numbered_line == ts.numbered_buffer->header_line))
        --ts.numbered_number;
    else if (ts.numbered_line != lp->prev)
        lines_relinked();
}

long buffer_size(Buffer* bp) {
    long size = 0;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next) size += lp->used + 1;
    return size;
}

namespace {

// The mode letters of a mode set, "." for each mode that is off.
void mode_letters(int modes, char* out) {
    for (int i = 0; i < kModeCount; ++i) out[i] = (modes & (1 << i)) ? kModeLetters[i] : '.';
    out[kModeCount] = '\0';
}

// Pads a line of the list with blanks to a column: in UTF-8 mode a name's
// characters take their display widths, so the columns after it stay in line.
void pad_to(char* line, size_t column) {
    size_t len = std::strlen(line);
    for (size_t width = static_cast<size_t>(text_columns(line, static_cast<int>(len))); width < column; ++width) line[len++] = ' ';
    line[len] = '\0';
}

}  // namespace

int fill_buffer_list(bool show_invisible) {
    TextState& ts = ed->text;
    Buffer* list = ts.buffers_list;
    if (list == nullptr) {
        list = ts.buffers_list = find_buffer("[Buffers]", true, BufferFlag::invisible);
        if (list == nullptr) return FALSE;
    }
    list->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    int s = clear_buffer(list);
    if (s != TRUE) return s;
    list->file_name[0] = '\0';

    if (!line_append(list, "ACTN   Modes        Size Buffer          File")) return FALSE;
    if (!line_append(list, "---- ----------- ------- --------------- ----")) return FALSE;

    // Room for every field at its widest: flags, modes, a size of any
    // length (a size past 9,999,999 widens its column rather than being
    // cut), the name, the file name and the undo figures.
    char line[32 + 24 + kBufferNameMax + 2 + kFileNameSize + 40];
    char letters[kModeCount + 1];
    mode_letters(ts.gmode, letters);
    std::snprintf(line, sizeof line, "     %s         Global Modes", letters);
    if (!line_append(list, line)) return FALSE;

    for (Buffer* bp = ts.buffer_list; bp != nullptr; bp = bp->next) {
        if ((bp->flags & BufferFlag::invisible) && !show_invisible) continue;
        mode_letters(bp->modes, letters);
        std::snprintf(line, sizeof line, "%c%c%c%c %s %7ld %s ", bp->active ? '@' : ' ',
                      (bp->flags & BufferFlag::changed) ? '*' : ' ', (bp->flags & BufferFlag::truncated) ? '#' : ' ',
                      (bp->flags & BufferFlag::narrowed) ? '<' : ' ', letters, buffer_size(bp), bp->name);
        if (bp->file_name[0] != '\0') {
            pad_to(line, 41);
            std::strcat(line, bp->file_name);
        }
        if (ed->display.dispundo) {
            pad_to(line, 50);
            size_t len = std::strlen(line);
            std::snprintf(line + len, sizeof line - len, "%5d%7d", bp->use_stamp, bp->undo_count);
        }
        if (!line_append(list, line)) return FALSE;
    }
    return TRUE;
}

