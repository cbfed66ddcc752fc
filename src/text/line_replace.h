// Replacing text inside one line in a single step, for replace commands
// that make many replacements.
#pragma once

// Puts the length bytes of text in place of the count characters at the
// point, leaving the point after them: the same text, positions, undo
// entries and messages as line_delete(count, false) followed by
// line_insert_string of the text, with one move of the line's tail; true
// when done. False, with nothing changed, when the two steps are needed:
// the characters run past the point's line, the text holds a line break or
// a NUL byte, either side is empty, the buffer may not change, the line
// would be too long, or it cannot grow.
bool line_replace_chars(int count, const char* text, int length);
