/*
 * Turns a typed name into a colour or mode change, and writes messages on request. The four mode
 * commands differ only in the two flags they give adjustmode, which tries the name as a colour
 * first and as a mode second. A colour goes to the current window or the global defaults, a mode
 * to the current buffer or the global mode set.
 */
#include "edit/modes.h"

#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "input/reply.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "window/window.h"

// GREY and GRAY are two entries, so each name keeps its own number.
const char* const kColorNames[kColorCount] = {"BLACK", "RED",  "GREEN", "YELLOW",  "BLUE",     "MAGENTA",
                                              "CYAN",  "GREY", "GRAY",  "LRED",    "LGREEN",   "LYELLOW",
                                              "LBLUE", "LMAGENTA", "LCYAN", "WHITE"};

// The comparison is exact, so a caller must pass upper case, as adjustmode does after folding.
// "GREY" gives 7 and "GRAY" gives 8.
int color_index(const char* name) {
    for (int i = 0; i < kColorCount; ++i)
        if (std::strcmp(name, kColorNames[i]) == 0) return i;
    return -1;
}

namespace {

int adjustmode(bool add, bool global) {
    char prompt[32];
    std::strcpy(prompt, global ? "Global mode to " : "Mode to ");
    std::strcat(prompt, add ? "add: " : "delete: ");
    char name[128];
    int s = reply(prompt, name, sizeof name);
    if (s != TRUE) return s;

    // The case of the first letter chooses between foreground and
    // background when the name is a colour.
    bool foreground = name[0] >= 'A' && name[0] <= 'Z';
    // Folding must follow the test above, which needs the case as typed: "Red" sets the
    // foreground, "red" the background.
    for (char* p = name; *p != '\0'; ++p) upper_in_place(p);

    Window* wp = curwp();
    int color = color_index(name);
    // A colour is set whether the command adds or deletes; add matters only for modes.
    if (color >= 0) {
        if (global) {
            (foreground ? ed->edit.fg_color : ed->edit.bg_color) = color;
        } else {
            (foreground ? wp->fg_color : wp->bg_color) = static_cast<uint8_t>(color);
        }
        wp->flags |= Hint::color;
        erase_message_line();
        return TRUE;
    }

    int mode = -1;
    for (int i = 0; i < kModeCount; ++i)
        if (std::strcmp(name, kModeNames[i]) == 0) mode = i;
    if (mode < 0) {
        write_message("No such mode!");
        return FALSE;
    }
    // A mode's place in kModeNames is its bit number, so the table's order must agree with the
    // Mode constants.
    int bit = 1 << mode;
    int& modes = global ? ed->text.gmode : curbp()->modes;
    if (add) {
        modes |= bit;
        // Mode::over and Mode::rep exclude each other: adding one clears the other, while deleting
        // one leaves the other alone.
        if (bit == Mode::over) modes &= ~Mode::rep;
        if (bit == Mode::rep) modes &= ~Mode::over;
    } else {
        modes &= ~bit;
    }
    // A global change leaves the current buffer's modes alone, so no mode line is marked for it.
    if (!global) mark_mode_lines();
    erase_message_line();
    return TRUE;
}

}  // namespace

int add_mode(bool, int) { return adjustmode(true, false); }
int delete_mode(bool, int) { return adjustmode(false, false); }
int add_global_mode(bool, int) { return adjustmode(true, true); }
int delete_global_mode(bool, int) { return adjustmode(false, true); }

int clear_message_line(bool, int) {
    force_message("");
    return TRUE;
}

int writemsg(bool, int) {
    char text[128];
    int s = reply("Message to write: ", text, sizeof text);
    if (s != TRUE) return s;
    force_message(text);
    return TRUE;
}
