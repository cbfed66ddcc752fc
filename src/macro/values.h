// Macro values and their conversions. Every value is text: numbers are
// decimal text, truth values "TRUE" and "FALSE", failure "ERROR".
#pragma once

// Leading blanks, one sign ("-" may be followed by one "+"), then decimal
// digits up to the first non-digit; no digits gives 0. Numbers are 32 bits
// and wrap, as all macro arithmetic does.
int text_to_number(const char* text);
// "F..." is false, "T..." is true, anything else is true when its number
// is not 0.
bool text_to_truth(const char* text);
// The decimal form of n into dest (at least 12 bytes); dest.
char* number_to_text(int n, char* dest);
const char* truth_to_text(bool truth);

// What a token is, by its first character.
enum class TokenKind {
    empty,        // ""
    interactive,  // "@prompt": a reply read from the keyboard
    buffer_line,  // "#buffer": the next line of that buffer
    user_variable,
    environment_variable,
    function,
    directive,
    label,
    number,       // a numeric literal, "0" to "9" first
    string,       // a string literal, its opening quote kept
    plain_word,   // a command name or literal text
};
TokenKind token_kind(const char* token);
