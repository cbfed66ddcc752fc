/*
 * Carries out mouse presses, drags, releases and wheel steps as window, screen, region and
 * scrolling commands. A press command first selects the screen under the pointer, makes the
 * pointer relative to it, and records its spot in ed->mouse. The release reads that record to tell
 * a click from a drag and to see what was grabbed: text, a mode line, the message line or a
 * corner. Click counting and the look-up of the earlier window must come before the record is
 * overwritten.
 */
#include "window/mouse_commands.h"

#include <cstdio>

#include "core/command_table.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "edit/motion.h"
#include "edit/region.h"
#include "text/kill_ring_commands.h"
#include "window/mouse.h"
#include "window/screen.h"
#include "window/screen_select.h"
#include "window/window.h"
#include "window/window_commands.h"

namespace {

enum Action { kMovePressed = 1, kRegionPressed = 2, kRegionReleased = 3 };

// The pointer, relative to the current screen's origin.
struct Point {
    int y;
    int x;
};

// Rewrites the pointer position in place, so it may run only once per event, and after
// locate_screen, which needs it absolute. With a column origin of 10, column 25 becomes 15; a
// second call would make it 5.
Point make_relative() {
    InputState& in = ed->input;
    in.xpos -= term().col_origin;
    in.ypos -= term().row_origin;
    return {in.ypos, in.xpos};
}

// A press or release on the spot of the last one, with one of the actions
// that continue a series, adds a click; anything else starts a new series.
void count_clicks(Point p, int action_a, int action_b) {
    // After a change of screen, locate_screen has left -1 as the last spot, which no spot on the
    // screen matches, so the series starts over at 1.
    MouseState& m = ed->mouse;
    if ((m.last_mouse_action != action_a && m.last_mouse_action != action_b) || m.last_press_row != p.y ||
        m.last_press_col != p.x)
        m.click_count = 0;
    ++m.click_count;
}

void remember_press(Point p, int action) {
    MouseState& m = ed->mouse;
    m.last_mouse_action = action;
    m.last_press_row = p.y;
    m.last_press_col = p.x;
}

// The point's row of the current window may be drawn shifted sideways to
// show a point far to the right; a column on it counts from that shift.
int corrected_column(const Window* wp, Point p) {
    if (wp == curwp() && line_at_row(wp, p.y) == wp->pos.dot_line) return p.x + ed->display.extended_shift;
    return p.x;
}

void place_point(Window* wp, int row, int col) {
    Line* lp = line_at_row(wp, row);
    if (lp == nullptr) return;
    wp->pos.dot_line = lp;
    wp->pos.dot_offset = static_cast<int16_t>(offset_at_column(wp, lp, col));
    wp->flags |= Hint::move;
}

void select_and_mark(Window* wp, const Window* before) {
    select_window(wp);
    if (wp != before) mark_mode_lines();
}

// The limit is 14 because the region's other end is kept in mark hilight + 1, and 15 is the last
// of the 16 marks.
bool hilight_in_range() { return ed->display.hilight >= 0 && ed->display.hilight <= 14; }

// The screen's origin goes to the release point (a drag from the top-left
// corner).
void move_origin(Point p) {
    change_screen_row(true, p.y + term().row_origin);
    change_screen_column(true, p.x + term().col_origin);
    redraw_screens();
}

// The release point becomes the screen's bottom-right corner.
void resize_to(Point p) {
    bool shrinks = p.x < term().cols || p.y < term().last_row;
    change_screen_width(true, p.x + 1);
    change_screen_size(true, p.y + 1);
    if (shrinks) redraw_screens();
}

void scroll_sideways(Window* wp, int dx, uint8_t hints) {
    // dx is the old column minus the new one: a drag from column 40 to 30 adds 10 to first_col, so
    // the text moves left with the pointer.
    wp->pos.first_col += dx;
    if (wp->pos.first_col < 0) wp->pos.first_col = 0;
    wp->flags |= hints;
}

// A screen for a press on the top-left corner, named "SCREEN" and the first
// number no screen has.
int make_mouse_screen() {
    char name[32];
    do {
        std::snprintf(name, sizeof name, "SCREEN%d", ed->mouse.new_screen_counter++);
    } while (find_screen_by_name(name) != nullptr);
    Buffer* bp = curbp();
    // The window holds the live point while it shows the buffer, so the buffer's own copy is
    // brought up to date before create_screen gets the buffer.
    bp->pos.dot_line = curwp()->pos.dot_line;
    bp->pos.dot_offset = curwp()->pos.dot_offset;
    Screen* sp = create_screen(name, bp);
    if (sp == nullptr) {
        force_message("%%Out of memory");
        return FALSE;
    }
    return select_screen(sp, true);
}

}  // namespace

