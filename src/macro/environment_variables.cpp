// The environment variables: 92 names, each reading one editor setting or
// piece of state as a value and setting it from one. The table is the only
// way in by name, so every setting keeps one reader and one setter here.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string_view>

#include "core/bindings.h"
#include "core/editor.h"
#include "core/keycode.h"
#include "display/message_line.h"
#include "edit/modes.h"
#include "edit/motion.h"
#include "edit/region.h"
#include "edit/undo.h"
#include "edit/word_chars.h"
#include "macro/values.h"
#include "macro/variables.h"
#include "search/pattern.h"
#include "search/replace.h"
#include "term/key_queue.h"
#include "term/tty_driver.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/columns.h"
#include "text/kill_ring.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/screen.h"
#include "window/screen_select.h"
#include "window/window.h"
#include "window/window_commands.h"

namespace {

// Writes the value into out, which has room for kEnvironmentValueSize bytes.
using Reader = void (*)(char* out);
// Converts the value and changes the setting; a status.
using Setter = int (*)(const char* value);

// One row per name. A setter that copies with strcpy does no length check of its own, so its row
// must carry a limit, which set_environment_variable tests before it calls set. Rows with limit 0
// either convert the text to something else or cope with any length themselves.
struct EnvironmentVariable {
    const char* name;  // without the "$"
    Reader read;
    Setter set;             // nullptr: read-only, setting does nothing
    int limit = 0;          // the longest text the setting holds; 0: no limit of its own
    bool names_file = false;  // names a file the editor reads or writes: refused after -r
};

// The cut for $kill, $match and $wchars, one below the value size so that the NUL fits.
constexpr int kTextMax = kVariableValueSize - 1;  // 127

// Text that is too long is cut silently, not refused. The explicit length serves text that has no
// NUL where it should end, such as the matched text in $match. The copy is a memcpy, so text must
// not overlap out.
void copy_out(char* out, const char* text, size_t length) {
    if (length > static_cast<size_t>(kEnvironmentValueSize - 1)) length = kEnvironmentValueSize - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

void copy_out(char* out, const char* text) { copy_out(out, text, std::strlen(text)); }

void number_out(char* out, long value) { std::snprintf(out, kEnvironmentValueSize, "%ld", value); }

void truth_out(char* out, bool value) { std::strcpy(out, value ? "TRUE" : "FALSE"); }

// Every window that shows bp gets its mode line drawn again.
void mark_mode_lines_of(const Buffer* bp) {
    // The hint is added to the flags with "or", so redraw hints that a window already has waiting
    // are kept.
    for_each_window([bp](Window* wp) {
        if (wp->buffer == bp) wp->flags |= Hint::mode;
    });
}

// The plain stored settings: one accessor each, and the reader and setter
// made from it by the kind of value it holds.
template <bool& (*F)()>
void read_truth(char* out) { truth_out(out, F()); }
// F is a template argument, so each instance is a plain function that fits the Reader and Setter
// pointers in the table. F() yields a reference, so assigning to it changes the setting itself.
template <bool& (*F)()>
int set_truth(const char* v) {
    F() = text_to_truth(v);
    return TRUE;
}
template <int& (*F)()>
void read_number(char* out) { number_out(out, F()); }
// The number is stored as converted, with no range check. A setting that must stay within bounds
// needs a setter of its own, as $hjump and $mmove have.
template <int& (*F)()>
int set_number(const char* v) {
    F() = text_to_number(v);
    return TRUE;
}
template <KeyBinding& (*F)()>
void read_hook(char* out) {
    // A hook may have no name to give, in which case binding_name returns null and the variable
    // reads as empty text.
    const char* name = binding_name(&F());
    copy_out(out, name != nullptr ? name : "");
}
// A name that binds nothing says so, and the assignment still stands as
// done: a startup file that names a procedure defined later goes on.
template <KeyBinding& (*F)()>
int set_hook(const char* v) {
    (void)set_key(&F(), v);
    return TRUE;
}
template <KeyCode& (*F)()>
void read_key_name(char* out) {
    // The array lives only for this call, so the name is copied to out before returning.
    char name[32];
    copy_out(out, key_name(F(), name));
}
template <KeyCode& (*F)()>
int set_key_code(const char* v) {
    // $isterm and $sterm have no limit in the table, so a key name that is too long is cut to this
    // array instead of being refused.
    char text[kEnvironmentValueSize];
    copy_out(text, v);  // the conversion rewrites its text
    F() = key_code_from_name(text);
    return TRUE;
}
template <char* (*F)()>
void read_text(char* out) { copy_out(out, F()); }
// The length was checked against the entry's limit, which is the room of
// the field less its NUL.
template <char* (*F)()>
int set_text(const char* v) {
    std::strcpy(F(), v);
    return TRUE;
}
// Text has to be a named array with static storage, since a string literal cannot be a template
// argument; hence the constants declared further down. The copy is unbounded, so each of them must
// be shorter than kEnvironmentValueSize.
template <const char* Text>
void read_constant(char* out) { std::strcpy(out, Text); }

// These accessors go through ed on every call, so the table holds no address of a setting and
// reads whatever state ed points to at that moment. Returning a reference lets one accessor serve
// both the reader and the setter.
bool& abbell() { return ed->variables.abbell; }
bool& abcap() { return ed->variables.abcap; }
bool& abquick() { return ed->variables.abquick; }
int& acount() { return ed->core.acount; }
int& asave() { return ed->core.asave; }
KeyBinding& bufhook() { return ed->bindings.bufhook; }
KeyBinding& cmdhook() { return ed->bindings.cmdhook; }
bool& debug() { return ed->variables.debug; }
bool& diagflag() { return ed->variables.diagflag; }
bool& discmd() { return ed->display.discmd; }
bool& disinp() { return ed->input.disinp; }
bool& dispundo() { return ed->display.dispundo; }
KeyBinding& exbhook() { return ed->bindings.exbhook; }
KeyBinding& exithook() { return ed->bindings.exithook; }
int& fillcol() { return ed->edit.fillcol; }
bool& flicker() { return ed->variables.flicker; }
// The accessors that return char* give the start of a field that set_text writes with strcpy. The
// field's size is not known here, so the limit in the table row has to match it.
char* fmtlead() { return ed->motion.fmtlead; }
int& gflags() { return ed->core.gflags; }
int& gmode() { return ed->text.gmode; }
bool& hscrlbar() { return ed->variables.hscrlbar; }
KeyCode& isterm() { return ed->search.isterm; }
// $lastkey is read and set as a number, unlike $isterm and $sterm, which use key names. Passing
// this accessor to read_number compiles only while KeyCode is the same type as int.
KeyCode& lastkey() { return ed->input.lastkey; }
char* lterm() { return ed->files.lterm; }
bool& msflag() { return ed->variables.msflag; }
bool& newscreen() { return ed->files.newscreen; }
int& overlap() { return ed->motion.overlap; }
char* paralead() { return ed->motion.paralead; }
bool& popflag() { return ed->display.popflag; }
bool& popwait() { return ed->display.popwait; }
KeyBinding& readhook() { return ed->bindings.readhook; }
char* rval() { return ed->variables.rval; }
bool& ssave() { return ed->files.ssave; }
bool& sscroll() { return ed->display.sscroll; }
KeyCode& sterm() { return ed->search.sterm; }
int& tpause() { return term().fence_pause; }
bool& vscrlbar() { return ed->variables.vscrlbar; }
KeyBinding& wraphook() { return ed->bindings.wraphook; }
KeyBinding& writehook() { return ed->bindings.writehook; }
int& xpos() { return ed->input.xpos; }
bool& yankflag() { return ed->kill.yankflag; }
int& ypos() { return ed->input.ypos; }

constexpr char kLanguage[] = "english";
constexpr char kOs[] = "UNIX";
constexpr char kProgname[] = "Pondwright";
constexpr char kRam[] = "0";  // memory use is not counted
constexpr char kVersion[] = "4.00";

// The current buffer.

void read_cbflags(char* out) { number_out(out, curbp()->flags); }
// Just the invisible and changed bits are taken from the value; the other flags stay as they were.
// A value of 0 clears both bits and -1 sets both.
int set_cbflags(const char* v) {
    constexpr uint8_t kSettable = BufferFlag::invisible | BufferFlag::changed;
    Buffer* bp = curbp();
    // The old flags are kept for the comparison below, which asks for new mode lines only if the
    // changed bit really flipped.
    uint8_t old = bp->flags;
    bp->flags = static_cast<uint8_t>((old & ~kSettable) | (text_to_number(v) & kSettable));
    // The mode line shows whether the buffer is changed.
    if ((old ^ bp->flags) & BufferFlag::changed) mark_mode_lines_of(bp);
    return TRUE;
}

void read_cbufname(char* out) { copy_out(out, curbp()->name); }
int set_cbufname(const char* v) {
    std::strcpy(curbp()->name, v);
    curwp()->flags |= Hint::mode;
    return TRUE;
}

void read_cfname(char* out) { copy_out(out, curbp()->file_name); }
int set_cfname(const char* v) {
    std::strcpy(curbp()->file_name, v);
    curwp()->flags |= Hint::mode;
    return TRUE;
}

void read_cmode(char* out) { number_out(out, curbp()->modes); }
int set_cmode(const char* v) {
    // The whole set of modes is replaced. A macro that wants to flip one mode has to read $cmode,
    // change that bit and set the result back.
    curbp()->modes = text_to_number(v);
    mark_mode_lines_of(curbp());
    return TRUE;
}

// The point.

void read_curchar(char* out) {
    const Window* wp = curwp();
    const Line* lp = wp->pos.dot_line;
    // At the end of a line there is no character under the point, so the variable reads 13, the
    // same code that set_curchar turns into a line break.
    if (wp->pos.dot_offset == lp->used) {
        number_out(out, 13);
        return;
    }
    // In UTF-8 mode the character's code point (a stray byte its value).
    number_out(out, char_at(lp->text(), lp->used, wp->pos.dot_offset).code);
}
// Replaces the character at the point by deleting it, inserting the new one and stepping back, so
// that the point ends on the new character and reading $curchar gives the value just set.
int set_curchar(const char* v) {
    int c = text_to_number(v);
    // In UTF-8 mode any character can be set by its code point; outside it,
    // a byte.
    bool fits = utf8_mode() ? (c >= 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) : (c >= 0 && c <= 255);
    // The check comes before the deletion, so a refused code leaves the text untouched. In UTF-8
    // mode 55296 (0xD800, a surrogate) is refused; outside it, 256 is.
    if (!fits) {
        write_message("%%No such character as %d", c);
        return FALSE;
    }
    const Window* wp = curwp();
    const Line* lp = wp->pos.dot_line;
    // The length is in bytes: a character of three bytes in UTF-8 is deleted whole. At the end of
    // a line there is nothing to measure, so 1 is used.
    int length = wp->pos.dot_offset < lp->used ? char_at(lp->text(), lp->used, wp->pos.dot_offset).length : 1;
    int s = line_delete(length, false);
    // If the deletion fails, its status is passed on and nothing is inserted.
    if (s != TRUE) return s;
    // 13 splits the line instead of storing a carriage return byte in it.
    if (c == 13) {
        s = line_split();
    } else if (utf8_mode() && c >= 0x80) {
        // UTF-8 needs at most four bytes for a code point, so the fifth stays zero and ends the
        // string. For example, 233 becomes C3 A9 followed by zeros.
        char bytes[5] = {};
        utf8_encode(c, bytes);
        s = line_insert_string(bytes);
    } else {
        // Takes ASCII in UTF-8 mode and any byte outside it. Code 0 has to come this way too,
        // because as a string it would be empty and insert nothing.
        s = linsert(1, c);
    }
    if (s != TRUE) return s;
    return backward_character(false, 1);
}

void read_curcol(char* out) { number_out(out, current_column(false)); }
int set_curcol(const char* v) { return move_to_column(text_to_number(v)); }

void read_curline(char* out) { number_out(out, line_number(curbp(), curwp()->pos.dot_line)); }
int set_curline(const char* v) {
    int n = text_to_number(v);
    // Zero and negative numbers are refused here with a message; any other number is left to
    // goto_line, whose status becomes that of the assignment.
    if (n <= 0) {
        write_message("%%No such line as %d", n);
        return FALSE;
    }
    return goto_line(true, n);
}

void read_line(char* out) { line_get_text(out); }
// A line that cannot be replaced has said why; the assignment stands.
int set_line(const char* v) {
    (void)line_set_text(v);
    return TRUE;
}

// This counts bytes, not characters or columns: a line holding one two-byte UTF-8 character reads
// as 2.
void read_lwidth(char* out) { number_out(out, curwp()->pos.dot_line->used); }

void read_target(char* out) {
    // A macro that reads the goal column and sets it back keeps a run of
    // vertical motion going: the flags it saw are the ones it gives back.
    ed->variables.target_flags = ed->core.last_command_flags;
    number_out(out, ed->motion.goal_column);
}
int set_target(const char* v) {
    ed->motion.goal_column = text_to_number(v);
    // These are the flags saved by the latest read of $target, however long ago that was. A macro
    // therefore has to read the variable just before its own motions and set it back after them.
    ed->core.this_command_flags = ed->variables.target_flags;
    return TRUE;
}

// Windows and screens.

void read_curwidth(char* out) { number_out(out, term().cols); }
// Like several setters below, this calls the editor command with true and the number as its
// argument. Nothing is checked here, and the command's status becomes the result of the
// assignment.
int set_curwidth(const char* v) { return change_screen_width(true, text_to_number(v)); }

void read_curwind(char* out) { number_out(out, current_window_number()); }
int set_curwind(const char* v) { return next_window(true, text_to_number(v)); }

void read_cwline(char* out) { number_out(out, point_row_in_window()); }
int set_cwline(const char* v) {
    // The wanted row becomes a relative move: with the point on row 4, setting 10 moves down 6
    // lines and setting 2 moves up 2. The subtraction is done in long, so that where long is wider
    // than int an extreme value cannot overflow.
    long lines = static_cast<long>(text_to_number(v)) - point_row_in_window();
    // The bounds are symmetric, leaving out the most negative int, so the count can be negated
    // without overflow.
    if (lines > INT32_MAX || lines < -INT32_MAX) lines = lines > 0 ? INT32_MAX : -INT32_MAX;
    return next_line(true, static_cast<int>(lines));
}

void read_fcol(char* out) { number_out(out, curwp()->pos.first_col); }
int set_fcol(const char* v) {
    int col = text_to_number(v);
    Window* wp = curwp();
    // A negative column is taken as 0. A new first column shifts the text of the whole window, so
    // a hint for the mode line alone would not be enough.
    wp->pos.first_col = col < 0 ? 0 : col;
    wp->flags |= Hint::mode | Hint::hard;
    return TRUE;
}

void read_numwind(char* out) { number_out(out, window_count_on_screen()); }

void read_orgcol(char* out) { number_out(out, term().col_origin); }
int set_orgcol(const char* v) { return change_screen_column(true, text_to_number(v)); }
void read_orgrow(char* out) { number_out(out, term().row_origin); }
int set_orgrow(const char* v) { return change_screen_row(true, text_to_number(v)); }

// last_row counts from 0, so a last row of 23 reads as a page length of 24.
void read_pagelen(char* out) { number_out(out, term().last_row + 1); }
int set_pagelen(const char* v) { return change_screen_size(true, text_to_number(v)); }

void read_wline(char* out) { number_out(out, curwp()->rows); }
int set_wline(const char* v) { return resize_window(true, text_to_number(v)); }

void read_scrname(char* out) { copy_out(out, first_screen()->name); }
int set_scrname(const char* v) {
    Screen* sp = find_screen_by_name(v);
    if (sp == nullptr) {
        write_message("%%No such screen as '%s'", v);
        return FALSE;
    }
    return select_screen(sp, true);
}

// deskcolor is stored as an index into kColorNames and used here without a check, so whatever
// writes it must keep it in range. set_deskcolor stores only an index that color_index has found.
void read_deskcolor(char* out) { copy_out(out, kColorNames[ed->windows.deskcolor]); }
int set_deskcolor(const char* v) {
    char name[kEnvironmentValueSize];
    copy_out(name, v);
    // The copy is put in upper case for the lookup, so "blue" is looked up as "BLUE". The message
    // below still shows the name as it was given.
    for (char* p = name; *p != '\0'; ++p) upper_in_place(p);
    int color = color_index(name);
    if (color < 0) {
        write_message("%%No such colour as '%s'", v);
        return FALSE;
    }
    ed->windows.deskcolor = color;
    redraw_screens();
    return TRUE;
}

// The display.

void read_disphigh(char* out) { truth_out(out, ed->display.disphigh); }
int set_disphigh(const char* v) {
    bool on = text_to_truth(v);
    // The windows are marked only when the value differs, so setting the same value again costs no
    // redraw.
    if (on != ed->display.disphigh) mark_windows_redraw();
    ed->display.disphigh = on;
    return TRUE;
}

void read_hardtab(char* out) { number_out(out, ed->edit.hardtab); }
int set_hardtab(const char* v) {
    int n = text_to_number(v);
    // A negative width is ignored, yet the assignment counts as done, so the macro goes on with
    // the old width.
    if (n < 0) return TRUE;
    ed->edit.hardtab = n;
    mark_windows_redraw();
    return TRUE;
}

void read_softtab(char* out) { number_out(out, ed->edit.softtab); }
int set_softtab(const char* v) {
    ed->edit.softtab = text_to_number(v);
    mark_windows_redraw();
    return TRUE;
}

void read_hilight(char* out) { number_out(out, ed->display.hilight); }
int set_hilight(const char* v) {
    int n = text_to_number(v);
    // Any number above 16 is stored as 255: 16 stays 16, but 17 becomes 255.
    ed->display.hilight = n > 16 ? 255 : n;
    return TRUE;
}

void read_hjump(char* out) { number_out(out, ed->display.hjump); }
int set_hjump(const char* v) {
    int n = text_to_number(v);
    // The jump is held between 1 and one column less than the screen width. On an 80-column
    // screen, 0 becomes 1 and 200 becomes 79.
    int widest = term().cols - 1;
    if (n <= 0) n = 1;
    if (n > widest) n = widest;
    ed->display.hjump = n;
    return TRUE;
}

void read_hscroll(char* out) { truth_out(out, ed->display.hscroll); }
int set_hscroll(const char* v) {
    ed->display.hscroll = text_to_truth(v);
    // The shift built up under the previous setting is dropped, so that it does not carry over
    // into the new one.
    ed->display.extended_shift = 0;
    return TRUE;
}

void read_modeflag(char* out) { truth_out(out, ed->windows.modeflag); }
int set_modeflag(const char* v) {
    ed->windows.modeflag = text_to_truth(v);
    // Whole windows are marked here, while $posflag and $timeflag, which alter what a mode line
    // says, mark just the mode lines.
    mark_windows_redraw();
    return TRUE;
}

void read_posflag(char* out) { truth_out(out, ed->display.posflag); }
int set_posflag(const char* v) {
    ed->display.posflag = text_to_truth(v);
    mark_mode_lines();
    return TRUE;
}

void read_timeflag(char* out) { truth_out(out, ed->display.timeflag); }
int set_timeflag(const char* v) {
    ed->display.timeflag = text_to_truth(v);
    mark_mode_lines();
    return TRUE;
}

void read_lastmesg(char* out) { copy_out(out, ed->display.last_message); }
int set_lastmesg(const char* v) {
    DisplayState& d = ed->display;
    std::strcpy(d.last_message, v);
    // The length is stored beside the text, and the two have to change together.
    d.last_message_length = static_cast<int>(std::strlen(v));
    return TRUE;
}

// The terminal.

void read_palette(char* out) { copy_out(out, ed->variables.palette); }
int set_palette(const char* v) {
    std::strcpy(ed->variables.palette, v);
    apply_palette(ed->variables.palette);
    return TRUE;
}

void read_pending(char* out) { truth_out(out, typeahead() != 0); }

void read_sres(char* out) { copy_out(out, ed->variables.sres); }
int set_sres(const char* v) {
    // The terminal driver may have no such operation; the assignment then fails with FALSE and
    // $sres keeps its value.
    int (*op)(const char*) = term().set_resolution;
    int s = op != nullptr ? op(v) : FALSE;
    // The name is stored only after the driver has accepted it, so a failed change does not show
    // up in $sres.
    if (s == TRUE) std::strcpy(ed->variables.sres, v);
    return s;
}

// Text of the kill ring, the region, the search.

void read_kill(char* out) {
    int n = 0;
    kill_slot_for_each(ed->kill.slots[ed->kill.current], [&](int c) {
        // The walk visits the whole slot, but characters past the first 127 are dropped. The test
        // must stay inside the callback, since a kill can be longer than out.
        if (n < kTextMax) out[n++] = static_cast<char>(c);
    });
    out[n] = '\0';
}

void read_region(char* out) { region_text(out); }

void read_match(char* out) {
    const MatchedText& m = group_text(0);
    // The length goes along because the match is cut at 127 characters here. &group in
    // functions.cpp returns the same text with a larger limit.
    copy_out(out, m.text != nullptr ? m.text : "", static_cast<size_t>(m.length < kTextMax ? m.length : kTextMax));
}

void read_replace(char* out) { copy_out(out, ed->search.replacement); }
int set_replace(const char* v) {
    std::strcpy(ed->search.replacement, v);
    clear_replacement();
    return TRUE;
}

void read_search(char* out) { copy_out(out, ed->search.pattern); }
int set_search(const char* v) {
    // The order matters: the old pattern is cleared first, then the new text is copied in, and the
    // skip tables are built last because they depend on that text.
    clear_pattern();
    std::strcpy(ed->search.pattern, v);
    build_skip_tables();
    return TRUE;
}

void read_searchpnt(char* out) { number_out(out, ed->search.searchpnt); }
int set_searchpnt(const char* v) {
    int n = text_to_number(v);
    // A number outside 0 to 2 falls back to 0 instead of the nearest bound: 3 becomes 0 here,
    // while $mmove turns 3 into 2.
    ed->search.searchpnt = n >= 0 && n <= 2 ? n : 0;
    return TRUE;
}

// Lists the word characters in ascending byte order, whatever order they were set in, and at most
// 127 of them. The value is empty while the table is off. The scan starts at 1 because a zero byte
// would end the text.
void read_wchars(char* out) {
    const WordChars& w = ed->edit.word_chars;
    int n = 0;
    if (w.table_on)
        for (int c = 1; c < 256 && n < kTextMax; ++c)
            if (w.table[c]) out[n++] = static_cast<char>(c);
    out[n] = '\0';
}
int set_wchars(const char* v) {
    set_word_chars(v);
    return TRUE;
}

// Everything else.

// An aborted command line failed as much as a false one did.
void read_status(char* out) { truth_out(out, ed->command_line.status == TRUE); }
int set_status(const char* v) {
    // Only TRUE or FALSE is stored. A macro that saves $status after an aborted command and sets
    // it back therefore leaves FALSE, not the aborted status.
    ed->command_line.status = text_to_truth(v) ? TRUE : FALSE;
    return TRUE;
}

void read_mmove(char* out) { number_out(out, ed->variables.mmove); }
int set_mmove(const char* v) {
    int n = text_to_number(v);
    // Values are clamped to 0 to 2, so -1 becomes 0 and 7 becomes 2.
    ed->variables.mmove = n < 0 ? 0 : n > 2 ? 2 : n;
    return TRUE;
}

void read_seed(char* out) { number_out(out, ed->files.seed); }
int set_seed(const char* v) {
    // The sign is dropped, so -5 is stored as 5. &rnd advances this same field, so setting $seed
    // to a value used before repeats the numbers that followed it.
    int n = text_to_number(v);
    // The most negative number has no positive counterpart in range.
    ed->files.seed = n == INT32_MIN ? INT32_MAX : n < 0 ? -n : n;
    return TRUE;
}

void read_time(char* out) {
    std::time_t now = std::time(nullptr);
    const char* text = std::ctime(&now);
    // ctime ends its text with a newline; taking 24 characters leaves it off. It can also return
    // null, and the variable then reads as empty.
    copy_out(out, text != nullptr ? text : "", text != nullptr ? 24 : 0);
}

void read_undoflag(char* out) { truth_out(out, ed->undo.undoflag); }
// The flag is not assigned here, because set_undoflag carries out the change; this wrapper
// converts the text and has the signature the table needs.
int set_undoflag_value(const char* v) {
    set_undoflag(text_to_truth(v));
    return TRUE;
}

// Limits count characters without the NUL. The Size constants include it and so lose 1 here, while
// the Max constants are used as they stand.
constexpr int kBufferNameLimit = kBufferNameMax;
constexpr int kFileNameLimit = kFileNameSize - 1;
constexpr int kPatternLimit = kPatternMax;
constexpr int kPaletteLimit = kPaletteSize - 1;
constexpr int kLastMessageLimit = kLastMessageSize - 1;

// To add a variable, put its row in name order and raise kEnvironmentVariables. Give it a limit if
// its setter copies text into a fixed field, and set names_file if it names a file. A row's
// position is the index that set_environment_variable takes, so indexes shift when a row is
// inserted.
constexpr EnvironmentVariable kEnvironment[] = {
    {"abbell", read_truth<abbell>, set_truth<abbell>},
    {"abcap", read_truth<abcap>, set_truth<abcap>},
    {"abquick", read_truth<abquick>, set_truth<abquick>},
    {"acount", read_number<acount>, set_number<acount>},
    {"asave", read_number<asave>, set_number<asave>},
    {"bufhook", read_hook<bufhook>, set_hook<bufhook>},
    {"cbflags", read_cbflags, set_cbflags},
    {"cbufname", read_cbufname, set_cbufname, kBufferNameLimit},
    {"cfname", read_cfname, set_cfname, kFileNameLimit, true},
    {"cmdhook", read_hook<cmdhook>, set_hook<cmdhook>},
    {"cmode", read_cmode, set_cmode},
    {"curchar", read_curchar, set_curchar},
    {"curcol", read_curcol, set_curcol},
    {"curline", read_curline, set_curline},
    {"curwidth", read_curwidth, set_curwidth},
    {"curwind", read_curwind, set_curwind},
    {"cwline", read_cwline, set_cwline},
    {"debug", read_truth<debug>, set_truth<debug>},
    {"deskcolor", read_deskcolor, set_deskcolor},
    {"diagflag", read_truth<diagflag>, set_truth<diagflag>},
    {"discmd", read_truth<discmd>, set_truth<discmd>},
    {"disinp", read_truth<disinp>, set_truth<disinp>},
    {"disphigh", read_disphigh, set_disphigh},
    {"dispundo", read_truth<dispundo>, set_truth<dispundo>},
    {"exbhook", read_hook<exbhook>, set_hook<exbhook>},
    {"exithook", read_hook<exithook>, set_hook<exithook>},
    {"fcol", read_fcol, set_fcol},
    {"fillcol", read_number<fillcol>, set_number<fillcol>},
    {"flicker", read_truth<flicker>, set_truth<flicker>},
    {"fmtlead", read_text<fmtlead>, set_text<fmtlead>, kCharSetSize - 1},
    {"gflags", read_number<gflags>, set_number<gflags>},
    {"gmode", read_number<gmode>, set_number<gmode>},
    {"hardtab", read_hardtab, set_hardtab},
    {"hilight", read_hilight, set_hilight},
    {"hjump", read_hjump, set_hjump},
    {"hscrlbar", read_truth<hscrlbar>, set_truth<hscrlbar>},
    {"hscroll", read_hscroll, set_hscroll},
    {"isterm", read_key_name<isterm>, set_key_code<isterm>},
    {"kill", read_kill, nullptr},
    {"language", read_constant<kLanguage>, nullptr},
    {"lastkey", read_number<lastkey>, set_number<lastkey>},
    {"lastmesg", read_lastmesg, set_lastmesg, kLastMessageLimit},
    {"line", read_line, set_line},
    {"lterm", read_text<lterm>, set_text<lterm>, kLineTermSize - 1},
    {"lwidth", read_lwidth, nullptr},
    {"match", read_match, nullptr},
    {"mmove", read_mmove, set_mmove},
    {"modeflag", read_modeflag, set_modeflag},
    {"msflag", read_truth<msflag>, set_truth<msflag>},
    {"newscreen", read_truth<newscreen>, set_truth<newscreen>},
    {"numwind", read_numwind, nullptr},
    {"orgcol", read_orgcol, set_orgcol},
    {"orgrow", read_orgrow, set_orgrow},
    {"os", read_constant<kOs>, nullptr},
    {"overlap", read_number<overlap>, set_number<overlap>},
    {"pagelen", read_pagelen, set_pagelen},
    {"palette", read_palette, set_palette, kPaletteLimit},
    {"paralead", read_text<paralead>, set_text<paralead>, kCharSetSize - 1},
    {"pending", read_pending, nullptr},
    {"popflag", read_truth<popflag>, set_truth<popflag>},
    {"popwait", read_truth<popwait>, set_truth<popwait>},
    {"posflag", read_posflag, set_posflag},
    {"progname", read_constant<kProgname>, nullptr},
    {"ram", read_constant<kRam>, nullptr},
    {"readhook", read_hook<readhook>, set_hook<readhook>},
    {"region", read_region, nullptr},
    {"replace", read_replace, set_replace, kPatternLimit},
    {"rval", read_text<rval>, set_text<rval>, kVariableValueSize - 1},
    {"scrname", read_scrname, set_scrname},
    {"search", read_search, set_search, kPatternLimit},
    {"searchpnt", read_searchpnt, set_searchpnt},
    {"seed", read_seed, set_seed},
    {"softtab", read_softtab, set_softtab},
    {"sres", read_sres, set_sres, kVariableValueSize - 1},
    {"ssave", read_truth<ssave>, set_truth<ssave>},
    {"sscroll", read_truth<sscroll>, set_truth<sscroll>},
    {"status", read_status, set_status},
    {"sterm", read_key_name<sterm>, set_key_code<sterm>},
    {"target", read_target, set_target},
    {"time", read_time, nullptr},
    {"timeflag", read_timeflag, set_timeflag},
    {"tpause", read_number<tpause>, set_number<tpause>},
    {"undoflag", read_undoflag, set_undoflag_value},
    {"version", read_constant<kVersion>, nullptr},
    {"vscrlbar", read_truth<vscrlbar>, set_truth<vscrlbar>},
    {"wchars", read_wchars, set_wchars, kTextMax},
    {"wline", read_wline, set_wline},
    {"wraphook", read_hook<wraphook>, set_hook<wraphook>},
    {"writehook", read_hook<writehook>, set_hook<writehook>},
    {"xpos", read_number<xpos>, set_number<xpos>},
    {"yankflag", read_truth<yankflag>, set_truth<yankflag>},
    {"ypos", read_number<ypos>, set_number<ypos>},
};

// The lookups below take their bounds from kEnvironmentVariables, so a mismatch has to stop the
// build; otherwise they would miss rows or run past the table.
static_assert(std::size(kEnvironment) == kEnvironmentVariables);

// The comparison is strict, so two equal names fail as well. string_view compares characters as
// unsigned bytes, the same order strncmp uses in the search.
constexpr bool sorted() {
    for (size_t i = 1; i < std::size(kEnvironment); ++i)
        if (!(std::string_view(kEnvironment[i - 1].name) < std::string_view(kEnvironment[i].name))) return false;
    return true;
}
static_assert(sorted(), "the binary search needs the names in ascending byte order");

}  // namespace

// Returns null for an index outside the table, so a caller can walk the names from 0 until it gets
// null.
const char* environment_variable_name(int index) {
    return index >= 0 && index < kEnvironmentVariables ? kEnvironment[index].name : nullptr;
}

// Expects the name without its "$" and in lower case, as the table has it. Returns the index for
// set_environment_variable, or -1.
int environment_variable_index(const char* name) {
    int low = 0, high = kEnvironmentVariables - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        // At most kUserNameMax characters are compared, so anything beyond that in a longer name
        // is ignored. Looking up "seed" probes rows 45, 68, 80 and 74 and finds it at 71.
        int c = std::strncmp(name, kEnvironment[mid].name, kUserNameMax);
        if (c == 0) return mid;
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

// An unknown name gives the text "ERROR", not null. A known one is written to a result area shared
// by all variables, so the caller must copy the value before it reads another variable.
const char* get_environment_variable(const char* name) {
    int i = environment_variable_index(name);
    if (i < 0) return "ERROR";
    char* out = ed->variables.result;
    kEnvironment[i].read(out);
    return out;
}

int set_environment_variable(int index, const char* value) {
    // The -1 of a failed lookup ends up here and fails without a message, so telling the user
    // about an unknown name is left to the caller.
    if (index < 0 || index >= kEnvironmentVariables) return FALSE;
    const EnvironmentVariable& v = kEnvironment[index];
    // Assigning to a read-only variable counts as done, so a macro that tries it carries on.
    if (v.set == nullptr) return TRUE;
    if (v.names_file && ed->core.restricted) return refuse_restricted();
    size_t length = std::strlen(value);
    // This is what keeps the strcpy calls in the setters within their fields, so a setter should
    // not be called around it. Text exactly as long as the limit passes, since the limit already
    // leaves room for the NUL.
    if (v.limit > 0 && length > static_cast<size_t>(v.limit)) {
        write_message("%%Value too long for $%s: at most %d characters", v.name, v.limit);
        return FALSE;
    }
    return v.set(value);
}
