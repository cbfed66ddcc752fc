#include "macro/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/command_table.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "input/reply.h"
#include "macro/functions.h"
#include "macro/macro_buffers.h"
#include "macro/procedure.h"
#include "macro/values.h"
#include "term/lost.h"
#include "text/buffer.h"

namespace {

constexpr char kNoSuchFunction[] = "[No such function]";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What a tilde makes of the character after it.
char escaped(char c) {
    switch (c) {
        case 'n':
        case 'r': return 13;
        case 'l': return 10;
        case 't': return 9;
        case 'b': return 8;
        case 'f': return 12;
        case 'e': return 27;
        default: return c;
    }
}

// The command line being executed and whether replies come from it, as
// they were when a line started: put back however the line ends, so that
// the line around it goes on where it was.
class CommandLineScope {
public:
    CommandLineScope() : cursor_(ed->command_line.cursor), from_command_line_(ed->input.from_command_line) {}
    ~CommandLineScope() {
        ed->command_line.cursor = cursor_;
        ed->input.from_command_line = from_command_line_;
    }
    CommandLineScope(const CommandLineScope&) = delete;
    CommandLineScope& operator=(const CommandLineScope&) = delete;

private:
    const char* cursor_;
    bool from_command_line_;
};

}  // namespace

const char* next_token(const char* src, char* dest, int size) {
    while (is_blank(*src)) ++src;
    int n = 0;
    bool quoted = false;
    while (*src != '\0') {
        char c = *src++;
        if (!quoted && is_blank(c)) break;
        if (c == '"') {
            if (quoted) break;  // the closing quote is not kept
            quoted = true;
        } else if (c == '~') {
            if (*src == '\0') break;  // a tilde that ends the text escapes nothing
            c = escaped(*src++);
        }
        if (n < size - 1) dest[n++] = c;
    }
    if (size > 0) dest[n] = '\0';
    return src;
}

bool command_line_has_argument() {
    const char* p = ed->command_line.cursor;
    if (p == nullptr) return false;
    while (is_blank(*p)) ++p;
    return *p != '\0';
}

int next_command_line_argument(char* buf, int size) {
    if (size <= 0) return FALSE;
    buf[0] = '\0';
    CommandLineState& cl = ed->command_line;
    if (cl.cursor == nullptr) return FALSE;
    // Room for the longest reply, and never less than the evaluation may
    // write into its token (a reply typed for "@").
    char token[kLongValueSize];
    cl.cursor = next_token(cl.cursor, token, std::min(size, kLongValueSize));
    const char* value = evaluate_token(token);
    if (value == nullptr) return FALSE;
    size_t n = std::min(std::strlen(value), static_cast<size_t>(size - 1));
    std::memmove(buf, value, n);
    buf[n] = '\0';
    return TRUE;
}

int next_command_line_token(char* buf, int size) {
    if (size <= 0) return FALSE;
    buf[0] = '\0';
    CommandLineState& cl = ed->command_line;
    if (cl.cursor == nullptr) return FALSE;
    cl.cursor = next_token(cl.cursor, buf, size);
    return TRUE;
}

int docmd(const char* line) {
    CommandLineState& cl = ed->command_line;
    if (cl.skip_level != 0) return TRUE;
    CommandLineScope scope;
    cl.cursor = line;
    // The whole line is one command to the commands that look at what the
    // command before them was.
    CoreState& core = ed->core;
    core.last_command_flags = core.this_command_flags;
    core.this_command_flags = 0;

    char name[kValueSize];
    int s = take_argument(name);
    if (s != TRUE) return s;
    bool f = false;
    int n = 1;
    // Anything but a plain word is a count: a number, or a variable or
    // function whose value is evaluated once more. A word starting with
    // "-" is a plain word, so a count is never negative by its first
    // character; the name follows it.
    if (token_kind(name) != TokenKind::plain_word) {
        const char* count = evaluate_token(name);
        if (count == nullptr) return FALSE;
        n = text_to_number(count);
        f = true;
        s = take_argument(name);
        if (s != TRUE) return s;
    }

    // Called directly rather than through its binding: no undo boundary of
    // its own, the lines of one macro run undo with the key that ran it.
    if (CommandFn fn = find_command(name); fn != nullptr) {
        ed->input.from_command_line = true;
        s = fn(f, n);
        cl.status = s;
        return s;
    }
    Buffer* bp = find_procedure(name);
    if (bp == nullptr) {
        write_message(kNoSuchFunction);
        return FALSE;
    }
    ed->input.from_command_line = true;
    s = TRUE;
    // Each run takes its parameters from the same tokens of the line.
    const char* arguments = cl.cursor;
    for (int i = 0; i < n && s == TRUE; ++i) {
        cl.cursor = arguments;
        s = terminal_gone() ? ABORT : run_procedure(bp);
    }
    cl.status = s;
    return s;
}

int execute_named_command(bool f, int n) {
    InputState& in = ed->input;
    if (in.from_command_line) {
        char name[kValueSize];
        if (next_command_line_argument(name, sizeof name) != TRUE || std::strcmp(name, "ERROR") == 0) return FALSE;
        CommandFn fn = find_command(name);
        if (fn == nullptr) {
            write_message(kNoSuchFunction);
            return FALSE;
        }
        // The command asks its own questions, at the keyboard.
        in.from_command_line = false;
        int s = fn(f, n);
        in.from_command_line = true;
        return s;
    }
    CommandFn fn = prompt_command_name(": ");
    if (fn == nullptr) {
        write_message(kNoSuchFunction);
        return FALSE;
    }
    return fn(f, n);
}

// The count given to it is not passed on: a count belongs in the line.
int execute_command_line(bool, int) {
    char line[kValueSize];
    int s = reply(": ", line, sizeof line);
    if (s != TRUE) return s;
    ed->command_line.skip_level = 0;
    return docmd(line);
}
