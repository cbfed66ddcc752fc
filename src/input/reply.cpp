#include "input/reply.h"

#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "input/key_input.h"

int mlyesno(const char* prompt) {
    static constexpr char kSuffix[] = " [y/n]? ";
    char text[128];
    size_t room = sizeof text - sizeof kSuffix;
    size_t n = std::strlen(prompt);
    if (n > room) n = room;
    std::memcpy(text, prompt, n);
    std::memcpy(text + n, kSuffix, sizeof kSuffix);
    write_message("%s", text);

    KeyCode key = read_command_key();
    if (key == ed->input.abort_key) return ABORT;
    if (key == 'y' || key == 'Y') return TRUE;
    // n, N, any key with a control, meta, ^X, function, mouse or alt flag,
    // and every other key answer no.
    return FALSE;
}
