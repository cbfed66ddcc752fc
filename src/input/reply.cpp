#include "input/reply.h"

#include <cstring>

#include "core/editor.h"
#include "core/keycode.h"
#include "display/message_line.h"
#include "display/update.h"
#include "input/key_input.h"
#include "macro/command_line.h"
#include "text/utf8.h"

namespace {

constexpr KeyCode kReturnKey = Key::control | 'M';
constexpr KeyCode kEscapeKey = Key::control | '[';
// A default shown by mlprompt is cut with "$" at this column.
constexpr int kDefaultLimitColumn = 64;

}  // namespace

int mlyesno(const char* prompt) {
    static constexpr char kSuffix[] = " [y/n]? ";
    char text[128];
    size_t room = sizeof text - sizeof kSuffix;
    size_t n = std::strlen(prompt);
    if (n > room) n = room;
    std::memcpy(text, prompt, n);
    std::memcpy(text + n, kSuffix, sizeof kSuffix);
    write_message("%s", text);

    KeyCode key = read_command_key();
    // A multi-byte character typed as the answer is one key: its other
    // bytes are read with it, not left to be typed into the text.
    char bytes[4];
    read_char_bytes(key, bytes);
    if (key == ed->input.abort_key) return ABORT;
    if (key == 'y' || key == 'Y') return TRUE;
    // n, N, any key with a control, meta, ^X, function, mouse or alt flag,
    // and every other key answer no.
    return FALSE;
}

int reply(const char* prompt, char* buf, int size) { return reply_until(prompt, buf, size, kReturnKey); }

int reply_until(const char* prompt, char* buf, int size, KeyCode terminator) {
    if (ed->input.from_command_line) return next_command_line_argument(buf, size);
    if (ed->display.discmd) {
        // Plain text, not a format: prompts are built from file and buffer
        // names, whose "%" must not be read as a directive.
        if (prompt != nullptr && prompt[0] != '\0') write_message("%s", prompt);
    } else {
        move_cursor(term().last_row, 0);
    }
    return getstring(buf, size, terminator);
}

int take_argument(char* buf) {
    InputState& in = ed->input;
    bool saved = in.from_command_line;
    in.from_command_line = true;
    int s = reply_until("", buf, 128, kReturnKey);
    in.from_command_line = saved;
    return s;
}

int mlprompt(const char* prompt, const char* default_text, KeyCode terminator) {
    if (!ed->display.discmd) return 0;
    write_message("%s", prompt);
    if (default_text != nullptr && default_text[0] != '\0') {
        message_text("[");
        echo_text_at(default_text, ed->display.message_column, kDefaultLimitColumn);
        message_text("]");
    }
    message_text("<");
    char name[16];
    if (terminator == kReturnKey)
        message_text("NL");
    else if (terminator == kEscapeKey)
        message_text("META");
    else
        message_text(key_name(terminator, name));
    message_text(">: ");
    int column = ed->display.message_column;
    move_cursor(term().last_row, column);
    term().flush();
    return column;
}

int echo_bytes_at(const char* text, int length, int start_column, int limit_column, bool* cut) {
    int row = term().last_row;
    int column = start_column;
    for (int i = 0; i < length;) {
        move_cursor(row, column);
        if (column >= limit_column) {
            echo_put('$');
            ++column;
            if (cut != nullptr) *cut = true;
            break;
        }
        int n = next_char_offset(text, length, i) - i;
        column += n == 1 ? echochar(static_cast<unsigned char>(text[i])) : echo_char_bytes(text + i, n);
        i += n;
    }
    move_cursor(row, column);
    return column;
}

int echo_text_at(const char* text, int start_column, int limit_column) {
    int column = echo_bytes_at(text, static_cast<int>(std::strlen(text)), start_column, limit_column);
    term().flush();
    return column;
}

int echochar(int c) {
    char form[kEchoFormSize];
    int columns = echo_form(c, form);
    for (int i = 0; i < columns; ++i) echo_put(static_cast<unsigned char>(form[i]));
    term().flush();
    return columns;
}

int echo_char_bytes(const char* bytes, int n) {
    char form[kCharFormSize];
    int columns = 0;
    int length = char_form(bytes, n, form, &columns);
    message_form(form, length, columns);
    term().flush();
    return columns;
}

char* typed_key_name(KeyCode key, char* dest, bool* character) {
    if (character != nullptr) *character = false;
    // A key from a command line is a whole name already.
    if (ed->input.from_command_line) return key_name(key, dest);
    char bytes[4];
    int n = read_char_bytes(key, bytes);
    int32_t code = 0;
    if (character != nullptr) *character = n > 1 && utf8_decode(bytes, n, &code) == n;
    return char_key_name(key, bytes, n, dest);
}

void echo_input_text(const char* text) {
    if (!ed->input.disinp) return;
    message_text(text);
    term().flush();
}

void echo_prompt_text(const char* text) {
    if (!ed->display.discmd) return;
    message_text(text);
    term().flush();
}

void echo_put(int c) {
    message_char(c);
    ed->display.message_column += (c == '\b') ? -1 : 1;
}

// Takes back the last echoed column. A column at or past the right edge was
// never drawn (the message line keeps its last column empty), so only the
// count goes back; otherwise backspace, space, backspace go out as a unit.
void erase_column(bool show) {
    DisplayState& d = ed->display;
    if (show) {
        if (d.message_column - 1 < term().cols - 1) {
            term().put_char('\b');
            term().put_char(' ');
            term().put_char('\b');
        }
        message_forget_last();
    }
    d.message_column--;
}

void echo_erase(int c, bool show) {
    char form[kEchoFormSize];
    for (int i = echo_form(c, form); i > 0; --i) erase_column(show);
}

void echo_erase_bytes(const char* bytes, int n, bool show) {
    char form[kCharFormSize];
    int columns = 0;
    int length = char_form(bytes, n, form, &columns);
    if (static_cast<unsigned char>(form[0]) < 0x80) {
        // A form of plain bytes, echoed one column a byte.
        for (int i = length; i > 0; --i) erase_column(show);
        return;
    }
    DisplayState& d = ed->display;
    int start = d.message_column - columns;
    if (show) {
        // Drawn only when it fitted before the last column.
        if (start + columns < term().cols)
            for (int i = 0; i < columns; ++i) {
                term().put_char('\b');
                term().put_char(' ');
                term().put_char('\b');
            }
        message_forget_last();
    }
    d.message_column = start;
}
