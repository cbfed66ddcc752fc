// Buffer names made from file names.
#pragma once

// The buffer name a file name suggests: the part after the last "/", up to
// a ";", at most 127 characters.
void buffer_name_from_path(const char* path, char* dest);
// Changes the name in place until no buffer has it (a.c, a.c0 .. a.c9, a.c90 ...).
void make_name_unique(char* name);
// Checks that a file can be opened for reading.
bool file_readable(const char* path);
