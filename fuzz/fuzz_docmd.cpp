// Executing arbitrary command lines one after another in an editor with a
// little text, a few variables and a buffer to read from. After every line:
// the status is TRUE, FALSE or ABORT; no command line is left being
// executed and replies come from the keyboard again; no skipped block is
// left open; and no buffer has gained a file name.
//
// The file and shell commands must not run here: the editor runs
// restricted (-r), which refuses them, and since every way to write or read
// a file needs a buffer with a file name, or a file command, a buffer that
// gains one means the restriction was got round, and stops the run (before
// the next line could use it). To keep each input quick, lines with a
// number of five or more digits are left out (a count of millions of
// windows or lines is slow, not wrong), and allocations fail once a budget
// is spent.
//
// Input layout: up to the first 0xFF byte, command lines separated by
// newlines (at most 32 of them, each cut at a NUL); after it the keys the
// keyboard gives to prompts that read it (interactive arguments, yes/no
// questions, pop-ups, execute-named-command); once they run out every key
// read is ^G.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/startup.h"
#include "display/virtual_screen.h"
#include "macro/command_line.h"
#include "macro/variables.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "window/window.h"
#include "silent_terminal.h"

namespace {

constexpr int kMaxLines = 32;
constexpr long kAllocationBudget = 20000;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_docmd: %s\n", what);
        std::abort();
    }
}


bool has_long_number(const std::string& line) {
    int run = 0;
    for (char c : line) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run >= 5) return true;
    }
    return false;
}

void set_user(const char* name, const char* value) {
    (void)set_variable(find_variable(name, VariableScope::global), value);
}

bool any_file_name() {
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next)
        if (bp->file_name[0] != '\0') return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0xFF, size));
    std::string text(reinterpret_cast<const char*>(data), split != nullptr ? static_cast<size_t>(split - data) : size);
    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size() && lines.size() < kMaxLines;) {
        size_t newline = text.find('\n', start);
        if (newline == std::string::npos) newline = text.size();
        std::string line = text.substr(start, newline - start);
        line = line.c_str();
        if (has_long_number(line)) return 0;
        lines.push_back(line);
        start = newline + 1;
    }
    const uint8_t* keys = split != nullptr ? split + 1 : data + size;

    Editor* editor = new Editor;
    ed = editor;
    editor->core.restricted = true;
    silent_terminal::attach(editor->terminal.term, keys, data + size);
    check(vt_init(), "no screens");
    init_editor("main");
    init_case_tables();
    Buffer* main = curbp();
    line_append(main, "first line of text");
    line_append(main, "\tsecond line");
    line_append(main, "");
    curwp()->pos.dot_line = main->header_line->next;
    curwp()->top_line = main->header_line->next;
    set_user("%n", "3");
    set_user("%cmd", "forward-character");
    set_user("%b", "data");
    Buffer* data_buffer = find_buffer("data", true, 0);
    line_append(data_buffer, "one two");
    line_append(data_buffer, "three");
    data_buffer->pos.dot_line = data_buffer->header_line->next;
    check(!any_file_name(), "a file name before any line ran");

    fail_allocation_after(kAllocationBudget, true);
    for (const std::string& line : lines) {
        int s = docmd(line.c_str());
        check(s == TRUE || s == FALSE || s == ABORT, "a status that is none of TRUE, FALSE, ABORT");
        check(ed->command_line.cursor == nullptr, "the command line was not put back");
        check(!ed->input.from_command_line, "replies still come from a command line");
        check(ed->command_line.skip_level == 0, "a skipped block was left open");
        check(!any_file_name(), "a buffer gained a file name while restricted");
        if (ed->core.exit_requested) break;
    }
    fail_allocation_after(0);

    free_editor_records();
    vt_free();
    delete editor;
    ed = nullptr;
    return 0;
}
