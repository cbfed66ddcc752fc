// Replacing the search pattern's matches after the point, every one or
// with a question at each; and the replacement text's compiled form, in
// which MAGIC mode lets "&" stand for the match and "\1".."\9" for its groups.
#pragma once

// Compiles the replacement text; FALSE (after "%Out of memory") when
// memory runs out, leaving no compiled replacement.
int compile_replacement();
// Frees the compiled replacement and query-replace's saved old text, and
// clears the replacement magic flag.
void clear_replacement();
// Deletes length characters at the point and puts the replacement in their
// place: text as it stands, or the compiled replacement when use_compiled
// is set, the replacement is magic and the buffer is in MAGIC mode. The
// point ends after what went in; its length is kept in
// ed->search.inserted_length.
int replace_match(int length, const char* text, bool use_compiled);

int replace_string(bool f, int n);
int query_replace_string(bool f, int n);
