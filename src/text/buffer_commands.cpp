// The buffer commands that ask for a buffer or a name: select-buffer,
// pop-buffer, delete-buffer, name-buffer and list-buffers.
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// The buffer offered when nothing is typed: the next one a user would want.
const char* default_buffer_name() {
    Buffer* bp = next_visible_buffer();
    return bp != nullptr ? bp->name : "main";
}

}  // namespace

int select_buffer(bool f, int) {
    Buffer* bp = prompt_buffer("Use buffer", default_buffer_name(), true);
    if (bp == nullptr) return ABORT;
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
