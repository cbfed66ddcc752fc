// The Editor: all mutable editor state, one struct per subsystem. The
// current editor is reached through `ed`; tests make a fresh one per case.
#pragma once
#include <csignal>
#include <cstdint>
#include <string>

#include "core/bindings.h"
#include "core/command_loop.h"
#include "display/virtual_screen.h"
#include "edit/editing.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "file/file_state.h"
#include "input/key_input.h"
#include "term/directory.h"
#include "term/terminal.h"
#include "text/case_table.h"
#include "text/kill_ring.h"
#include "text/line_block.h"

struct Buffer;
struct Window;
struct Screen;

struct TextState {
    Buffer* buffer_list = nullptr;  // sorted by name
    Buffer* current_buffer = nullptr;
    int32_t use_counter = 0;        // bumped each time a buffer is made current
    int gmode = 0;                  // $gmode: modes every new buffer starts with
    Buffer* buffers_list = nullptr;  // "[Buffers]"
    Buffer* screens_list = nullptr;  // "[Screens]"
    Buffer* undos_list = nullptr;    // "[Undos]"
};

struct WindowState {
    Window* current_window = nullptr;
    Window* window_list = nullptr;  // the current screen's windows
    Screen* screen_list = nullptr;  // head is the current screen
    Window* saved_window = nullptr;
    bool modeflag = true;  // $modeflag
};

struct DisplayState {
    bool discmd = true;  // $discmd: show prompts and messages
    bool message_present = false;
    char last_message[256] = {};  // $lastmesg
    int last_message_length = 0;
    int message_column = 1000;  // where the terminal cursor is believed to be
    int terminal_row = 1000;
    bool screen_garbled = true;
    bool disphigh = false;  // $disphigh
    bool timeflag = false;  // $timeflag
    bool posflag = false;   // $posflag
    bool dispundo = false;  // $dispundo
    char last_clock_shown[8] = {};  // the clock text last put on a mode line

    // The virtual screen (what rows 0..last_row-1 should show) and the
    // physical screen (what the terminal is believed to show).
    VideoLine** vscreen = nullptr;
    VideoLine** pscreen = nullptr;
    int screen_rows = 0;  // rows allocated in each image
    int screen_cols = 0;  // characters allocated per row
    int vt_row = 0;       // the virtual cursor while a row is built
    int vt_col = 0;       // may be negative: counted but not stored
    int tab_origin = 0;   // the window's first column while its row is built
    int extended_shift = 0;
    int point_row = 0;
    int point_col = 0;
    bool sscroll = false;  // $sscroll
    bool hscroll = true;   // $hscroll
    int hjump = 1;         // $hjump
    int hilight = 10;      // $hilight
    bool popflag = true;   // $popflag
    bool popwait = true;   // $popwait
};

// The map of terminal key sequences: a tree of byte sequences from a fixed
// pool of nodes, each complete sequence ending in a key code.
constexpr int kSequenceNodes = 300;

struct SequenceNode {
    SequenceNode* next;   // next node of the same level
    SequenceNode* child;  // first node of the next level; none for a leaf
    uint8_t byte;
    int32_t code;  // the key code of the sequence that ends here
};

struct SequenceMapState {
    SequenceNode pool[kSequenceNodes] = {};
    int used = 0;  // nodes handed out, in order
    bool first_byte[256] = {};  // bytes that start a mapped sequence
};

struct TerminalState {
    Terminal term;
    int queue[kKeyQueueSize] = {};
    int queue_head = 0;  // next code to take
    int queue_tail = 0;  // next free slot
    bool can_erase_eol = true;
    bool has_reverse = false;
    void* device = nullptr;  // the driver's own state (the test fake's grid)
    int (*bytes_waiting)() = nullptr;  // input the driver holds but has not queued
    // Input bytes for the sequence reader: a blocking read, and one that
    // gives up after half a second with 255.
    int (*read_byte)() = nullptr;
    int (*read_byte_timed)() = nullptr;
    // Moves rows top..bottom (inclusive) of the terminal up by n rows (down
    // for negative n), blanking the rows that come in; false when the
    // terminal cannot scroll a region, and nothing was sent.
    bool (*scroll_rows)(int top, int bottom, int n) = nullptr;
    volatile sig_atomic_t window_size_changed = 0;  // set by the signal handler
    // Set by the hang-up and termination handlers; the next read leaves.
    volatile sig_atomic_t terminal_lost = 0;
};

struct MemoryState {
    long fail_countdown = 0;  // the allocation that brings this to 0 fails
    bool fail_persist = false;
};

struct SearchState {
    KeyCode sterm = 0x015B;   // $sterm
    KeyCode isterm = 0x015B;  // $isterm
    char pattern[129] = {};   // $search
};

struct SupportState {
    std::string found_path;  // the last path the support-file search found
};

struct Editor {
    CoreState core;
    BindingState bindings;
    TextState text;
    KillRingState kill;
    CaseTables cases;
    DisplayState display;
    TerminalState terminal;
    SequenceMapState sequences;
    MemoryState memory;
    WindowState windows;
    InputState input;
    MotionState motion;
    EditState edit;
    UndoState undo;
    SearchState search;
    SupportState support;
    FileState files;
    LineBlockState line_blocks;
    DirectoryScan directory;
};

extern Editor* ed;

// Frees every record the editor owns (buffers, screens, windows, kills).
void free_editor_records();

// Shortcuts for the state almost every command touches.
inline Buffer* curbp() { return ed->text.current_buffer; }
inline Window* curwp() { return ed->windows.current_window; }
inline Terminal& term() { return ed->terminal.term; }
