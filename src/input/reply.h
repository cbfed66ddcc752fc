// Questions and replies on the message line, and the echo helpers. While a
// command line is being executed, a reply comes from its next argument
// instead of the keyboard.
#pragma once
#include "core/status.h"

struct Buffer;

// A yes/no question; " [y/n]? " is added. TRUE, FALSE or ABORT. It always
// reads the keyboard, even while a command line is being executed.
int mlyesno(const char* prompt);

// Reads a reply of at most size - 1 characters into buf, ended by ^M.
int reply(const char* prompt, char* buf, int size);
// The same with another terminator key. The prompt (nullptr or "" for none)
// is shown as plain text. TRUE for a reply, FALSE for an empty one, ABORT.
int reply_until(const char* prompt, char* buf, int size, KeyCode terminator);
// The next command-line argument, evaluated, as a reply (buf of 128).
int take_argument(char* buf);
// The line editor on the message line, from the current column on.
int getstring(char* buf, int size, KeyCode terminator);

// A command name with completion; nullptr when there is none.
CommandFn prompt_command_name(const char* prompt);
// A buffer name with completion, then the buffer found (or made, with
// create); nullptr when there is no reply or no such buffer.
Buffer* prompt_buffer(const char* prompt, const char* default_name, bool create);
// A file name with completion, the current buffer's file name offered as
// the default; the reply text (valid until the next completing prompt),
// or nullptr when aborted.
const char* prompt_file_name(const char* prompt);

// Draws a prompt with its default and its terminator's name; the column
// the cursor is left at (0, showing nothing, while $discmd is FALSE).
int mlprompt(const char* prompt, const char* default_text, KeyCode terminator);
// Echoes text from start_column, cut with "$" at limit_column; the column
// after it.
int echo_text_at(const char* text, int start_column, int limit_column);
// The same for length bytes that may hold NULs, without the flush; *cut,
// when given, is set when the "$" was written.
int echo_bytes_at(const char* text, int length, int start_column, int limit_column, bool* cut = nullptr);
// Echoes one character in its visible form; the columns it took.
int echochar(int c);
// Echoes one character given as its n bytes (as read_char_bytes or char_at
// found them) in its visible form, a multi-byte character whole; the
// columns it took.
int echo_char_bytes(const char* bytes, int n);
// The name of a key just read, as the binding commands echo it: a
// multi-byte character typed as a key has the rest of its bytes read and is
// named as itself (*character, when given, tells whether it was one). dest
// holds at least 16 bytes.
char* typed_key_name(KeyCode key, char* dest, bool* character = nullptr);
// Writes text on the message line only while $disinp is TRUE.
void echo_input_text(const char* text);
// Writes text on the message line only while $discmd is TRUE.
void echo_prompt_text(const char* text);
// Takes back the last echoed column (shown only when show is set).
void erase_column(bool show);

// One character straight onto the message line at the believed cursor,
// which follows it: a backspace moves it back one column.
void echo_put(int c);
// Takes back the columns of one echoed reply character, one "\b \b" for
// each column of its visible form. With show FALSE nothing is written and
// only the believed column moves.
void echo_erase(int c, bool show);
// The same for a character given as its n bytes: a multi-byte character
// takes back all its columns at once, and only those that were drawn go
// out again as blanks.
void echo_erase_bytes(const char* bytes, int n, bool show);
