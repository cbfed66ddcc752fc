#include "macro/variable_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "macro/command_line.h"
#include "macro/variables.h"
#include "text/buffer.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// A name as these commands take it: the sigil and at most 15 characters.
constexpr int kNameSize = 17;
// What a value reply can hold: an ordinary value, or one of the longer
// results some functions give (256 characters), with a character more to
// tell a value that is longer still.
constexpr int kValueReplySize = 258;
constexpr int kLongestValue = 256;
constexpr int kNameColumn = 14;  // the list's values start here

// Reads a variable name: while a command line is executed, its next token
// as it stands; otherwise the reply to the prompt.
int read_name(const char* prompt, char* name) {
    if (!ed->input.from_command_line) {
        int s = reply(prompt, name, kNameSize);
        return s == ABORT ? ABORT : TRUE;
    }
    // Read with room to spare, so that a name too long is refused rather
    // than cut into some other variable's name.
    char token[kValueReplySize];
    next_command_line_token(token, sizeof token);
    if (std::strlen(token) >= static_cast<size_t>(kNameSize)) {
        write_message("%%Variable name too long: '%s'", token);
        return FALSE;
    }
    std::strcpy(name, token);
    return TRUE;
}

// The name a reference stands for, with its sigil: the name itself, or for
// "&ind" the one it led to.
std::string ref_name(const VariableRef& ref) {
    if (ref.kind == VariableKind::environment) return std::string("$") + environment_variable_name(ref.index);
    if (ref.kind == VariableKind::user) return std::string("%") + ref.frame->entries[ref.index].name;
    return "";
}

// A message shown whatever $discmd says, every byte of it in its visible
// form.
void show_forced(const std::string& text) {
    DisplayState& d = ed->display;
    bool saved = d.discmd;
    d.discmd = true;
    write_message("%s", text.c_str());
    d.discmd = saved;
}

// The $debug trace of an assignment or declaration: shown, the screen
// brought up to date, then a key. FALSE when that key is the abort key.
bool trace(const std::string& name, const std::string& text) {
    if (!ed->variables.debug || name == "%track") return true;
    // Drawn even with keys waiting, the message last so that a screen drawn
    // anew does not clear it: the trace is there to be seen.
    update(true);
    show_forced(text);
    if (read_key() != ed->input.abort_key) return true;
    show_forced("[Macro aborted]");
    return false;
}

int declare(bool global_scope) {
    char name[kNameSize];
    int s = read_name(global_scope ? "Global variable to declare: " : "Local variable to declare: ", name);
    if (s != TRUE) return s;
    VariableRef ref = find_variable(name, global_scope ? VariableScope::global : VariableScope::local);
    if (ref.kind == VariableKind::none) {
        write_message("%%No such variable as '%s'", name);
        return FALSE;
    }
    s = set_variable(ref, "");
    std::string shown = ref_name(ref);
    if (!trace(shown, (global_scope ? "(((Globally declare " : "(((Locally declare ") + shown + ")))")) return FALSE;
    return s;
}

// One line of the list: the name padded to the value column, then the
// value. A name that fills the column still gets a space after it.
int append_variable(Buffer* bp, const std::string& name, const char* value) {
    std::string line = name;
    size_t width = static_cast<size_t>(text_columns(line.data(), static_cast<int>(line.size())));
    line.append(width < kNameColumn ? kNameColumn - width : 1, ' ');
    line += value;
    return line_append(bp, line.data(), static_cast<int>(line.size()));
}

std::string frame_header(const VariableFrame& frame) {
    if (frame.next == nullptr) return "----- Global User Variables -----";
    std::string header = "----- Defined in ";
    const Buffer* owner = frame.owner;
    if (owner != nullptr) {
        header += owner->name;
        if (owner->param_count > 0) {
            header += "(";
            for (const ParamName* p = owner->param_names; p != nullptr; p = p->next) {
                header += p->name;
                if (p->next != nullptr) header += ", ";
            }
            header += ")";
        }
    }
    return header + " -----";
}

}  // namespace

int set(bool f, int n) {
    char name[kNameSize];
    int s = read_name("Variable to set: ", name);
    if (s != TRUE) return s;
    VariableRef ref = find_variable(name, VariableScope::global);
    if (ref.kind == VariableKind::none) {
        write_message("%%No such variable as '%s'", name);
        return FALSE;
    }
    char value[kValueReplySize];
    if (f) {
        std::snprintf(value, sizeof value, "%d", n);
    } else {
        bool from_line = ed->input.from_command_line;
        // A reply typed is at most an ordinary value; an argument may be
        // one of the longer results.
        s = reply("Value: ", value, from_line ? kValueReplySize : kVariableValueSize);
        if (s == ABORT) return ABORT;
        // An argument that gave no value is no assignment; an empty reply
        // typed is the empty value.
        if (s != TRUE && from_line) return FALSE;
        if (s != TRUE) value[0] = '\0';
        if (std::strlen(value) > static_cast<size_t>(kLongestValue)) {
            write_message("%%Value too long for %s", name);
            return FALSE;
        }
    }
    s = set_variable(ref, value);
    std::string shown = ref_name(ref);
    if (!trace(shown, "(((" + shown + " <- " + value + ")))")) return FALSE;
    return s;
}

int global(bool, int) { return declare(true); }

int local(bool, int) { return declare(false); }

int display(bool, int) {
    char name[kNameSize];
    int s = read_name("Variable to display: ", name);
    if (s != TRUE) return s;
    VariableRef ref = find_variable(name, VariableScope::lookup);
    if (ref.kind == VariableKind::none) {
        write_message("%%No such variable as '%s'", name);
        return FALSE;
    }
    std::string shown = ref_name(ref) + " = " + variable_value(ref);
    update(false);
    show_forced(shown);
    return TRUE;
}

int describe_variables(bool, int) {
    Buffer* bp = find_buffer("Variable list", true, BufferFlag::invisible);
    // The list is the editor's own: clearing it never asks.
    if (bp != nullptr) bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    if (bp == nullptr || clear_buffer(bp) != TRUE) {
        write_message("Can not display variable list");
        return FALSE;
    }
    write_message("[Building variable list]");
    for (int i = 0; i < kEnvironmentVariables; ++i) {
        const char* name = environment_variable_name(i);
        if (append_variable(bp, std::string("$") + name, get_environment_variable(name)) != TRUE) return FALSE;
    }
    for (const VariableFrame* fp = ed->variables.current_frame; fp != nullptr; fp = fp->next) {
        if (line_append(bp, "") != TRUE || line_append(bp, frame_header(*fp).c_str()) != TRUE) return FALSE;
        for (int i = 0; i < fp->capacity && fp->entries[i].name[0] != '\0'; ++i) {
            const UserVariable& v = fp->entries[i];
            if (append_variable(bp, std::string("%") + v.name, v.value != nullptr ? v.value : "ERROR") != TRUE)
                return FALSE;
        }
    }
    show_list_buffer(bp);
    erase_message_line();
    return TRUE;
}
