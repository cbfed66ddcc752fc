// The editor's stream cipher over the 95 printable characters, and the key
// of a buffer, which is only ever held in its enciphered form.
#pragma once
#include <cstddef>

void cipher_reset();
// Enciphers or deciphers (the same operation, from the same state) in place.
void cipher_text(char* bytes, size_t length);
// Decides the encipher switch for the file operation about to start on the
// current buffer, asking for a key when CRYPT mode has none; its status.
int cipher_prime();
// Puts the cipher in the state a buffer's key gives for a file about to be
// read or written, from the key as the buffer stores it (enciphered), which
// is left as it was.
void cipher_start_with_key(char* stored_key);
// Stores a key as typed into dest (kCryptKeySize bytes) in its enciphered form.
void store_crypt_key(char* dest, const char* typed);
int setekey(bool f, int n);
