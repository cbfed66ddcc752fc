// The command loop, the key dispatcher and the commands of the loop itself:
// prefixes, arguments, keyboard macros, abort and exit.
#pragma once
#include <cstdint>

#include "core/status.h"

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

int command_loop();
// One turn of the loop: FALSE once an exit has been requested.
bool command_loop_turn();
int dispatch_key(KeyCode c, bool f, int n);
int request_exit(int status);
int refuse_view();
int refuse_restricted();

int meta_prefix(bool f, int n);
int ctlx_prefix(bool f, int n);
int universal_argument(bool f, int n);
int nop(bool f, int n);
int begin_macro(bool f, int n);
int end_macro(bool f, int n);
int execute_macro(bool f, int n);
int abort_command(bool f, int n);
int quick_exit(bool f, int n);
int exit_vodix(bool f, int n);
