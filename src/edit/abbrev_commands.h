// The abbreviation commands: define, remove, list and insert abbreviations,
// and define them from the lines of a buffer.
#pragma once

// Asks for a name and a text (with an argument, the text is the count in
// decimal) and defines the abbreviation.
int add_abbrev(bool f, int n);
int delete_abbrev(bool f, int n);
int kill_abbrevs(bool f, int n);
// Lists the abbreviations in "Abbreviation list": the name padded to 20
// columns, then the text.
int describe_abbrevs(bool f, int n);
// Appends two lines per abbreviation to the current buffer: the name, then
// the text.
int insert_abbrevs(bool f, int n);
// Reads a buffer's lines in pairs, a name then its text, and defines each.
// TRUE once they are defined, so that a startup file can go on after it;
// ABORT when no buffer is given.
int define_abbrevs(bool f, int n);
