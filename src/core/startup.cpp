#include "core/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/bindings.h"
#include "core/command_loop.h"
#include "core/command_table.h"
#include "core/editor.h"
#include "core/support_files.h"
#include "core/window_change.h"
#include "display/message_line.h"
#include "display/update.h"
#include "display/virtual_screen.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "file/cipher.h"
#include "file/emergency.h"
#include "file/file_layer.h"
#include "file/file_names.h"
#include "macro/macro_buffer_commands.h"
#include "macro/variables.h"
#include "search/pattern.h"
#include "text/buffer.h"
#include "text/buffer_commands.h"
#include "text/case_table.h"
#include "text/kill_ring.h"
#include "text/line_block.h"
#include "window/screen.h"
#include "window/window.h"

// The share folder of the source tree this editor was built from: help
// looks there last, so that a build that was never installed has its help.
#ifndef PW_SOURCE_SHARE_DIR
#define PW_SOURCE_SHARE_DIR ""
#endif

namespace {

constexpr const char* kDefaultStartup = ".vodixrc";

// Why a startup file in the current directory may not run, or nullptr when
// it may: someone else who owns the file or may write to it could
// otherwise make the editor run commands as this user started there.
const char* untrusted_reason(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "cannot be checked";
    if (st.st_uid != ::geteuid()) return "not owned by you";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by group or others";
    return nullptr;
}

}  // namespace

int startup(const char* name) {
    std::string file = (*name == '\0') ? kDefaultStartup : name;
    if (*name != '\0' && file.find('.') == std::string::npos) file += ".cmd";
    const char* found_at = flook(file.c_str(), true);
    if (found_at == nullptr) return TRUE;  // a missing startup file is no error
    std::string path = found_at;  // the next search overwrites the result

    // A name given as a path is the user's own choice. A file the search
    // found under a relative path (the name alone, an empty or relative
    // PATH element, a relative HOME) was reached through the current
    // directory, which someone else may have filled (a shared folder, a
    // project another user owns). The home directory and the fixed folders
    // are absolute paths.
    bool searched = std::strpbrk(file.c_str(), ":\\/") == nullptr;
    if (searched && path[0] != '/') {
        if (const char* why = untrusted_reason(path)) {
            write_message("[Startup file %s not run: %s]", path.c_str(), why);
            return FALSE;
        }
    }
    return dofile(path.c_str());
}

namespace {

constexpr int kSearchTextMax = 128;
constexpr int kVariableNameMax = 16;

// What the command-line options have asked for so far.
struct Options {
    bool view = false;
    char* key = nullptr;  // -k: the key as typed, in the argument itself
    bool go_to = false;
    int goto_line = 1;
    int goto_pos = 1;
    bool search = false;
    bool error_file = false;
    bool startup_done = false;
    Buffer* first_file = nullptr;
};

void add_file_argument(const char* arg, Options& o) {
    // A name cut to fit would be some other file: the argument is skipped.
    if (std::strlen(arg) >= static_cast<size_t>(kFileNameSize)) {
        char shown[41];  // the first 40 characters
        std::memcpy(shown, arg, sizeof shown - 1);
        shown[sizeof shown - 1] = '\0';
        write_message("%%File name too long: %s...", shown);
        return;
    }
    char name[kBufferNameMax + 1];
    buffer_name_from_path(arg, name);
    make_name_unique(name);
    Buffer* bp = find_buffer(name, true, 0);
    if (bp == nullptr) return;
    std::memcpy(bp->file_name, arg, std::strlen(arg) + 1);
    bp->active = 0;
    if (o.first_file == nullptr) o.first_file = bp;
    if (o.view) bp->modes |= Mode::view;
    if (o.key != nullptr) {
        bp->modes |= Mode::crypt;
        store_crypt_key(bp->crypt_key, o.key);
    }
}

}  // namespace

namespace {

constexpr char kVersion[] = "Pondwright 4.00";

constexpr char kUsage[] =
    "Usage: pondwright [options] [files]\n"
    "  @file        run file as a startup file\n"
    "  +n, -gn      go to line n\n"
    "  -pn          go to character position n of that line\n"
    "  -sstring     search for string\n"
    "  -v           put the files after it in VIEW mode\n"
    "  -c           do not put the files after it in VIEW mode\n"
    "  -kkey        encrypt the files after it with key\n"
    "  -e           run error.cmd after the arguments\n"
    "  -iname value set the variable name to value\n"
    "  -r           restricted: no shell commands, no reading or writing of files\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

}  // namespace

int answer_info_options(int argc, char** argv, FILE* out) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, out);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fprintf(out, "%s\n", kVersion);
            return 0;
        }
    }
    return -1;
}

