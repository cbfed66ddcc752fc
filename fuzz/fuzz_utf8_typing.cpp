// Typing arbitrary keys into an editor in UTF-8 mode with a little mixed
// text (accented, wide and combining characters, stray bytes, a C1 control):
// whatever the keys do, what goes to the terminal as text is valid UTF-8
// with no control characters in it but the message line's own backspaces
// and line feed, so no byte of a buffer can act on the terminal, and the
// editor never crashes. The editor runs restricted (-r), so file and shell
// commands refuse; once the keys run out every key is ^G.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/command_loop.h"
#include "core/editor.h"
#include "core/startup.h"
#include "display/update.h"
#include "display/virtual_screen.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"
#include "silent_terminal.h"

namespace {

// What the terminal has been sent as text: the bytes of a character not
// yet complete.
char g_pending[4];
int g_pending_length = 0;
int g_pending_need = 0;

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_utf8_typing: %s\n", what);
    std::abort();
}

int checked_put_char(int c) {
    auto b = static_cast<unsigned char>(c);
    if (g_pending_need > 0) {
        if ((b & 0xC0) != 0x80) fail("a character was cut short on the terminal");
        g_pending[g_pending_length++] = static_cast<char>(b);
        if (g_pending_length < g_pending_need) return 0;
        int32_t code = 0;
        if (utf8_decode(g_pending, g_pending_length, &code) != g_pending_length) fail("an invalid sequence was sent");
        if (code <= 0x9F) fail("a C1 control was sent");
        g_pending_need = 0;
        return 0;
    }
    // A backspace is how the message line steps back over what it erases,
    // and quick-exit ends its "[Saving ...]" with a line feed.
    if (b == '\b' || b == '\n') return 0;
    if (b < 0x20 || b == 0x7F) fail("a control character was sent as text");
    if (b < 0x80) return 0;
    g_pending_need = utf8_lead_length(b);
    if (g_pending_need == 0) fail("a stray byte was sent");
    g_pending[0] = static_cast<char>(b);
    g_pending_length = 1;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) return 0;
    g_pending_need = 0;
    Editor* editor = new Editor;
    ed = editor;
    editor->core.restricted = true;
    editor->text.utf8 = true;
    silent_terminal::attach(editor->terminal.term, data, data + size);
    editor->terminal.term.put_char = checked_put_char;
    if (!vt_init()) fail("no screens");
    init_editor("main");
    init_case_tables();
    Buffer* main = curbp();
    line_append(main, "caf\xc3\xa9 au lait, na\xc3\xafve \xc3\x89lan");
    line_append(main, "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97 wide and e\xcc\x81 combining");
    line_append(main, "stray \xff\xc3 bytes \xe2\x80\xa8 and \xc2\x9b");
    line_append(main, "\tplain ASCII line that runs on past the right edge of an eighty column screen, \xe4\xb8\xad");
    curwp()->pos.dot_line = main->header_line->next;
    curwp()->top_line = main->header_line->next;

    // Each turn reads at least one key; the keys run out long before this.
    for (size_t turn = 0; turn < size + 2 && silent_terminal::key_count > 0; ++turn) {
        if (!command_loop_turn() || ed->core.exit_requested) break;
    }
    update(true);
    if (g_pending_need != 0) fail("the last character sent was cut short");

    free_editor_records();
    vt_free();
    delete editor;
    ed = nullptr;
    return 0;
}
