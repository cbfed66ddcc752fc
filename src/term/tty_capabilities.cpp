// The real driver's termcap strings: which ones it reads, the colour strings
// made from the parameterised ones, and the "CLRMAP " directive of $palette
// that replaces them.
#include <algorithm>
#include <cstring>

#include "core/keycode.h"
#include "term/key_sequence.h"
#include "term/tty_device.h"
#include "term/tty_driver.h"

#include <termcap.h>

extern "C" char* tiparm(const char* format, ...);

namespace {

void read_string(Capability& c, const char* name) { c.set(tty_lookup_string(name)); }

// The eight colour strings: the terminal's own "c0".."c7" / "d0".."d7" when
// it has them (no description in use today does), else the standard
// parameterised ANSI string ("AF" / "AB") or the older one ("Sf" / "Sb"),
// which numbers the colours blue-first and so needs the order changed.
// True when the strings were made from a parameterised one.
bool derive_colors(Capability (&dest)[8], char prefix, const char* ansi, const char* old) {
    for (int i = 0; i < 8; ++i) {
        char name[3] = {prefix, static_cast<char>('0' + i), '\0'};
        read_string(dest[i], name);
    }
    if (dest[0].present) return false;
    Capability param;
    int order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    read_string(param, ansi);
    if (!param.present) {
        read_string(param, old);
        const int old_order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        std::copy(old_order, old_order + 8, order);
    }
    if (!param.present) return false;
    for (int i = 0; i < 8; ++i) {
        // tiparm expands into a buffer of its own: copy each result at once.
        const char* s = tiparm(param.text.c_str(), order[i]);
        dest[i].set(s);
    }
    return true;
}

// An ANSI select-graphic-rendition string: ESC [, digits and semicolons, m.
bool is_sgr(const Capability& c) {
    const std::string& t = c.text;
    if (!c.present || t.size() < 4 || t.compare(0, 2, "\x1b[") != 0 || t.back() != 'm') return false;
    return t.find_first_not_of("0123456789;", 2) == t.size() - 1;
}

// White on black, the colours the editor starts with, would paint the whole
// screen so whatever the user's terminal shows. Made from the parameterised
// strings, that pair goes out as the terminal's own default colours: the
// ANSI defaults where the strings are ANSI ones, else "op".
void use_terminal_defaults(TtyDevice* d, bool fg_derived, bool bg_derived) {
    Capability& fg = d->fg[7];
    Capability& bg = d->bg[0];
    if ((!fg_derived || is_sgr(fg)) && (!bg_derived || is_sgr(bg))) {
        if (fg_derived) fg.set("\x1b[39m");
        if (bg_derived) bg.set("\x1b[49m");
    } else if (d->op.present) {
        if (fg_derived) fg = d->op;
        if (bg_derived) bg = d->op;
    }
}

}  // namespace

const char* tty_lookup_string(const char* name) { return tgetstr(name, nullptr); }

void tty_read_capabilities(TtyDevice* d) {
    read_string(d->is, "is");
    read_string(d->up, "up");
    read_string(d->cl, "cl");
    read_string(d->cm, "cm");
    read_string(d->ce, "ce");
    read_string(d->so, "so");
    read_string(d->se, "se");
    read_string(d->ks, "ks");
    read_string(d->ke, "ke");
    read_string(d->ti, "ti");
    read_string(d->te, "te");
    read_string(d->cs, "cs");
    read_string(d->sf, "sf");
    read_string(d->sr, "sr");
    read_string(d->SF, "SF");
    read_string(d->SR, "SR");
    read_string(d->al, "al");
    read_string(d->dl, "dl");
    read_string(d->AL, "AL");
    read_string(d->DL, "DL");
    read_string(d->op, "op");
    read_string(d->ho, "ho");
    read_string(d->cr, "cr");
    read_string(d->down, "do");
    read_string(d->left, "le");
    read_string(d->right, "nd");
    read_string(d->DO, "DO");
    read_string(d->UP, "UP");
    read_string(d->LE, "LE");
    read_string(d->RI, "RI");
    read_string(d->ch, "ch");
    read_string(d->cv, "cv");
    d->backspace_left = (d->left.present && d->left.text == "\b") || tgetflag("bs") > 0;
    d->is.unsettles = d->ti.unsettles = d->te.unsettles = true;
    bool fg_derived = derive_colors(d->fg, 'c', "AF", "Sf");
    bool bg_derived = derive_colors(d->bg, 'd', "AB", "Sb");
    use_terminal_defaults(d, fg_derived, bg_derived);
    for (int i = 0; i < 8; ++i) {
        if (d->fg_override[i].present) d->fg[i] = d->fg_override[i];
        if (d->bg_override[i].present) d->bg[i] = d->bg_override[i];
    }
}

