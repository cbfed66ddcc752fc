// Switching and freeing buffers, which run hooks, read files and drop
// bindings, and the buffer commands.
#include "text/buffer_commands.h"

#include <cstring>

#include "core/bindings.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "edit/undo.h"
#include "file/file_commands.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "macro/procedure.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// The buffer offered when nothing is typed: the next one a user would want.
const char* default_buffer_name() {
    // The search starts after the current buffer, wraps round the list and skips invisible
    // buffers; it yields null when no other visible buffer exists.
    Buffer* bp = next_visible_buffer();
    return bp != nullptr ? bp->name : "main";
}

}  // namespace

int select_buffer(bool f, int) {
    Buffer* bp = prompt_buffer("Use buffer", default_buffer_name(), true);
    if (bp == nullptr) return ABORT;
    // Once invisible, the buffer is passed over by next_visible_buffer, and clear_buffer discards
    // its changes without asking.
    if (f) bp->flags |= BufferFlag::invisible;
    return switch_buffer(bp);
}

int pop_buffer(bool f, int) {
    Buffer* bp = prompt_buffer("Pop buffer", default_buffer_name(), true);
    if (bp == nullptr) return ABORT;
    if (f) bp->flags |= BufferFlag::invisible;
    // The pop-up ends the text with a rule line. This buffer is not a list
    // that is filled afresh each time, so the rule must not stay in its text.
    Line* last = bp->header_line->prev;
    int s = popup_buffer(bp, read_raw_key);
    // In an empty buffer last is the header itself, so the comparison still detects an added rule
    // line; if nothing was added, nothing is freed.
    if (bp->header_line->prev != last) line_free(bp->header_line->prev);
    return s;
}

int delete_buffer(bool, int) {
    Buffer* bp = prompt_buffer("Kill buffer", default_buffer_name(), true);
    if (bp == nullptr) return ABORT;
    return free_buffer(bp);
}

int name_buffer(bool, int) {
    char name[kBufferNameMax + 1];
    for (;;) {
        if (reply("Change buffer name to: ", name, sizeof name) != TRUE || name[0] == '\0') return FALSE;
        Buffer* other = find_buffer(name, false, 0);
        // Asks again while another buffer holds the name; retyping the current buffer's own name
        // is accepted.
        if (other == nullptr || other == curbp()) break;
    }
    std::strcpy(curbp()->name, name);
    mark_mode_lines();
    erase_message_line();
    return TRUE;
}

int list_buffers(bool f, int) {
    int s = fill_buffer_list(f);
    if (s != TRUE) return s;
    return show_list_buffer(ed->text.buffers_list);
}

int switch_buffer(Buffer* bp) {
    // Runs while the old buffer is still current, and before curwp() is read, so the window used
    // below is the one current after the hook.
    execute_hook(&ed->bindings.exbhook, false, 1);

    Window* wp = curwp();
    window_release_buffer(wp);

    // Incrementing first gives bp a higher stamp than any earlier switch: from 7, bp gets 8.
    // least_recent_buffer picks the lowest positive stamp.
    ed->text.use_counter++;
    ed->text.current_buffer = bp;
    bp->use_stamp = ed->text.use_counter;

    if (!bp->active) {
        // The reader's own status is reported by the reader.
        readin(bp->file_name);
        // Set whatever readin returned, so a failed read is not repeated at the next switch.
        bp->active = 1;
        // With no lines read, the header's next is the header itself, so dot still points at a
        // valid line.
        bp->pos.dot_line = bp->header_line->next;
        bp->pos.dot_offset = 0;
    }

    window_attach_buffer(wp, bp);
    wp->top_line = bp->header_line;
    wp->flags |= Hint::force | Hint::hard | Hint::mode;

    execute_hook(&ed->bindings.bufhook, false, 1);
    return TRUE;
}

int free_buffer(Buffer* bp) {
    if (bp->window_count != 0) {
        write_message("Buffer is being displayed");
        return FALSE;
    }
    if (bp->exec_count != 0) {
        write_message("%%Can not kill an executing buffer");
        return FALSE;
    }
    free_param_names(bp);
    unbind_buffer_keys(bp);
    free_undos(bp);
    // Any answer but yes leaves bp on the list. On TRUE the text and narrowed lines are gone,
    // leaving just the header to release below.
    int s = clear_buffer(bp);
    if (s != TRUE) return s;

    TextState& ts = ed->text;
    if (ts.buffer_list == bp) {
        ts.buffer_list = bp->next;
    } else {
        // Relies on bp being on the list, since the walk stops only at its predecessor.
        Buffer* prev = ts.buffer_list;
        while (prev->next != bp) prev = prev->next;
        prev->next = bp->next;
    }
    // fill_buffer_list reuses this pointer while it is non-null; clearing it makes the next
    // listing look up or create the buffer again.
    if (ts.buffers_list == bp) ts.buffers_list = nullptr;
    if (ts.screens_list == bp) ts.screens_list = nullptr;
    if (ts.undos_list == bp) ts.undos_list = nullptr;
    line_release(bp->header_line);
    // find_buffer built the object with placement new in allocated memory, so destruction and
    // release are separate steps.
    bp->~Buffer();
    release(bp);
    return TRUE;
}

int next_buffer(bool f, int n) {
    if (!f) n = 1;
    if (n <= 0) return FALSE;
    while (n-- > 0) {
        Buffer* bp = next_visible_buffer();
        if (bp == nullptr) return FALSE;
        // Each step is a full switch, running hooks and reading unread files on the way.
        int s = switch_buffer(bp);
        if (s != TRUE) return s;
    }
    return TRUE;
}

int unmark_buffer(bool, int) {
    curbp()->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    mark_mode_lines();
    return TRUE;
}
