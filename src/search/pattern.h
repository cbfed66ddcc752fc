// Finding the search pattern in the current buffer: plain text by a skip
// scan, or in MAGIC mode a compiled pattern matched by backtracking, with
// groups. The text is read with a byte 13 at every line end.
#pragma once

#include "search/search_state.h"

struct Line;

enum class Direction { forward, backward };

// What a search that runs out of memory says (forced onto the message line).
constexpr const char* kSearchOutOfMemory = "%%Out of memory";

// After the pattern text changed: the reversed text and both skip tables.
void build_skip_tables();
// Compiles the pattern text into the forward and backward compiled
// patterns; FALSE (after the message) on a malformed pattern.
int compile_pattern();
// Frees the compiled patterns, the group texts and the match text; clears
// the magic flag and the group count.
void clear_pattern();
// Frees a match or replacement text and leaves it empty.
void free_text(MatchedText& text);
// Whether the current buffer is in MAGIC mode.
bool in_magic_mode();

// The pattern a search of the current buffer uses in this direction: the
// compiled one when the buffer is in MAGIC mode and the pattern is magic
// (compiled first when need be; nullptr when that compile fails), else the
// plain one.
const PatternElement* search_pattern(Direction d);
const PatternElement* plain_pattern(Direction d);

// Looks for the count-th match (0 and 1: the first) from the point; after
// puts the point at the match's higher end, else at its lower end. A
// forward match may begin at the point, a backward one end there; the text
// runs from the start of the first line to the end of the buffer and does
// not wrap, so a forward scan from the end of the buffer finds nothing.
// After a match, marks 10 and 11 hold its ends (10 where the scan met it
// first) and group_text its texts. TRUE, FALSE (also for an empty pattern
// or a null one), or ABORT when the match text could not be copied, with
// nothing changed.
int scan_for_match(const PatternElement* pattern, Direction d, bool after, int count);

// Reads the character at (*lp, *offset) in direction d and moves past it:
// 13 for a line end; -1 (and no move) where the text ends in that direction.
int step_char(Line** lp, int* offset, Direction d);
// Compares two bytes in the current buffer's case mode. In UTF-8 mode only
// ASCII bytes fold; a byte from 0x80 up matches only itself.
bool chars_equal(int a, int b);
// Whether the length bytes of text stand at (*lp, *offset), read forward in
// the current buffer's case mode; on a match the position moves past them.
// In UTF-8 mode the text and the buffer are compared a character at a time,
// a multi-byte letter folded as a whole.
bool text_matches_at(Line** lp, int* offset, const char* text, int length);

// The text of group n (0: the whole match) of the last match, NUL-ended
// after its length; an empty text (never a null one) when it has none.
const MatchedText& group_text(int n);
