// The message line at the bottom of the terminal and the record of the
// last message shown there.
#pragma once
#include <type_traits>

#include "display/display_state.h"

// What can be wrong with a message format.
enum class FormatProblem {
    none,
    lone_percent,          // a "%" ends the format
    no_such_directive,     // a "%" is followed by a character the writer has no directive for
    too_few_arguments,     // more directives than arguments
    too_many_arguments,    // more arguments than directives
    wrong_argument_type,   // an argument of another type than its directive takes
};

// The check of a format for arguments of these types. The writer knows "%d",
// "%o", "%x" (an int), "%D" (a long), "%s" (text), "%f" (an int of
// hundredths) and "%%" for a "%".
template <typename... Args>
constexpr FormatProblem message_format_problem(const char* format) {
    constexpr char kinds[] = {
        (std::is_same_v<std::decay_t<Args>, long>                                 ? 'D'
         : std::is_same_v<std::decay_t<Args>, const char*> ||
                 std::is_same_v<std::decay_t<Args>, char*>                         ? 's'
         : std::is_integral_v<std::decay_t<Args>> && sizeof(Args) <= sizeof(int)  ? 'd'
                                                                                  : '?')...,
        '\0'};
    int used = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        char d = *++p;
        if (d == '%') continue;
        if (d == '\0') return FormatProblem::lone_percent;
        bool number = d == 'd' || d == 'o' || d == 'x' || d == 'f';
        if (!number && d != 'D' && d != 's') return FormatProblem::no_such_directive;
        if (used == static_cast<int>(sizeof...(Args))) return FormatProblem::too_few_arguments;
        char kind = kinds[used++];
        if (number ? kind != 'd' : kind != d) return FormatProblem::wrong_argument_type;
    }
    if (used != static_cast<int>(sizeof...(Args))) return FormatProblem::too_many_arguments;
    return FormatProblem::none;
}

// Never defined, and not constexpr: a format that fails the check calls one,
// which a constant expression may not, so the build stops with the
// problem's name in the error.
void message_format_ends_with_a_lone_percent();
void message_format_has_no_such_directive();
void message_format_has_too_few_arguments();
void message_format_has_too_many_arguments();
void message_format_argument_of_the_wrong_type();

// A format checked against its arguments when the code is compiled.
template <typename... Args>
class MessageFormat {
public:
    template <typename Text>
        requires std::is_convertible_v<const Text&, const char*>
    consteval MessageFormat(const Text& text) : text_(text) {
        switch (message_format_problem<Args...>(text_)) {
            case FormatProblem::none: break;
            case FormatProblem::lone_percent: message_format_ends_with_a_lone_percent(); break;
            case FormatProblem::no_such_directive: message_format_has_no_such_directive(); break;
            case FormatProblem::too_few_arguments: message_format_has_too_few_arguments(); break;
            case FormatProblem::too_many_arguments: message_format_has_too_many_arguments(); break;
            case FormatProblem::wrong_argument_type: message_format_argument_of_the_wrong_type(); break;
        }
    }
    const char* text() const { return text_; }

private:
    const char* text_;
};

// The writer itself, for a format already checked.
int write_checked_message(const char* format, ...);

template <typename... Args>
int write_message(MessageFormat<std::type_identity_t<Args>...> format, Args... args) {
    return write_checked_message(format.text(), args...);
}
// Writes text as it stands, whatever $discmd says: the editor's own texts,
// which may move the cursor (a newline) on purpose.
void force_message(const char* text);
void erase_message_line();
void erase_message_line_forced();
// Writes the message line again on a screen just cleared: the text recorded
// for the last message (a prompt with as much of its reply as was typed),
// with the cursor where it was on the line.
void redraw_message_line();
void message_char(int c);
// Drops the last character recorded for $lastmesg (in UTF-8 mode the whole
// multi-byte character), sending nothing.
void message_forget_last();
// The editor's own text, written as it stands (in UTF-8 mode its
// multi-byte characters in their char_form).
void message_text(const char* text);
// The visible form of a character on the message line: "<NL>" for a
// carriage return, "^" and its letter for another control character, "^!"
// and the form of c - 128 for a byte from 128 to 159 (in UTF-8 mode for
// every byte from 128 up, which alone is never a character), else the
// character itself. Written into out (kEchoFormSize bytes); its length,
// which is the columns it takes. Text from outside (a name, a reply) goes
// out in this form, so that no byte of it can act as a control to the
// terminal.
constexpr int kEchoFormSize = 5;
int echo_form(int c, char* out);
// The visible form of one character of text, its n bytes as char_at or
// read_char_bytes found them: one byte as echo_form shows it, a C1 control
// as the byte of its value, a printable multi-byte character as itself,
// and one the terminal cannot print as its bytes, each in the "^!" form.
// Written into out (kCharFormSize bytes); its length in bytes, with the
// columns it takes in *columns.
constexpr int kCharFormSize = 4 * (kEchoFormSize - 1) + 1;
int char_form(const char* bytes, int n, char* out, int* columns);
// Writes a form made by char_form at the believed cursor, which moves by
// its columns. A multi-byte character goes out whole, or (when it would
// reach the last column) not at all, and is recorded whole or not at all.
void message_form(const char* form, int length, int columns);
// Text from outside, each byte (in UTF-8 mode each character) in its
// visible form. A message's "%s" is written this way.
void message_shown_text(const char* text);
void message_number(long value, int radix);
void message_long(long value);
void message_hundredths(long h);

// The refusals: a beep, the standard message, FALSE. Every text change in a
// VIEW-mode buffer, and every file, tag and shell command after -r.
int refuse_view();
int refuse_restricted();
