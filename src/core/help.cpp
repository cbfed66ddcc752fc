#include "core/help.h"

#include <cstring>
#include <string>

#include "core/command_table.h"
#include "core/editor.h"
#include "core/keycode.h"
#include "core/support_files.h"
#include "display/message_line.h"
#include "file/file_commands.h"
#include "file/file_names.h"
#include "input/reply.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr char kHelpFile[] = "vodix.hlp";
constexpr char kListName[] = "Binding list";
constexpr size_t kKeyColumn = 25;  // where a key's name starts on its line
constexpr int kAproposSize = 128;  // a reply of at most 127 characters

// The help file on the search path, else the copy in the source tree the
// editor was built from (so that a build that was never installed has its
// help too); nullptr when neither is there.
const char* find_help_file() {
    if (const char* path = flook(kHelpFile, false)) return path;
    const char* share = ed->support.source_share;
    if (*share == '\0') return nullptr;
    std::string& result = ed->support.found_path;
    result = std::string(share) + "/" + kHelpFile;
    return file_readable(result.c_str()) ? result.c_str() : nullptr;
}

// The editor's own list buffers have bracketed names too, but they are no
// stored procedures.
bool is_procedure_buffer(const Buffer* bp) {
    const TextState& ts = ed->text;
    return bp->name[0] == '[' && bp != ts.buffers_list && bp != ts.screens_list && bp != ts.undos_list;
}

// Appends a name's lines: the name with its first key, further keys on
// lines of their own under the first, or the name alone when nothing is
// bound to it. bound tells whether a binding entry is one of the name's.
template <typename Bound>
int append_entry(Buffer* list, const char* name, Bound bound) {
    std::string line = name;
    bool any = false;
    for (const KeyBinding* kb = ed->bindings.table; kb->kind != BindKind::none; ++kb) {
        if (!bound(*kb)) continue;
        if (line.size() < kKeyColumn) line.resize(kKeyColumn, ' ');
        char key[16];
        line += key_name(kb->code, key);
        if (line_append(list, line.c_str()) != TRUE) return FALSE;
        line.clear();
        any = true;
    }
    if (!any) return line_append(list, line.c_str());
    return TRUE;
}

}  // namespace

bool contains_text(const char* name, const char* text) {
    return *name != '\0' && std::strstr(name, text) != nullptr;
}

int buildlist(bool all, const char* text) {
    Buffer* list = find_buffer(kListName, true, BufferFlag::invisible);
    // The list is the editor's own text: refilling it asks nothing.
    if (list != nullptr) list->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    if (list == nullptr || clear_buffer(list) != TRUE) {
        write_message("Can not display binding list");
        return FALSE;
    }
    write_message("[Building binding list]");

    for (int i = 0; i < kCommandCount; ++i) {
        const CommandName& cn = kCommandNames[i];
        if (!all && !contains_text(cn.name, text)) continue;
        CommandFn fn = cn.fn;
        auto bound = [fn](const KeyBinding& kb) { return kb.kind == BindKind::command && kb.command == fn; };
        if (append_entry(list, cn.name, bound) != TRUE) return FALSE;
    }

    bool first = true;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) {
        if (!is_procedure_buffer(bp)) continue;
        if (!all && !contains_text(bp->name, text)) continue;
        if (first && line_append(list, "") != TRUE) return FALSE;
        first = false;
        auto bound = [bp](const KeyBinding& kb) { return kb.kind == BindKind::procedure && kb.procedure == bp; };
        if (append_entry(list, bp->name, bound) != TRUE) return FALSE;
    }

    int s = show_list_buffer(list);
    erase_message_line();
    return s;
}

int describe_bindings(bool, int) { return buildlist(true, ""); }

int apro(bool, int) {
    char text[kAproposSize];
    int s = reply("Apropos string: ", text, sizeof text);
    if (s != TRUE) return s;
    return buildlist(false, text);
}

int help(bool, int) {
    Buffer* bp = find_buffer(kHelpFile, false, 0);
    std::string path;
    if (bp == nullptr) {
        const char* found = find_help_file();
        if (found == nullptr) {
            write_message("[Help file is not online]");
            return FALSE;
        }
        path = found;  // the next search overwrites the result
    }
    if (split_current_window(true, 1) != TRUE) return FALSE;
    int s = bp != nullptr ? switch_buffer(bp) : getfile(path.c_str());
    if (s != TRUE) return FALSE;
    curbp()->modes |= Mode::view;
    curbp()->flags |= BufferFlag::invisible;
    mark_mode_lines();
    return TRUE;
}