int mouse_move_down(bool, int) {
    MouseState& m = ed->mouse;
    locate_screen();
    Point p = make_relative();
    count_clicks(p, kMovePressed, kMovePressed);
    Window* before = window_at_row(m.last_press_row);
    remember_press(p, kMovePressed);

    Window* wp = window_at_row(p.y);
    if (wp == nullptr) return FALSE;
    // Worked out before the window is selected and the point moved: the shift belongs to the old
    // point's row in the window that was current.
    int col = corrected_column(wp, p);
    select_and_mark(wp, before);
    place_point(wp, p.y, col);  // a press on a mode line only selects the window
    return TRUE;
}

int mouse_move(bool, int) {
    MouseState& m = ed->mouse;
    if (!hilight_in_range() || m.last_mouse_action != kRegionPressed) return TRUE;
    Point p = make_relative();
    Window* pressed = window_at_row(m.last_press_row);
    if (is_mode_line(pressed, m.last_press_row) || m.last_press_row == term().last_row) return FALSE;
    Window* wp = window_at_row(p.y);
    if (wp == nullptr || wp != pressed) return FALSE;
    int col = corrected_column(wp, p);
    Line* lp = line_at_row(wp, p.y);
    if (lp != nullptr) {
        int mark = ed->display.hilight + 1;
        // The press put one end in mark hilight; this end follows the pointer. The recorded press
        // stays as it is, so the release still sees where the drag began.
        wp->pos.mark_line[mark] = lp;
        wp->pos.mark_offset[mark] = static_cast<int16_t>(offset_at_column(wp, lp, col));
        wp->flags |= Hint::hard;  // the highlighted region changed
    }
    return TRUE;
}

int mouse_region_down(bool, int) {
    MouseState& m = ed->mouse;
    locate_screen();
    Point p = make_relative();
    count_clicks(p, kRegionPressed, kRegionReleased);
    Window* before = window_at_row(m.last_press_row);
    remember_press(p, kRegionPressed);

    if (p.y == 0 && p.x == 0) return make_mouse_screen();

    Window* wp = window_at_row(p.y);
    if (wp == nullptr) return FALSE;
    int col = corrected_column(wp, p);
    select_and_mark(wp, before);
    place_point(wp, p.y, col);

    // On one spot, presses and releases both count: press 1 sets the mark, release 2 yanks, press
    // 3 kills the region, release 4 resets to 0. A drag's release starts a new series at 1, so a
    // press right there counts 2 and kills the region too.
    if (m.click_count == 1) {
        if (hilight_in_range()) {
            int h = ed->display.hilight;
            wp->pos.mark_line[h + 1] = nullptr;
            wp->pos.mark_offset[h + 1] = 0;
            wp->pos.mark_line[h] = wp->pos.dot_line;
            wp->pos.mark_offset[h] = wp->pos.dot_offset;
        }
        return set_mark(false, 1);
    }
    // A new kill text, not an addition to the last one.
    ed->core.last_command_flags &= ~CommandFlag::kill;
    return kill_region(false, 1);
}

