// Questions and replies on the message line, and the echo helpers. While a
// command line is being executed, a reply comes from its next argument
// instead of the keyboard.
#pragma once
#include "core/status.h"

struct Buffer;

// A yes/no question; " [y/n]? " is added. TRUE, FALSE or ABORT.
int mlyesno(const char* prompt);

// Reads a reply of at most size - 1 characters into buf, ended by ^M.
int reply(const char* prompt, char* buf, int size);
// The same with another terminator key.
int reply_until(const char* prompt, char* buf, int size, KeyCode terminator);
// The next command-line argument, evaluated, as a reply (buf of 128).
int take_argument(char* buf);
// The line editor on the message line.
int getstring(char* buf, int size, KeyCode terminator);

// A command name with completion; nullptr when there is none.
CommandFn prompt_command_name(const char* prompt);
// A buffer name with completion, then the buffer found (or made, with
// create); nullptr when there is no reply or no such buffer.
Buffer* prompt_buffer(const char* prompt, const char* default_name, bool create);
// A file name with completion; the reply text (owned by the editor until
// the next prompt), or nullptr.
const char* prompt_file_name(const char* prompt);

// Draws a prompt with its default and its terminator's name; the column.
int mlprompt(const char* prompt, const char* default_text, KeyCode terminator);
int echo_text_at(const char* text, int start_column, int limit_column);
int echochar(int c);
void echo_input_text(const char* text);
void echo_prompt_text(const char* text);
