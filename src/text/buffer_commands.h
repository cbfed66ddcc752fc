// Switching to and freeing buffers, and the buffer commands.
#pragma once

struct Buffer;

// Makes bp the current window's buffer: the leaving hook, the buffer's file
// read on its first display, its positions, the entering hook. TRUE.
int switch_buffer(Buffer* bp);
// Frees a buffer no window shows and no macro runs; FALSE with a message
// otherwise, or when the question before discarding changes is not answered yes.
int free_buffer(Buffer* bp);

int next_buffer(bool f, int n);
int unmark_buffer(bool f, int n);
int select_buffer(bool f, int n);
int pop_buffer(bool f, int n);
int delete_buffer(bool f, int n);
int name_buffer(bool f, int n);
int list_buffers(bool f, int n);
