// Buffer and global modes, window colours, and the message-line commands.
#pragma once

constexpr int kColorCount = 16;
extern const char* const kColorNames[kColorCount];

// The colour's index in the colour table, or -1.
int color_index(const char* name);

int add_mode(bool f, int n);
int delete_mode(bool f, int n);
int add_global_mode(bool f, int n);
int delete_global_mode(bool f, int n);
int clear_message_line(bool f, int n);
int writemsg(bool f, int n);
