// Searching from the point for the search pattern, forward or backward, with
// a prompt for a new pattern or repeating the last one; and the prompt that
// reads a search pattern or a replacement text.
#pragma once

// Reads a search pattern (is_search) or the replacement text into pattern
// (kPatternMax + 1 bytes and more) at the prompt, ended by $sterm; the text
// there is offered as the default, and an empty reply takes it again. In
// MAGIC mode the new text is compiled. TRUE, FALSE (no text, or a text that
// does not compile) or ABORT.
int readpattern(const char* prompt, char* pattern, bool is_search);

int search_forward(bool f, int n);
int search_reverse(bool f, int n);
int hunt_forward(bool f, int n);
int hunt_backward(bool f, int n);