int mouse_region_up(bool, int) {
    MouseState& m = ed->mouse;
    Point p = make_relative();
    count_clicks(p, kRegionPressed, kRegionReleased);
    int press_row = m.last_press_row;
    Window* before = window_at_row(press_row);

    if (press_row == 0 && m.last_press_col == 0) {
        move_origin(p);
        return TRUE;
    }

    bool on_mode_line = is_mode_line(before, press_row);
    bool on_message_line = press_row == term().last_row;
    remember_press(p, kRegionReleased);

    if (on_mode_line) return delete_window(true, 1);
    if (on_message_line) {
        if (p.y != term().last_row) return TRUE;
        // The next screen is selected before this one is unlinked and freed, so the current screen
        // is not the one being freed. A sole screen is kept, and the exit command runs instead.
        Screen* current = first_screen();
        if (current->next == nullptr) return find_command("exit-vodix")(false, 1);
        select_screen(current->next, false);
        unlink_screen(current);
        free_screen(current);
        redraw_screens();
        return TRUE;
    }

    Window* wp = window_at_row(p.y);
    if (wp == nullptr) return FALSE;
    int col = corrected_column(wp, p);
    select_window(wp);
    if (m.click_count <= 2) place_point(wp, p.y, col);
    if (wp != before) {
        mark_mode_lines();
        return TRUE;
    }
    if (m.click_count == 1) return copy_region(false, 1);  // a drag
    if (m.click_count == 2) return yank(false, 1);         // a click
    m.click_count = 0;
    return TRUE;
}

int mouse_move_up(bool, int) {
    MouseState& m = ed->mouse;
    Point p = make_relative();
    if (p.y == m.last_press_row && p.x == m.last_press_col) return FALSE;  // the press placed the point
    if (m.last_press_row == term().last_row && m.last_press_col == term().cols - 1) {
        resize_to(p);
        return TRUE;
    }
    if (m.last_press_row == 0 && m.last_press_col == 0) {
        move_origin(p);
        return TRUE;
    }

    Window* pressed = window_at_row(m.last_press_row);
    if (pressed == nullptr) return FALSE;
    bool on_mode_line = is_mode_line(pressed, m.last_press_row);
    Window* wp = window_at_row(p.y);
    if (wp == nullptr) return FALSE;
    int dy = m.last_press_row - p.y;
    int dx = m.last_press_col - p.x;
    m.last_press_row = p.y;
    m.last_press_col = p.x;
    // Without diagflag a slanting drag counts as vertical only.
    bool sideways = dx != 0 && (ed->variables.diagflag || dy == 0);

    // Dragging the mode line from row 10 to 7 gives dy 3 and shrinks the window by 3; to row 12,
    // dy is -2 and it grows by 2. With dy 0, dx cannot be 0, so the sideways branch has returned:
    // a mode line drag never reaches the text code below.
    if (on_mode_line) {
        if (sideways) {
            scroll_sideways(pressed, dx, Hint::mode | Hint::hard);
            if (dy == 0) return TRUE;
        }
        if (pressed->next == nullptr) return FALSE;
        if (dy > 0) {
            if (wp != pressed) return FALSE;
            select_window(wp);
            return shrink_window(true, dy);
        }
        if (dy < 0) {
            if (wp != pressed->next) return FALSE;
            select_window(pressed);
            return grow_window(true, -dy);
        }
    }

    // Dragging text: it follows the pointer.
    if (is_mode_line(wp, p.y) || wp != pressed) return FALSE;
    if (sideways) scroll_sideways(wp, dx, Hint::mode | Hint::hard);
    return move_window_down(true, dy);
}

int mouse_resize_screen(bool, int) {
    locate_screen();
    resize_to(make_relative());
    return TRUE;
}

namespace {

constexpr int kWheelLines = 3;

int scroll_window_under_pointer(int lines) {
    locate_screen();
    Point p = make_relative();
    Window* wp = window_at_row(p.y);
    if (wp == nullptr) return FALSE;
    // Read after locate_screen, which may have switched screens, so that the window selected again
    // below belongs to the screen now current.
    Window* current = curwp();
    select_window(wp);
    int s = move_window_down(true, lines);
    select_window(current);
    return s;
}

}  // namespace

int mouse_wheel_up(bool, int) { return scroll_window_under_pointer(-kWheelLines); }
int mouse_wheel_down(bool, int) { return scroll_window_under_pointer(kWheelLines); }
