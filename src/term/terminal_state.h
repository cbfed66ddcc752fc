// The state of the terminal and system services: the Terminal record and
// its driver's extras, the key queue, the key-sequence map, memory's
// fault-injection hook and the directory scan.
#pragma once
#include <dirent.h>

#include <csignal>
#include <cstdint>
#include <string>

// The Terminal record: sizes, then the 16 operations in their fixed order,
// the only way out to the terminal. The real driver and the test fake both
// fill it in.
struct Terminal {
    int16_t max_last_row = 120;
    int16_t last_row = 0;  // row of the message line
    int16_t max_cols = 132;
    int16_t cols = 0;
    int16_t row_origin = 0;
    int16_t col_origin = 0;
    int16_t scroll_margin = 8;
    int16_t scroll_size = 64;
    int32_t fence_pause = 10;  // $tpause

    int (*open)() = nullptr;
    int (*close)() = nullptr;
    int (*key_open)() = nullptr;
    int (*key_close)() = nullptr;
    int (*get_key)() = nullptr;
    int (*put_char)(int c) = nullptr;
    int (*flush)() = nullptr;
    int (*move)(int row, int col) = nullptr;
    int (*erase_eol)() = nullptr;
    int (*erase_page)() = nullptr;
    int (*clear_desk)() = nullptr;
    int (*beep)() = nullptr;
    int (*reverse)(int on) = nullptr;
    int (*set_resolution)(const char* name) = nullptr;
    int (*set_fg)(int color) = nullptr;
    int (*set_bg)(int color) = nullptr;
};

constexpr int kKeyQueueSize = 256;

// The sizes the editor works in. The screens hold at most 1000 rows and
// columns, since the display's "cursor position unknown" is row and column
// 1000, which must never be a real position; one window row, its mode line
// and the message line need at least 4 rows.
constexpr int kMaxRows = 1000;
constexpr int kMaxCols = 1000;
constexpr int kMinRows = 4;
constexpr int kMinCols = 3;

// What a driver's byte reader gives when a change of the terminal's size
// ended the wait: the sequence reader applies the change and reads on.
constexpr int kReadResized = -2;

// The key the sequence reader gives for a bracketed paste, whose text is in
// TerminalState::paste. No key sequence makes it; its function and mouse
// bits make a prompt's reply reader pass it over.
constexpr int kPasteKey = 0x58FF;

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
    bool can_erase_eol = true;    // the terminal can clear to the end of a line ("ce")
    bool has_reverse = false;     // it has standout ("so" and "se")
    // Clearing shows the current background colour: the terminal erases in
    // it ("ut"), or no colour is ever sent. When not, what is cleared shows
    // the terminal's default background, and the display writes spaces
    // where a colour must show.
    bool background_erase = true;
    void* device = nullptr;  // the driver's own state (the test fake's grid)
    // The bytes of the last bracketed paste, as the terminal sent them,
    // without its markers; grows to whatever size the paste has.
    std::string paste;
    // Bracketed paste is switched on at the terminal now (the real driver).
    bool paste_mode_on = false;
    // The real driver is in place: standard input and output are the
    // user's terminal (the test fake is none).
    bool on_user_tty = false;
    int (*bytes_waiting)() = nullptr;  // input the driver holds but has not queued
    // Input bytes for the sequence reader: a blocking read, and one that
    // gives up after half a second with 255. Either gives kReadResized when
    // the terminal's size changed while it waited.
    int (*read_byte)() = nullptr;
    int (*read_byte_timed)() = nullptr;
    // Moves rows top..bottom (inclusive) of the terminal up by n rows (down
    // for negative n), blanking the rows that come in; false when the
    // terminal cannot scroll a region, and nothing was sent. Where the
    // cursor is afterwards is not known.
    bool (*scroll_rows)(int top, int bottom, int n) = nullptr;
    // The size of the window the terminal shows now; false when the driver
    // cannot tell.
    bool (*window_size)(int* rows, int* cols) = nullptr;
    volatile sig_atomic_t window_size_changed = 0;  // set by the signal handler
    // Set by the handlers of the hang-up and of every signal that would end
    // the editor; the next read (or loop check) saves and leaves.
    volatile sig_atomic_t terminal_lost = 0;
    // A stop asked from outside (SIGTSTP), and a continue after any stop
    // (SIGCONT): the next read gives the terminal back and stops, or takes
    // it again and draws everything anew.
    volatile sig_atomic_t stop_requested = 0;
    volatile sig_atomic_t continued = 0;
    // The driver's way out once terminal_lost is set (saves through
    // on_lost, gives the terminal back, exits); none where the driver has
    // no such way.
    void (*leave_lost)() = nullptr;

    // Set at start-up by the editor above the driver: what to do when the
    // terminal's size has changed (new screens, everything drawn again),
    // and what to save when the terminal is lost, before the driver gives
    // the terminal back and leaves.
    void (*on_resize)() = nullptr;
    void (*on_lost)() = nullptr;
    // After a stop, once the terminal is the editor's again: the whole
    // screen drawn anew (at the new size, if it changed meanwhile).
    void (*on_continue)() = nullptr;
};

struct MemoryState {
    long fail_countdown = 0;     // the allocation that brings this to 0 fails
    bool fail_persist = false;   // every allocation after that one fails too
    bool (*reclaim)() = nullptr;  // frees something when memory runs short; false when nothing is left
};

constexpr int kScanPathSize = 256;

// The scan in progress. The open directory is closed when the scan ends,
// when another starts, and when the editor goes away.
struct DirectoryScan {
    DIR* dir = nullptr;
    char directory[kScanPathSize] = {};  // the directory part of the prefix
    char path[kScanPathSize] = {};       // the last entry returned
    DirectoryScan() = default;
    DirectoryScan(const DirectoryScan&) = delete;
    DirectoryScan& operator=(const DirectoryScan&) = delete;
    ~DirectoryScan();
};
