// The display's state: the virtual and physical screens, the believed
// terminal cursor, the message line and the settings the update reads.
#pragma once

struct Buffer;
struct Line;
struct VideoLine;

constexpr int kLastMessageSize = 256;
// The believed cursor row and column when nobody knows where it is: never
// a real position, so the next move is always sent.
constexpr int kCursorUnknown = 1000;

struct DisplayState {
    bool discmd = true;  // $discmd: show prompts and messages
    bool message_present = false;
    char last_message[kLastMessageSize] = {};  // $lastmesg
    int last_message_length = 0;
    int message_column = kCursorUnknown;  // where the terminal cursor is believed to be
    int terminal_row = kCursorUnknown;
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

    // A list shown as a pop-up while it waits for a key: its buffer (none
    // at other times), the first line of the page on the screen, the first
    // line of the next page, and whether the page filled the screen. A
    // resize draws the page again from these.
    Buffer* popup_list = nullptr;
    Line* popup_page = nullptr;
    Line* popup_next = nullptr;
    bool popup_full = false;
};
