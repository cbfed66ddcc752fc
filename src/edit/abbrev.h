// Abbreviations: the sorted list of names and their texts, and the word
// being typed, which the command loop feeds and expands.
#pragma once

// The text of the abbreviation with exactly this name (bytes compared as
// they are), or nullptr when there is none. Valid until the list changes.
const char* abbrev_lookup(const char* name);
// Defines name (cut to 32 characters) as text, replacing the text of an
// abbreviation of that name. FALSE for an empty name, and with
// "%%Out of memory" when the record or text cannot be had; the list is
// then as it was.
int abbrev_add(const char* name, const char* text);
// Removes the abbreviation of that name; FALSE when there is none.
int abbrev_delete(const char* name);
// Removes every abbreviation.
void abbrev_clear();

// The typing hooks. In an ABBREV buffer, a typed word character is added
// to the typed word (the oldest dropped once 127 are held).
void abbrev_note_char(int c);
// In an ABBREV buffer not in VIEW mode: when the typed word names an
// abbreviation and is still the text just before the point, it is
// replaced by the abbreviation's text (spaces past $fillcol in WRAP mode
// run $wraphook first, as typed ones do; a byte 13 is a line break) and
// $abbell rings the bell. The typed word is then forgotten. Elsewhere
// nothing happens and the typed word stays.
void abbrev_expand();
// Whether the word typed so far names an abbreviation.
bool abbrev_typed_word_defined();
