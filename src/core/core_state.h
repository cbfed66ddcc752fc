// The command core's state: the loop and its keyboard macro, the binding
// table with the hook records, and the support-file search.
#pragma once
#include <cstdint>
#include <string>

#include "core/status.h"

struct Buffer;

constexpr int kMacroKeys = 4096;

namespace MacroMode {
constexpr int stopped = 0;
constexpr int playing = 1;
constexpr int recording = 2;
}  // namespace MacroMode

// A recorded keyboard macro and where replay or recording stands in it.
struct KeyboardMacro {
    int mode = MacroMode::stopped;
    uint16_t keys[kMacroKeys] = {};
    int pos = 0;     // next key to play, or next slot to record into
    int end = 0;     // one past the last recorded key
    int repeat = 0;  // plays left, counting the current one
};

struct CoreState {
    bool exit_requested = false;
    int exit_status = 0;
    bool restricted = false;      // -r: file, tag and shell commands refuse
    KeyCode pending_prefix = 0;   // meta or ^X flag left by a prefix command
    bool pending_flag = false;    // the argument given to that prefix command
    int pending_count = 1;
    KeyCode repeat_key = 0x0155;  // ^U starts a numeric argument
    int last_command_flags = 0;
    int this_command_flags = 0;
    bool pause_pending = false;   // a macro error is waiting to be seen
    KeyboardMacro macro;
    int gflags = 1;               // $gflags
    int asave = 256;              // $asave
    int acount = 256;             // $acount
};

namespace GFlag {
constexpr int show_first_file = 1;  // show the first file named on the command line
constexpr int no_redraw = 2;        // leave the screens unpainted
constexpr int exiting = 16;         // an exit was requested
}  // namespace GFlag

namespace BindKind {
constexpr int16_t none = 0;       // end of table, or an unset hook
constexpr int16_t command = 1;
constexpr int16_t procedure = 2;  // a stored procedure's buffer
}  // namespace BindKind

struct KeyBinding {
    KeyCode code = 0;
    int16_t kind = BindKind::none;
    CommandFn command = nullptr;
    Buffer* procedure = nullptr;
};

constexpr int kBindingSlots = 300;  // so at most 299 bindings

struct BindingState {
    KeyBinding table[kBindingSlots];
    KeyBinding cmdhook, readhook, writehook, bufhook, exbhook, exithook, wraphook;
};

struct SupportState {
    std::string found_path;  // the last path the support-file search found
    const char* source_share = "";  // the source tree's share folder, where help looks last; "" for none
};
