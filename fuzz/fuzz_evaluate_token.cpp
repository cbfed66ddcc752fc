// Evaluating arguments on arbitrary command lines, with a few variables and
// a buffer to read from: each argument taken has a value that fits its
// reply or none at all, the line's cursor only ever moves forward inside the
// line, and replies go back to the keyboard once the line is done.
//
// Input layout: byte 0 is the reply's room (1..256); up to the first 0xFF
// byte comes the command line (cut at a NUL), after it the keys the
// keyboard gives (an interactive argument, &gtk); once they run out every
// key read is ^G.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "core/startup.h"
#include "display/virtual_screen.h"
#include "macro/command_line.h"
#include "macro/variables.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "silent_terminal.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}


void set_user(const char* name, const char* value) {
    (void)set_variable(find_variable(name, VariableScope::global), value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int room = data[0] + 1;
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data + 1, 0xFF, size - 1));
    size_t line_length = (split != nullptr ? static_cast<size_t>(split - data) : size) - 1;
    std::string line(reinterpret_cast<const char*>(data + 1), line_length);
    line = line.c_str();
    const uint8_t* keys = split != nullptr ? split + 1 : data + size;

    Editor* editor = new Editor;
    ed = editor;
    editor->core.restricted = true;
    silent_terminal::attach(editor->terminal.term, keys, data + size);
    check(vt_init());
    init_editor("main");
    init_case_tables();
    set_user("%x", "%y");
    set_user("%y", "&add 1 2");
    set_user("%b", "data");
    Buffer* bp = find_buffer("data", true, 0);
    line_append(bp, "one two");
    line_append(bp, "three");
    bp->pos.dot_line = bp->header_line->next;

    const char* begin = line.c_str();
    const char* end = begin + line.size();
    ed->command_line.cursor = begin;
    for (int i = 0; i < 64 && command_line_has_argument(); ++i) {
        const char* before = ed->command_line.cursor;
        char buf[257];
        std::memset(buf, 'Z', sizeof buf);
        int s = next_command_line_argument(buf, room);
        check(s == TRUE || s == FALSE);
        check(std::strlen(buf) <= static_cast<size_t>(room - 1));
        if (s == FALSE) check(buf[0] == '\0');
        check(ed->command_line.cursor > before && ed->command_line.cursor <= end);
        check(!ed->input.from_command_line);
    }
    ed->command_line.cursor = nullptr;

    free_editor_records();
    vt_free();
    delete editor;
    ed = nullptr;
    return 0;
}
