// The state of abbreviations: the sorted list and the word being typed.
#pragma once

constexpr int kAbbrevNameMax = 32;    // characters in an abbreviation's name
constexpr int kTypedWordSize = 128;   // the typed word's area, with its NUL

// One abbreviation: typing its name as a word in an ABBREV buffer puts its
// text in the word's place.
struct Abbreviation {
    Abbreviation* next;
    char name[kAbbrevNameMax + 1];
    char* text;  // from allocate, NUL-terminated, any length
};

struct AbbrevState {
    AbbrevState() = default;
    ~AbbrevState();  // frees the list
    AbbrevState(const AbbrevState&) = delete;
    AbbrevState& operator=(const AbbrevState&) = delete;

    Abbreviation* list = nullptr;    // ascending byte order of names, each name once
    char word[kTypedWordSize] = {};  // the last word characters typed in an ABBREV buffer
    int word_length = 0;             // where the next typed character goes in word
};
