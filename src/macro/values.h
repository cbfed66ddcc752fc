// Conversions of macro values (every value is text).
#pragma once

// Leading blanks, one sign ("-" may be followed by one "+"), then decimal
// digits up to the first non-digit; no digits gives 0. Held at the int
// range rather than overflowing.
int text_to_number(const char* text);
// "F..." is false, "T..." is true, anything else is true when its number
// is not 0.
bool text_to_truth(const char* text);