int init_editor(const char* first_buffer_name) {
    // Short of memory, the allocators give up old undo history first; the
    // terminal driver hands a size change and a lost terminal up to here.
    ed->memory.reclaim = reclaim_undo_record;
    ed->terminal.on_resize = apply_window_change;
    ed->terminal.on_continue = redraw_after_stop;
    ed->terminal.on_lost = emergency_save;
    kill_free_all();
    load_default_bindings();

    BindingState& b = ed->bindings;
    for (KeyBinding* hook : {&b.cmdhook, &b.readhook, &b.writehook, &b.bufhook, &b.exbhook, &b.exithook}) {
        *hook = KeyBinding{};
        hook->kind = BindKind::command;
        hook->command = nop;
    }
    b.wraphook = KeyBinding{};
    b.wraphook.kind = BindKind::command;
    b.wraphook.command = find_command("wrap-word");

    Buffer* bp = find_buffer(first_buffer_name, true, 0);
    TextState& ts = ed->text;
    ts.buffers_list = find_buffer("[Buffers]", true, BufferFlag::invisible);
    ts.screens_list = find_buffer("[Screens]", true, BufferFlag::invisible);
    ts.undos_list = find_buffer("[Undos]", true, BufferFlag::invisible);
    if (bp == nullptr || ts.buffers_list == nullptr) {
        request_exit(1);
        return FALSE;
    }

    Screen* sp = create_screen("MAIN", bp);
    if (sp == nullptr) {
        request_exit(1);
        return FALSE;
    }
    ts.current_buffer = bp;
    WindowState& ws = ed->windows;
    ws.current_window = sp->first_window;
    sp->current_window = sp->first_window;
    return TRUE;
}

void dcline(int argc, char** argv) {
    ed->display.disphigh = false;
    ed->files.lterm[0] = '\0';
    ed->core.pause_pending = false;
    Options o;

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-') {
            const char* value = arg[1] != '\0' ? arg + 2 : arg + 1;
            switch (arg[1] | 0x20) {
                case 'c': o.view = false; break;
                case 'e': o.error_file = true; break;
                case 'g':
                    o.go_to = true;
                    o.goto_line = std::atoi(value);
                    break;
                case 'i': {
                    char name[kVariableNameMax + 1];
                    std::strncpy(name, value, kVariableNameMax);
                    name[kVariableNameMax] = '\0';
                    if (i + 1 >= argc) {
                        // Nothing follows: there is no value to read.
                        write_message("%%No value given for variable '%s'", name);
                        break;
                    }
                    set_variable_by_name(name, argv[++i]);
                    break;
                }
                case 'k': o.key = const_cast<char*>(value); break;
                case 'p':
                    o.go_to = true;
                    o.goto_pos = std::atoi(value);
                    break;
                case 'r': ed->core.restricted = true; break;
                case 's': {
                    char* pattern = ed->search.pattern;
                    std::strncpy(pattern, value, kSearchTextMax);
                    pattern[kSearchTextMax] = '\0';
                    build_skip_tables();
                    o.search = true;
                    break;
                }
                case 'v': o.view = true; break;
                default: break;
            }
        } else if (arg[0] == '+') {
            o.go_to = true;
            o.goto_line = std::atoi(arg + 1);
        } else if (arg[0] == '@') {
            if (startup(arg + 1) == TRUE) o.startup_done = true;
        } else {
            add_file_argument(arg, o);
        }
    }

    // The key as typed stays nowhere: its argument is what ps and
    // /proc/<pid>/cmdline would show.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && (argv[i][1] | 0x20) == 'k')
            for (char* p = argv[i] + 2; *p != '\0'; ++p) *p = 'x';
    o.key = nullptr;

    // Restricted, no macro file of the search path's choosing runs.
    if (o.error_file && ed->core.restricted)
        (void)refuse_restricted();
    else if (o.error_file && startup("error.cmd") == TRUE)
        o.startup_done = true;
    if (!o.startup_done) startup("");

    Buffer* main_buffer = find_buffer("main", false, 0);
    if (o.first_file != nullptr && (ed->core.gflags & GFlag::show_first_file)) {
        switch_buffer(o.first_file);
        o.first_file->modes |= ed->text.gmode;
        update(true);
        char shown[kLastMessageSize];
        std::memcpy(shown, ed->display.last_message, sizeof shown);
        write_message("%s", shown);
        if (main_buffer != nullptr) free_buffer(main_buffer);
    } else if (main_buffer != nullptr) {
        main_buffer->modes |= ed->text.gmode;
    }

    if (o.go_to && o.search) {
        update(false);
        write_message("[Can not search and goto at the same time!]");
    } else if (o.go_to) {
        int s = goto_line_number(o.goto_line);
        if (s == TRUE) s = forward_character(true, o.goto_pos - 1);
        if (s != TRUE) {
            update(false);
            write_message("[Bogus goto argument]");
        }
    } else if (o.search) {
        if (find_command("hunt-forward")(false, 1) != TRUE) update(false);
    }
}

int exit_phase(int status) {
    for (;;) {
        ed->core.exit_requested = false;
        execute_hook(&ed->bindings.exithook, false, 1);
        if (ed->core.gflags & GFlag::exiting) return status;
        status = command_loop();
    }
}

int editor_main(int argc, char** argv, void (*install_driver)()) {
    int answered = answer_info_options(argc, argv, stdout);
    if (answered >= 0) return answered;
    ed->core.exit_requested = false;
    ed->support.source_share = PW_SOURCE_SHARE_DIR;
    install_driver();
    bool screens = vt_init();
    if (!screens) request_exit(1);
    int status = ed->core.exit_status;
    if (!ed->core.exit_requested) {
        init_editor("main");
        init_case_tables();
        if (!ed->core.exit_requested) {
            dcline(argc, argv);
            status = command_loop();
        } else {
            status = ed->core.exit_status;
        }
    }
    status = exit_phase(status);
    // The terminal was opened even when its screens could not be made.
    vt_tidy();
    if (screens) vt_free();
    return status;
}

void free_editor_records() {
    free_all_screens();
    free_all_buffers();
    kill_free_all();
    close_file_quietly();
    line_block_free_all();
    ed->windows.current_window = nullptr;
    ed->windows.saved_window = nullptr;
}
