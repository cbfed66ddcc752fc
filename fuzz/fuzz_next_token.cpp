// The token scanner on arbitrary text. Whatever the text and the room:
//   - the token fits: at most size - 1 characters and a NUL;
//   - the scan ends inside the text and moves on, unless only blanks were
//     left, and a whole text is used up in at most as many scans as it has
//     characters;
//   - where the scan ends does not depend on the room: the rest of a token
//     too long for it is skipped, never left to start the next token, and
//     the token cut to a smaller room is the start of the token scanned
//     with more;
//   - a text without quotes or tildes splits exactly at its blanks.
//
// Input layout: byte 0 is the room (1..256); the rest is the text, cut at
// its first NUL.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "macro/command_line.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int room = data[0] + 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.c_str();  // up to the first NUL
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    bool plain = text.find_first_of("\"~") == std::string::npos;

    const char* p = begin;
    size_t scans = 0;
    while (p < end) {
        char small[257], large[1024];
        std::memset(small, 'Z', sizeof small);
        const char* after = next_token(p, small, room);
        check(after >= p && after <= end);
        size_t length = std::strlen(small);
        check(length <= static_cast<size_t>(room - 1));

        const char* again = next_token(p, large, sizeof large);
        check(again == after);
        check(std::strncmp(small, large, length) == 0);

        if (after == p) {
            // Nothing but blanks can be left when nothing was taken.
            for (const char* q = p; q < end; ++q) check(is_blank(*q));
            break;
        }
        if (plain) {
            const char* q = p;
            while (q < end && is_blank(*q)) ++q;
            const char* word = q;
            while (q < end && !is_blank(*q)) ++q;
            check(std::string(large) == std::string(word, q));
            check(after == (q < end ? q + 1 : q));
        }
        p = after;
        check(++scans <= text.size());
    }
    return 0;
}
