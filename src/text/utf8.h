// Text as characters. The buffer is always bytes; in UTF-8 mode (a UTF-8
// locale at start-up) a valid UTF-8 sequence is one character and every
// byte that is not part of one is a character of its own. Outside UTF-8
// mode every byte is one character, read as Latin-1.
#pragma once
#include <cstdint>

// Whether the editor runs in UTF-8 mode.
bool utf8_mode();
// Sets the character-type locale from the environment and chooses the
// mode from its character set; a locale that is not UTF-8 is put back to
// "C", so that nothing else changes with it.
void choose_text_mode();

// The length of the valid UTF-8 sequence at p (shortest form, no
// surrogates, at most U+10FFFF), reading no more than avail bytes, with its
// code point in *code; 0 when p does not start one. An ASCII byte is a
// sequence of length 1.
int utf8_decode(const char* p, int avail, int32_t* code);
// Writes code's UTF-8 form (1 to 4 bytes) and returns its length.
int utf8_encode(int32_t code, char* out);
// The length of code's UTF-8 form, 1 to 4.
inline int utf8_length(int32_t code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }
// The length a sequence starting with this byte claims (2 to 4), or 0 when
// the byte cannot start a multi-byte sequence.
int utf8_lead_length(int byte);

// One character of a text.
struct TextChar {
    int length;    // bytes, 1 to 4
    int32_t code;  // the code point, or the byte's value when it stands alone
    bool stray;    // UTF-8 mode: a byte not part of a valid sequence
};

// The character that starts at offset (offset < used).
TextChar char_at(const char* text, int used, int offset);
// The offset after the character that starts at offset.
int next_char_offset(const char* text, int used, int offset);
// The offset where the character that ends at offset starts (offset > 0).
int prev_char_offset(const char* text, int used, int offset);
// The longest start of text[0, used) that is at most limit bytes and ends
// on a character boundary: where a text can be cut without splitting a
// character.
int cut_at_char(const char* text, int used, int limit);
// The number of characters in text[from, to).
int count_chars(const char* text, int from, int to);