MoveStrings tty_move_strings(const TtyDevice& d, tcflag_t oflag) {
    // With post-processing on, a line feed may go out with a return before
    // it (ONLCR), and a return may become a line feed (OCRNL) or be left
    // out where the line thinks the cursor is at column 0 (ONOCR), which it
    // cannot know after escape sequences. A string with such a byte is of
    // no use, but for a line feed that comes out as return and line feed.
    bool processed = (oflag & OPOST) != 0;
    bool lf_changes = processed && (oflag & ONLCR) != 0;
    bool cr_changes = processed && (oflag & (OCRNL | ONOCR)) != 0;
    auto usable = [&](const Capability& c) -> std::string {
        if (!c.present) return {};
        bool lf = c.text.find('\n') != std::string::npos;
        bool cr = c.text.find('\r') != std::string::npos;
        if ((lf && lf_changes) || (cr && cr_changes)) return {};
        return c.text;
    };
    MoveStrings m;
    // The address is the one way to a place from anywhere: kept as it is.
    m.cm = d.cm.present ? d.cm.text : std::string();
    m.ho = usable(d.ho);
    m.cr = usable(d.cr);
    m.down = usable(d.down);
    m.up = usable(d.up);
    m.left = d.left.present ? usable(d.left) : d.backspace_left ? "\b" : "";
    m.right = usable(d.right);
    m.down_n = usable(d.DO);
    m.up_n = usable(d.UP);
    m.left_n = usable(d.LE);
    m.right_n = usable(d.RI);
    m.column = usable(d.ch);
    m.row = usable(d.cv);
    m.newline = d.down.present && d.down.text == "\n" && lf_changes && !cr_changes;
    return m;
}

void apply_palette(const char* text) {
    if (text == nullptr) return;
    bool keymap = std::strncmp(text, "KEYMAP ", 7) == 0;
    bool clrmap = std::strncmp(text, "CLRMAP ", 7) == 0;
    if (!keymap && !clrmap) return;
    const char* word = text + 7;
    const char* space = std::strchr(word, ' ');
    if (space == nullptr || space == word) return;  // nothing after the first word
    size_t word_length = static_cast<size_t>(space - word);
    const char* rest = space + 1;
    if (*rest == '\0') return;  // nothing after the first word

    if (keymap) {
        char name[64];
        if (word_length >= sizeof name) return;  // no key has so long a name
        std::memcpy(name, word, word_length);
        name[word_length] = '\0';
        KeyCode code = key_code_from_name(name);
        add_key_sequence(rest, static_cast<int>(std::strlen(rest)), code);
        return;
    }

    int n = 0;
    for (size_t i = 0; i < word_length; ++i) {
        if (word[i] < '0' || word[i] > '9' || n > 15) return;
        n = n * 10 + (word[i] - '0');
    }
    if (n > 15) return;
    TtyDevice* d = tty_device();
    if (d == nullptr) return;
    Capability& shown = n < 8 ? d->fg[n] : d->bg[n - 8];
    Capability& kept = n < 8 ? d->fg_override[n] : d->bg_override[n - 8];
    kept.set(rest);
    shown = kept;
    // A background string where there was none: clearing no longer shows
    // the colour wanted unless the terminal clears in it.
    ed->terminal.background_erase = d->clears_in_background();
    // The colour in use may be the one just replaced: send it anew next time.
    d->last_fg = d->last_bg = -1;
}
