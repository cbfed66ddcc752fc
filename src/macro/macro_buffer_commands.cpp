#include "macro/macro_buffer_commands.h"

#include <cstring>
#include <string>

#include "core/editor.h"
#include "core/support_files.h"
#include "display/message_line.h"
#include "file/file_commands.h"
#include "file/file_names.h"
#include "input/reply.h"
#include "macro/macro_buffers.h"
#include "macro/procedure.h"
#include "term/lost.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"

namespace {

constexpr int kReplySize = 128;
constexpr int kFileReplySize = 127;  // a file name to execute: at most 126 characters

// Runs the buffer n times, up to the first run that does not succeed. Each
// run takes its parameters from the same tokens of the calling line.
int run_times(Buffer* bp, int n) {
    int s = TRUE;
    const char* arguments = ed->command_line.cursor;
    for (int i = 0; i < n && s == TRUE; ++i) {
        ed->command_line.cursor = arguments;
        s = terminal_gone() ? ABORT : dobuf(bp);
    }
    return s;
}

// Runs dofile n times, up to the first run that does not succeed.
int run_file_times(const std::string& path, int n) {
    int s = TRUE;
    for (int i = 0; i < n && s == TRUE; ++i) s = terminal_gone() ? ABORT : dofile(path.c_str());
    return s;
}

}  // namespace

int execute_procedure(bool, int n) {
    char name[kReplySize];
    int s = reply("Execute procedure: ", name, sizeof name);
    if (s != TRUE) return s;
    Buffer* bp = find_procedure(name);
    if (bp == nullptr) {
        write_message("No such procedure");
        return FALSE;
    }
    return run_times(bp, n);
}

int execute_buffer(bool, int n) {
    Buffer* bp = prompt_buffer("Execute buffer: ", curbp()->name, false);
    if (bp == nullptr) return ABORT;
    return run_times(bp, n);
}

int execute_file(bool, int n) {
    if (ed->core.restricted) return refuse_restricted();
    char name[kFileReplySize];
    int s = reply("File to execute: ", name, sizeof name);
    if (s != TRUE) return s;
    const char* found = flook(name, true);
    if (found == nullptr && std::strchr(name, '.') == nullptr) {
        std::string with_extension = std::string(name) + ".cmd";
        found = flook(with_extension.c_str(), true);
    }
    if (found == nullptr) {
        if (!ed->input.from_command_line) write_message("%%No such file as %s", name);
        return FALSE;
    }
    // The next search overwrites what flook found.
    return run_file_times(found, n);
}

int dofile(const char* path) {
    char name[kBufferNameMax + 1];
    buffer_name_from_path(path, name);
    make_name_unique(name);
    Buffer* bp = find_buffer(name, true, 0);
    if (bp == nullptr) return FALSE;
    bp->modes = Mode::view;

    // Read while it is the current buffer, which it is not for the run.
    TextState& ts = ed->text;
    Buffer* current = ts.current_buffer;
    ts.current_buffer = bp;
    int s = readin(path);
    ts.current_buffer = current;
    if (s != TRUE) return s;

    s = dobuf(bp);
    if (s != TRUE) return s;
    if (bp->window_count == 0) (void)free_buffer(bp);
    return TRUE;
}
