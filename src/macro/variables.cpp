/*
 * Resolves variable names and keeps user variables in a chain of frames, from the innermost run
 * out to the global frame. find_variable turns a name into a reference, which set_variable and
 * variable_value then use; it holds a frame pointer and an entry index, so it must not outlive its
 * frame. push_variable_frame and pop_variable_frame change the head of the chain and must be
 * paired. Values are heap copies owned by their entry, and a null value reads as "ERROR".
 */
#include "macro/variables.h"

#include <cstring>
#include <new>

#include "core/editor.h"
#include "core/status.h"
#include "display/message_line.h"
#include "macro/command_line.h"
#include "term/memory.h"

namespace {

void free_values(VariableFrame& frame) {
    for (int i = 0; i < frame.capacity; ++i) {
        release(frame.entries[i].value);
        frame.entries[i].value = nullptr;
    }
}

// The entry of that name in one frame, searched up to its first free entry.
int find_in_frame(const VariableFrame& frame, const char* name) {
    // Entries fill from the front without gaps, so the first empty name ends the search; an entry
    // behind a gap would not be found.
    for (int i = 0; i < frame.capacity && frame.entries[i].name[0] != '\0'; ++i)
        if (std::strcmp(frame.entries[i].name, name) == 0) return i;
    return -1;
}

int first_free_entry(const VariableFrame& frame) {
    for (int i = 0; i < frame.capacity; ++i)
        if (frame.entries[i].name[0] == '\0') return i;
    return -1;
}

VariableRef find_user_variable(const char* name, VariableScope scope) {
    VariableRef ref;
    // A name too long to be held would be cut into some other name, and
    // each lookup of it would make one more entry.
    if (name[0] == '\0' || std::strlen(name) > static_cast<size_t>(kUserNameMax)) return ref;
    VariableState& vs = ed->variables;
    // The innermost match wins, even for global scope: setting %x while a procedure's frame holds
    // x changes that one, and a global is made only when no frame in the chain has the name.
    for (VariableFrame* fp = vs.current_frame; fp != nullptr; fp = fp->next) {
        int i = find_in_frame(*fp, name);
        if (i >= 0) return VariableRef{VariableKind::user, fp, i};
        if (scope == VariableScope::local) break;
    }
    if (scope == VariableScope::lookup) return ref;
    VariableFrame* fp = scope == VariableScope::local ? vs.current_frame : &vs.global;
    int i = first_free_entry(*fp);
    if (i < 0) return ref;
    UserVariable& v = fp->entries[i];
    std::strcpy(v.name, name);
    release(v.value);
    v.value = nullptr;
    return VariableRef{VariableKind::user, fp, i};
}

}  // namespace

VariableState::VariableState() {
    global.capacity = kGlobalVariables;
    global.entries = global_entries;
}

VariableState::~VariableState() {
    // Frames still pushed are freed from the inside out, with next read before each is released.
    // The global entries are part of this object, so only their values are released.
    while (current_frame != &global) {
        VariableFrame* fp = current_frame;
        current_frame = fp->next;
        free_values(*fp);
        release(fp->entries);
        release(fp);
    }
    free_values(global);
}

VariableRef find_variable(const char* name, VariableScope scope) {
    switch (name[0]) {
        case '$': {
            int i = environment_variable_index(name + 1);
            return i >= 0 ? VariableRef{VariableKind::environment, nullptr, i} : VariableRef{};
        }
        case '%': return find_user_variable(name + 1, scope);
        case '&': {
            // Only the three letters after the "&" count: "&ind", "&indirect".
            if (std::strncmp(name + 1, "ind", 3) != 0 || !ed->input.from_command_line) return VariableRef{};
            // The whole argument is evaluated; its value is cut to a name.
            char next[kEnvironmentValueSize];
            if (next_command_line_argument(next, sizeof next) != TRUE) return VariableRef{};
            // The cut counts the sigil, so at most 15 characters follow it and the length test in
            // find_user_variable cannot refuse the result. If the result is "&ind" again, the
            // argument after it is taken in turn.
            next[kUserNameMax] = '\0';
            return find_variable(next, scope);
        }
        default: return VariableRef{};
    }
}

int set_variable(const VariableRef& ref, const char* value) {
    if (ref.kind == VariableKind::environment) return set_environment_variable(ref.index, value);
    if (ref.kind != VariableKind::user || ref.frame == nullptr) return FALSE;
    UserVariable& v = ref.frame->entries[ref.index];
    release(v.value);
    size_t n = std::strlen(value);
    v.value = static_cast<char*>(allocate(n + 1));
    if (v.value == nullptr) {
        force_message("%%Out of memory");
        return FALSE;
    }
    std::memcpy(v.value, value, n + 1);
    // The text "ERROR" is stored all the same; FALSE only passes the failure on.
    return std::strcmp(value, "ERROR") == 0 ? FALSE : TRUE;
}

const char* get_user_variable(const char* name) {
    char wanted[kUserNameMax + 1];
    // A long name is cut to 16 characters here, where find_user_variable refuses it. strncpy adds
    // no NUL at full length, hence the next line.
    std::strncpy(wanted, name, kUserNameMax);
    wanted[kUserNameMax] = '\0';
    for (const VariableFrame* fp = ed->variables.current_frame; fp != nullptr; fp = fp->next) {
        int i = find_in_frame(*fp, wanted);
        if (i >= 0) return fp->entries[i].value != nullptr ? fp->entries[i].value : "ERROR";
    }
    return "ERROR";
}

const char* variable_value(const VariableRef& ref) {
    if (ref.kind == VariableKind::environment) return get_environment_variable(environment_variable_name(ref.index));
    if (ref.kind != VariableKind::user || ref.frame == nullptr) return "ERROR";
    const char* value = ref.frame->entries[ref.index].value;
    return value != nullptr ? value : "ERROR";
}

int set_variable_by_name(const char* name, const char* value) {
    VariableRef ref = find_variable(name, VariableScope::global);
    if (ref.kind == VariableKind::none) {
        write_message("%%No such variable as '%s'", name);
        return FALSE;
    }
    return set_variable(ref, value);
}

VariableFrame* push_variable_frame(int capacity, Buffer* owner) {
    if (capacity < 0) capacity = 0;
    void* mem = allocate(sizeof(VariableFrame));
    void* entries = allocate(sizeof(UserVariable) * static_cast<size_t>(capacity));
    if (mem == nullptr || entries == nullptr) {
        release(mem);
        release(entries);
        force_message("%%Out of memory");
        return nullptr;
    }
    auto* fp = new (mem) VariableFrame{};
    fp->entries = static_cast<UserVariable*>(entries);
    // Entries must start with empty names and null values: the searches stop at the first and
    // free_values releases the second.
    for (int i = 0; i < capacity; ++i) new (&fp->entries[i]) UserVariable{};
    fp->capacity = capacity;
    fp->owner = owner;
    VariableState& vs = ed->variables;
    // Linked in only once complete, so a failed allocation leaves the chain as it was.
    fp->next = vs.current_frame;
    vs.current_frame = fp;
    return fp;
}

void pop_variable_frame() {
    VariableState& vs = ed->variables;
    VariableFrame* fp = vs.current_frame;
    if (fp == &vs.global) return;  // the global frame lives as long as the editor
    // Unlinked before it is freed, so that current_frame does not point at released memory.
    vs.current_frame = fp->next;
    free_values(*fp);
    release(fp->entries);
    release(fp);
}
