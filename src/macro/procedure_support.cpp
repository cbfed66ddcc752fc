// store-procedure and the look-up of stored procedures by name.
#include <cstdio>
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "macro/command_line.h"
#include "macro/macro_buffers.h"
#include "term/memory.h"
#include "text/buffer.h"

namespace {

constexpr char kCannotCreate[] = "Can not create macro";
constexpr int kProcedureNameSize = 126;  // at most 125 characters
constexpr int kParameterNameSize = 16;   // at most 15 characters, "%" included

// Appends one parameter name to the procedure's list; false without memory.
bool append_parameter(Buffer* bp, const char* name) {
    auto* p = static_cast<ParamName*>(allocate(sizeof(ParamName)));
    size_t n = std::strlen(name);
    char* copy = static_cast<char*>(allocate(n + 1));
    if (p == nullptr || copy == nullptr) {
        release(p);
        release(copy);
        return false;
    }
    std::memcpy(copy, name, n + 1);
    p->next = nullptr;
    p->name = copy;
    ParamName** tail = &bp->param_names;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = p;
    ++bp->param_count;
    return true;
}

bool more_parameters() {
    const char* p = ed->command_line.cursor;
    while (*p == ' ' || *p == '\t') ++p;
    return *p != '\0' && *p != ';';
}

}  // namespace

Buffer* find_procedure(const char* name) {
    char bracketed[kBufferNameMax + 1];
    if (std::strlen(name) > static_cast<size_t>(kBufferNameMax - 2)) return nullptr;
    std::snprintf(bracketed, sizeof bracketed, "[%s]", name);
    return find_buffer(bracketed, false, 0);
}

// Only a running macro has following lines to store: typed at the keyboard
// or on a command line of its own, it does nothing.
int store_procedure(bool, int) {
    MacroBufferState& ms = ed->macro_buffers;
    if (!ed->input.from_command_line || ms.depth == 0) return FALSE;
    char name[kProcedureNameSize];
    (void)next_command_line_token(name, sizeof name);
    char bracketed[kBufferNameMax + 1];
    std::snprintf(bracketed, sizeof bracketed, "[%s]", name);
    Buffer* bp = find_buffer(bracketed, true, BufferFlag::invisible);
    if (bp == nullptr) {
        write_message(kCannotCreate);
        return FALSE;
    }
    int s = clear_buffer(bp);
    if (s != TRUE) return s;
    free_param_names(bp);
    bp->param_count = 0;
    while (more_parameters()) {
        char parameter[kParameterNameSize];
        (void)next_command_line_token(parameter, sizeof parameter);
        if (!append_parameter(bp, parameter)) {
            write_message(kCannotCreate);
            return FALSE;
        }
    }
    ms.procedure_being_stored = bp;
    ms.storing_procedure = true;
    ms.storing_depth = ms.depth;
    return TRUE;
}
