/*
 * Formats the local time as text and cuts hours and minutes out of it by position.
 */
#include "display/clock.h"

#include <cstring>
#include <ctime>

void current_time_text(char* dest) {
    std::time_t now = std::time(nullptr);
    char buf[32];
    std::tm tm{};
    localtime_r(&now, &tm);
    if (asctime_r(&tm, buf) == nullptr) {
        dest[0] = '\0';
        return;
    }
    size_t n = std::strcspn(buf, "\n");
    if (n > 24) n = 24;
    std::memcpy(dest, buf, n);
    dest[n] = '\0';
}

void getdtime(char* dest) {
    char text[32];
    current_time_text(text);
    // Offsets 11 to 15 are copied below; a failed conversion gives empty text and ends here.
    if (std::strlen(text) < 16) {
        dest[0] = '\0';
        return;
    }
    std::memcpy(dest, text + 11, 5);
    dest[5] = '\0';
}
