// Incremental search: the point follows the search string while it is
// typed, and the string becomes the search pattern.
#pragma once

int incremental_search(bool f, int n);
// The same backward, from one character before the point.
int reverse_incremental_search(bool f, int n);
