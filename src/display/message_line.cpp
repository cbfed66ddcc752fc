#include "display/message_line.h"

#include <cstdarg>
#include <cstring>

#include "core/editor.h"
#include "display/update.h"
#include "text/columns.h"
#include "text/utf8.h"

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

// The bytes of the character that starts text (1 to 4, never past its
// NUL), as char_at finds them.
int text_char_length(const char* text) {
    return char_at(text, static_cast<int>(strnlen(text, 4)), 0).length;
}

// Writes a form at the believed cursor, recording it when record is set. A
// form of ASCII bytes (every form but a printable multi-byte character's)
// goes out byte by byte, each cut at the edge as in Latin-1 mode.
void put_form(const char* form, int length, int columns, bool record) {
    DisplayState& d = ed->display;
    Terminal& t = term();
    if (static_cast<unsigned char>(form[0]) < 0x80) {
        for (int i = 0; i < length; ++i) {
            auto c = static_cast<unsigned char>(form[i]);
            if (record)
                message_char(c);
            else if (d.message_column + 1 < t.cols)
                t.put_char(c);
            d.message_column++;
        }
        return;
    }
    // A wide character is not split by the edge, and a combining mark goes
    // out only when the character it joins did.
    if (d.message_column + columns < t.cols)
        for (int i = 0; i < length; ++i) t.put_char(static_cast<unsigned char>(form[i]));
    if (record && d.last_message_length + length < kLastMessageSize) {
        std::memcpy(d.last_message + d.last_message_length, form, static_cast<size_t>(length));
        d.last_message_length += length;
        d.last_message[d.last_message_length] = '\0';
    }
    d.message_column += columns;
}

// Writes the character that starts text in its visible form (recorded when
// record is set); the bytes it took.
int put_text_char(const char* text, bool record) {
    int n = text_char_length(text);
    char form[kCharFormSize];
    int columns = 0;
    int length = char_form(text, n, form, &columns);
    put_form(form, length, columns, record);
    return n;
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
        message_forget_last();
    } else if (d.last_message_length < kLastMessageSize - 1) {
        d.last_message[d.last_message_length++] = static_cast<char>(c);
        d.last_message[d.last_message_length] = '\0';
    }
}

void message_forget_last() {
    DisplayState& d = ed->display;
    if (d.last_message_length == 0) return;
    d.last_message_length = prev_char_offset(d.last_message, d.last_message_length, d.last_message_length);
    d.last_message[d.last_message_length] = '\0';
}

void message_text(const char* text) {
    if (!utf8_mode()) {
        for (; *text != '\0'; ++text) put_message_char(static_cast<unsigned char>(*text));
        return;
    }
    while (*text != '\0') {
        if (static_cast<unsigned char>(*text) < 0x80)
            put_message_char(static_cast<unsigned char>(*text++));
        else
            text += put_text_char(text, true);
    }
}

int echo_form(int c, char* out) {
    int n = 0;
    if (c == '\r') {
        for (const char* p = "<NL>"; *p != '\0'; ++p) out[n++] = *p;
    } else {
        // A byte from 128 to 159 is a control to a terminal that takes
        // eight-bit controls: it is shown as the display shows it, never
        // sent as it stands. To a UTF-8 terminal no such byte alone is a
        // character.
        if (c >= 0x80 && (c <= 0x9F || utf8_mode())) {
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

int char_form(const char* bytes, int n, char* out, int* columns) {
    int32_t code = 0;
    if (n > 1 && utf8_mode() && utf8_decode(bytes, n, &code) == n && code > 0x9F) {
        int width = code_width(code);
        if (width >= 0) {
            std::memcpy(out, bytes, static_cast<size_t>(n));
            out[n] = '\0';
            *columns = width;
            return n;
        }
    }
    int length = 0;
    if (n > 1 && code >= 0x80 && code <= 0x9F)
        length = echo_form(code, out);  // a C1 control, as its byte would be
    else
        for (int i = 0; i < n; ++i) length += echo_form(static_cast<unsigned char>(bytes[i]), out + length);
    *columns = length;
    return length;
}

void message_form(const char* form, int length, int columns) { put_form(form, length, columns, true); }

void message_shown_text(const char* text) {
    char form[kEchoFormSize];
    if (!utf8_mode()) {
        for (; *text != '\0'; ++text)
            for (int i = 0, n = echo_form(static_cast<unsigned char>(*text), form); i < n; ++i)
                put_message_char(static_cast<unsigned char>(form[i]));
        return;
    }
    while (*text != '\0') text += put_text_char(text, true);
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

    const bool utf8 = utf8_mode();
    va_list ap;
    va_start(ap, format);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            if (utf8 && static_cast<unsigned char>(*p) >= 0x80)
                p += put_text_char(p, true) - 1;
            else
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
    if (!utf8_mode()) {
        for (int i = 0; i < d.last_message_length; ++i) {
            if (d.message_column + 1 < t.cols) t.put_char(static_cast<unsigned char>(d.last_message[i]));
            d.message_column++;
        }
    } else {
        // Measured as it was written, character by character; a record
        // set from outside ($lastmesg) goes out in visible forms too.
        d.last_message[d.last_message_length] = '\0';
        for (int i = 0; i < d.last_message_length;) {
            auto c = static_cast<unsigned char>(d.last_message[i]);
            if (c >= 0x80) {
                i += put_text_char(d.last_message + i, false);
                continue;
            }
            if (d.message_column + 1 < t.cols) t.put_char(c);
            d.message_column++;
            ++i;
        }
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
