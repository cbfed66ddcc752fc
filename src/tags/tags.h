// Tag lookup: the word at the point (or a typed one) found in the `tags`
// file of the current buffer's directory, its definition visited, and the
// way back to where the lookup started.
#pragma once

#include "display/message_line.h"

// Makes the record for the current buffer's directory current, opening its
// tags file on the first lookup there. FALSE after "[OUT OF MEMORY]" or
// "[Sorry, can't find any 'tags']", with the current record unchanged.
int lookup();
// Builds the current record's index, once: the offset of the first line
// for each starting character.
void fix_index();
// Reads entries from the tags file's position for the current record's
// word, visits the file of the first one found and puts the point on the
// word in its definition. no_entry is the message for no (more) entry.
int tagger(MessageFormat<const char*> no_entry);

int tag_word(bool f, int n);
int re_tag_word(bool f, int n);
int back_from_tag_word(bool f, int n);
