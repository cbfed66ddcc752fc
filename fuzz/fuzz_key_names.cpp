// Key names from arbitrary text: reading never runs past the text, and the
// name written for the code reads back as the same code.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/editor.h"
#include "core/keycode.h"
#include "text/case_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Editor editor;
    ed = &editor;
    init_case_tables();
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    KeyCode code = key_code_from_name(text.data());
    char name[32];
    key_name(code, name);
    KeyCode again = key_code_from_name(name);
    // Control with "@" (a literal NUL, or empty text) and control-space both
    // read "^@"; the name reads back as control-space.
    bool at_sign = (code & 0x01FF) == 0x0140;
    if (again != code && !at_sign) std::abort();
    ed = nullptr;
    return 0;
}
