// The editing commands' state: tabs, fill column and colours, the word
// characters, the goal column and paragraph settings, and the undo switches.
#pragma once
#include <cstdint>

struct WordChars {
    bool table_on = false;   // $wchars is set: the table decides
    bool table[256] = {};    // indexed by the byte's unsigned value
};

struct EditState {
    int hardtab = 8;   // $hardtab: tab width on the screen
    int softtab = 0;   // $softtab: when not 0, handle-tab inserts spaces
    int fillcol = 72;  // $fillcol
    int fg_color = 7;  // global foreground colour, given to new windows
    int bg_color = 0;  // global background colour
    WordChars word_chars;  // $wchars
};

constexpr int kCharSetSize = 128;  // $paralead, $fmtlead: at most 127 characters

struct MotionState {
    int goal_column = 0;                  // the display column vertical motion keeps
    char paralead[kCharSetSize] = " \t";  // $paralead: a line starting with one starts a paragraph
    char fmtlead[kCharSetSize] = "";      // $fmtlead: a line starting with one is in no paragraph
    int overlap = 2;                      // $overlap: lines kept when paging
};

struct Buffer;
struct Line;

struct UndoState {
    bool undoflag = true;   // $undoflag
    bool suppress = false;  // set while an entry is undone or a string inserted
    // Where the text of the newest entry, an insertion, ends in its buffer:
    // an insertion that begins there continues that entry. Moved with the
    // text like a mark; no buffer when the newest entry is anything else.
    Buffer* insert_buffer = nullptr;
    Line* insert_end_line = nullptr;
    int16_t insert_end_offset = 0;
    bool insert_typed = false;  // that insertion is typed text
    bool typing = false;        // a typed character or line break is going in
};
