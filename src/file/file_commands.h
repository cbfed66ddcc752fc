// The file commands and the workers other subsystems call: find or make
// the buffer for a file, read a file into a buffer, insert one, write one.
#pragma once

// Finds the buffer visiting the file or makes one and reads the file.
int getfile(const char* file_name);
// Replaces the current buffer's text with the file; its status.
int readin(const char* file_name);
// Inserts the file's lines above the line holding point.
int ifile(const char* file_name);
// Writes the current buffer to the file, mode "w" or "a".
int writeout(const char* file_name, const char* mode);


// Wraps the terminal's keypad mode around a file operation.
void file_key_close();
void file_key_open();

int read_file(bool f, int n);
int insert_file(bool f, int n);
int find_file(bool f, int n);
int view_file(bool f, int n);
int write_file(bool f, int n);
int append_file(bool f, int n);
int save_file(bool f, int n);
int filename(bool f, int n);
int showfiles(bool f, int n);
