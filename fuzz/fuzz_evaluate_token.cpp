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

namespace {

const uint8_t* g_keys = nullptr;
size_t g_key_count = 0;

void check(bool ok) {
    if (!ok) std::abort();
}

// A terminal that shows nothing and types the keys of the input.
int t_none() { return 0; }
int t_char(int) { return 0; }
int t_move(int, int) { return 0; }
int t_resolution(const char*) { return 0; }
int t_get_key() {
    if (g_key_count == 0) return 0x07;
    --g_key_count;
    return *g_keys++;
}

void attach_terminal(Terminal& t) {
    t.max_last_row = t.last_row = 23;
    t.max_cols = t.cols = 80;
    t.open = t.close = t.key_open = t.key_close = t.flush = t.erase_eol = t.erase_page = t.clear_desk = t.beep =
        t_none;
    t.get_key = t_get_key;
    t.put_char = t.reverse = t.set_fg = t.set_bg = t_char;
    t.move = t_move;
    t.set_resolution = t_resolution;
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
    g_keys = split != nullptr ? split + 1 : data + size;
    g_key_count = static_cast<size_t>(data + size - g_keys);

    Editor* editor = new Editor;
    ed = editor;
    editor->core.restricted = true;
    attach_terminal(editor->terminal.term);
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
