// Name completion: the reply reader of the command-, buffer- and file-name
// prompts, which extends a typed prefix, lists the candidates in
// "[Completion list]" and expands "~", "~user" and "$NAME" in file names.
#pragma once

enum class NameKind { buffer = 0, command = 1, file = 2 };

// A completed reply holds at most this many characters, whatever limit
// the caller passes.
constexpr int kCompletionMax = 127;

// Reads a name of the kind with completion. Returns the reply (valid until
// the next call), the default when one is given and nothing was typed, or
// nullptr when aborted. While a command line is being executed the reply is
// its next argument instead, and nothing is shown.
const char* complete(const char* prompt, const char* default_name, NameKind kind, int limit);

// Extend the reply (length characters, in a buffer of at least 128 bytes)
// as far as every candidate that starts with it allows, echoing what they
// add. A reply that has become a complete, unique name gets its NUL counted
// into length; nothing to match at all beeps.
void complete_command_name(char* reply, int& length);
void complete_buffer_name(char* reply, int& length);
void comp_file(char* reply, int& length);

// Fill "[Completion list]" with the candidates that start with the reply
// and show it.
void list_command_completions(char* reply, int length);
void list_buffer_completions(char* reply, int length);
void list_file_completions(char* reply, int length);
