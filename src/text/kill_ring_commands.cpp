// The commands that put killed text back and turn the kill ring: yank,
// yank-pop, cycle-ring and delete-kill-ring.
#include "text/kill_ring_commands.h"

#include "core/editor.h"
#include "display/message_line.h"
#include "term/lost.h"
#include "text/buffer.h"
#include "text/kill_ring.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// One step of the ring in a direction (-1 toward older kills), skipping
// empty slots; stays put when every other slot is empty.
void step_ring(int direction) {
    KillRingState& k = ed->kill;
    int start = k.current;
    do {
        k.current = (k.current + direction + kKillSlots) % kKillSlots;
    } while (kill_slot_empty(k.slots[k.current]) && k.current != start);
}

}  // namespace

int yank(bool, int n) {
    if (curbp()->modes & Mode::view) return refuse_view();
    if (n < 0) return FALSE;
    KillRingState& k = ed->kill;
    // Reset even for a count of 0, so a yank-pop never removes text that
    // an earlier yank inserted.
    k.yank_length = 0;
    const KillSlot& s = k.slots[k.current];
    if (kill_slot_empty(s)) return TRUE;

    Window* wp = curwp();
    Line* before = wp->pos.dot_line->prev;
    int offset = wp->pos.dot_offset;
    while (n-- > 0) {
        if (terminal_gone()) return ABORT;
        k.yank_length = 0;
        kill_slot_for_each(s, [&](int c) {
            // Only characters that went in count, so that yank-pop removes
            // exactly what this yank inserted.
            if ((c == 13 ? line_split() : linsert(1, c)) == TRUE) k.yank_length++;
        });
    }
    if (k.yankflag) {
        wp->pos.dot_line = before->next;
        wp->pos.dot_offset = static_cast<int16_t>(offset);
        wp->flags |= Hint::move;
    }
    ed->core.this_command_flags |= CommandFlag::yank;
    return TRUE;
}

int cycle_ring(bool f, int n) {
    if (!f || n == 0) return TRUE;
    KillRingState& k = ed->kill;
    int filled = 0;
    for (const KillSlot& s : k.slots) filled += kill_slot_empty(s) ? 0 : 1;
    if (filled == 0) return TRUE;

    // A positive count rotates toward older kills, a negative one back
    // toward newer kills. The steps run round the filled slots, so only
    // the count modulo their number matters: the work stays bounded for
    // any count.
    int direction = n > 0 ? -1 : 1;
    long steps = n > 0 ? static_cast<long>(n) : -static_cast<long>(n);
    if (kill_slot_empty(k.slots[k.current])) {
        step_ring(direction);  // the first step lands on a filled slot
        --steps;
    }
    steps %= filled;
    while (steps-- > 0) step_ring(direction);
    return TRUE;
}

int yank_pop(bool f, int n) {
    bool after_yank = (ed->core.last_command_flags & CommandFlag::yank) != 0;
    if (after_yank && !f) {
        f = true;
        n = 1;
    }
    cycle_ring(f, n);
    if (after_yank) {
        // With $yankflag the yanked text lies after the point.
        long length = ed->kill.yank_length;
        line_delete(ed->kill.yankflag ? length : -length, false);
    }
    return yank(false, 1);
}

int delete_kill_ring(bool, int) {
    for (int i = 0; i < kKillSlots; ++i) kill_new();
    write_message("[Kill ring cleared]");
    return TRUE;
}
