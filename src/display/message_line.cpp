#include "display/message_line.h"

#include <cstdarg>

#include "core/editor.h"
#include "display/update.h"

namespace {

// Clearing to the end of the line leaves the message line's colours.
bool erase_eol_shows_background() { return ed->terminal.can_erase_eol && ed->terminal.background_erase; }

void set_message_colours() {
    Terminal& t = term();
    t.set_fg(ed->edit.fg_color);
    t.set_bg(ed->edit.bg_color);
}

void put_message_char(int c) {
    message_char(c);
    ed->display.message_column++;
}

bool is_control_char(int c) { return c < 0x20 || c == 0x7F; }

// Clears the line (where clearing cannot leave the message colours) and
// starts a new message at its first column.
void begin_message() {
    DisplayState& d = ed->display;
    set_message_colours();
    if (!erase_eol_shows_background()) {
        erase_message_line();
        term().flush();
    }
    move_cursor(term().last_row, 0);
    d.last_message_length = 0;
    d.last_message[0] = '\0';
}

void end_message() {
    if (erase_eol_shows_background()) term().erase_eol();
    term().flush();
    ed->display.message_present = true;
}

}  // namespace

void message_char(int c) {
    DisplayState& d = ed->display;
    if (d.message_column + 1 < term().cols) term().put_char(c);
    if (c == 8) {
        if (d.last_message_length > 0) d.last_message[--d.last_message_length] = '\0';
    } else if (d.last_message_length < kLastMessageSize - 1) {
        d.last_message[d.last_message_length++] = static_cast<char>(c);
        d.last_message[d.last_message_length] = '\0';
    }
}

void message_forget_last() {
    DisplayState& d = ed->display;
    if (d.last_message_length > 0) d.last_message[--d.last_message_length] = '\0';
}

void message_text(const char* text) {
    for (; *text != '\0'; ++text) put_message_char(static_cast<unsigned char>(*text));
}

int echo_form(int c, char* out) {
    int n = 0;
    if (c == '\r') {
        for (const char* p = "<NL>"; *p != '\0'; ++p) out[n++] = *p;
    } else {
        // A byte from 128 to 159 is a control to a terminal that takes
        // eight-bit controls: it is shown as the display shows it, never
        // sent as it stands.
        if (c >= 0x80 && c <= 0x9F) {
            out[n++] = '^';
            out[n++] = '!';
            c -= 0x80;
        }
        if (is_control_char(c)) {
            out[n++] = '^';
            out[n++] = static_cast<char>(c ^ 0x40);
        } else {
            out[n++] = static_cast<char>(c);
        }
    }
    out[n] = '\0';
    return n;
}


void message_shown_text(const char* text) {
    char form[kEchoFormSize];
    for (; *text != '\0'; ++text)
        for (int i = 0, n = echo_form(static_cast<unsigned char>(*text), form); i < n; ++i)
            put_message_char(static_cast<unsigned char>(form[i]));
}

void message_number(long value, int radix) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The magnitude as unsigned, so the most negative value works too.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    if (value < 0) put_message_char('-');
    char digits[72];
    int n = 0;
    do {
        digits[n++] = kDigits[magnitude % static_cast<unsigned long>(radix)];
        magnitude /= static_cast<unsigned long>(radix);
    } while (magnitude != 0);
    while (n > 0) put_message_char(digits[--n]);
}

void message_long(long value) { message_number(value, 10); }

void message_hundredths(long h) {
    if (h < 0) {
        put_message_char('-');
        h = -h;
    }
    message_number(h / 100, 10);
    put_message_char('.');
    put_message_char('0' + static_cast<int>((h % 100) / 10));
    put_message_char('0' + static_cast<int>(h % 10));
}

int write_checked_message(const char* format, ...) {
    DisplayState& d = ed->display;
    if (!d.discmd) return TRUE;
    begin_message();

    va_list ap;
    va_start(ap, format);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            put_message_char(static_cast<unsigned char>(*p));
            continue;
        }
        // A lone "%" at the very end of a format is written as it stands.
        char directive = p[1];
        if (directive == '\0') {
            put_message_char('%');
            break;
        }
        ++p;
        switch (directive) {
            case 'd': message_number(va_arg(ap, int), 10); break;
            case 'o': message_number(va_arg(ap, int), 8); break;
            case 'x': message_number(va_arg(ap, int), 16); break;
            case 'D': message_long(va_arg(ap, long)); break;
            case 's': message_shown_text(va_arg(ap, const char*)); break;
            case 'f': message_hundredths(va_arg(ap, int)); break;
            default: put_message_char(static_cast<unsigned char>(directive)); break;
        }
    }
    va_end(ap);
    end_message();
    return TRUE;
}

int refuse_view() {
    term().beep();
    write_message("[Key illegal in VIEW mode]");
    return FALSE;
}

int refuse_restricted() {
    term().beep();
    write_message("[That command is RESTRICTED]");
    return FALSE;
}

void redraw_message_line() {
    DisplayState& d = ed->display;
    Terminal& t = term();
    int column = d.message_column;
    set_message_colours();
    move_cursor(t.last_row, 0);
    // The text as it was put out, cut one column before the edge.
    for (int i = 0; i < d.last_message_length; ++i) {
        if (d.message_column + 1 < t.cols) t.put_char(static_cast<unsigned char>(d.last_message[i]));
        d.message_column++;
    }
    // The cursor goes back to the column where the next character of a
    // reply would go, which the recorded text need not end at.
    move_cursor(t.last_row, column);
    t.flush();
    d.message_present = true;
}

void force_message(const char* text) {
    DisplayState& d = ed->display;
    bool saved = d.discmd;
    d.discmd = true;
    begin_message();
    message_text(text);
    end_message();
    d.discmd = saved;
}

void erase_message_line() {
    DisplayState& d = ed->display;
    Terminal& t = term();
    move_cursor(t.last_row, 0);
    if (!d.discmd) return;
    set_message_colours();
    if (erase_eol_shows_background()) {
        t.erase_eol();
    } else {
        for (int i = 0; i < t.cols - 1; ++i) t.put_char(' ');
        d.message_column += t.cols - 1;
        move_cursor(t.last_row, 0);
    }
    t.flush();
    d.message_present = false;
}

void erase_message_line_forced() {
    DisplayState& d = ed->display;
    bool saved = d.discmd;
    d.discmd = true;
    erase_message_line();
    d.discmd = saved;
}
