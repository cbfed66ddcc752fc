// The state of abbreviations: the sorted list and the word being typed.
#pragma once

struct AbbrevState {};
