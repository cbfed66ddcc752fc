#include "file/cipher.h"

#include <cstdint>
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "input/reply.h"
#include "text/buffer.h"

namespace {

// The cipher's constants. Files enciphered with them read back only with
// the very same values, so they never change (a unit test pins a known
// ciphertext to catch an accidental edit).
//
//   kStart       state and position after cipher_reset
//   kFoldShift   the state's bits from here up are folded back ...
//   kFoldMask    ... onto the bits this mask keeps: folded < 2^24
//   kWrap        the position counter restarts at 0 when it passes this
//   kMixState, kMixChars, kMixPosition, kMixAdd
//                the mixing step: state = folded * kMixState
//                  + (input XOR output) * kMixChars
//                  + position * kMixPosition + kMixAdd   (mod 2^32)
//
// The step sees the two characters only through their exclusive-or, which
// is the same whether a character is being enciphered or deciphered, so one
// routine does both.
constexpr int32_t kStart = 1013;
constexpr uint32_t kFoldShift = 24;
constexpr uint32_t kFoldMask = 0x00FFFFFF;
constexpr int32_t kWrap = 8191;
constexpr uint32_t kMixState = 1103;
constexpr uint32_t kMixChars = 251;
constexpr uint32_t kMixPosition = 37;
constexpr uint32_t kMixAdd = 12345;
constexpr int kAlphabet = 95;  // the printable characters 32..126

constexpr int kKeyReplySize = 127;

// Wipes a key as typed; the compiler may not drop it as a dead store.
void wipe(char* p, size_t n) {
    volatile char* v = p;
    while (n-- > 0) *v++ = '\0';
}

}  // namespace

void cipher_reset() {
    ed->files.cipher_state = kStart;
    ed->files.cipher_position = kStart;
}

void cipher_text(char* bytes, size_t length) {
    FileState& f = ed->files;
    uint32_t state = static_cast<uint32_t>(f.cipher_state);
    int32_t position = f.cipher_position;
    for (size_t i = 0; i < length; ++i) {
        int c = static_cast<unsigned char>(bytes[i]);
        if (c < 32 || c > 126) continue;
        uint32_t folded = (state & kFoldMask) ^ (state >> kFoldShift);
        int k = static_cast<int>(folded % kAlphabet);
        int out = ((k - (c - 32)) % kAlphabet + kAlphabet) % kAlphabet + 32;
        if (++position > kWrap) position = 0;
        state = folded * kMixState + static_cast<uint32_t>(c ^ out) * kMixChars +
                static_cast<uint32_t>(position) * kMixPosition + kMixAdd;
        bytes[i] = static_cast<char>(out);
    }
    f.cipher_state = static_cast<int32_t>(state);
    f.cipher_position = position;
}

void store_crypt_key(char* dest, const char* typed) {
    char key[kCryptKeySize];
    size_t n = std::strlen(typed);
    if (n > kCryptKeySize - 1) n = kCryptKeySize - 1;
    std::memcpy(key, typed, n);
    key[n] = '\0';
    cipher_reset();
    cipher_text(key, n);
    std::memcpy(dest, key, n + 1);
    wipe(key, sizeof key);
}

int cipher_prime() {
    FileState& f = ed->files;
    f.encipher = false;
    Buffer* bp = curbp();
    if ((bp->modes & Mode::crypt) == 0) return TRUE;
    if (bp->crypt_key[0] == '\0') {
        int s = setekey(false, 1);
        if (s != TRUE) return s;
        // Without a key there is nothing to encipher with: no file at all
        // rather than one marked CRYPT and written in the clear.
        if (bp->crypt_key[0] == '\0') return FALSE;
    }
    f.encipher = true;
    cipher_start_with_key(bp->crypt_key);
    return TRUE;
}

void cipher_start_with_key(char* stored_key) {
    size_t n = std::strlen(stored_key);
    // Deciphering the stored key and enciphering it again leaves the cipher
    // in the state the typed key produces; the key is in the clear only
    // between the two calls.
    cipher_reset();
    cipher_text(stored_key, n);
    cipher_reset();
    cipher_text(stored_key, n);
}

int setekey(bool, int) {
    InputState& in = ed->input;
    bool saved = in.disinp;
    in.disinp = false;
    char key[kKeyReplySize];
    // Neither kept in a keyboard macro being recorded nor taken from one
    // being replayed: a replay asks for the key again.
    FileState& f = ed->files;
    bool was_reading_key = f.reading_key;
    f.reading_key = true;
    int s = reply("Encryption String: ", key, kKeyReplySize);
    f.reading_key = was_reading_key;
    in.disinp = saved;
    // An empty reply (^K accepts one) is no key: the old one stays.
    if (s == TRUE && key[0] == '\0') s = FALSE;
    if (s != TRUE) {
        wipe(key, sizeof key);
        return s;
    }
    store_crypt_key(curbp()->crypt_key, key);
    wipe(key, sizeof key);
    write_message(" ");
    return TRUE;
}
