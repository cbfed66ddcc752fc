// The text store's state: the buffer list, the kill ring, the letter-case
// tables and the blocks that the lines of a file being read are carved from.
#pragma once
#include <cstddef>
#include <cstdint>

struct Buffer;

struct Line;

struct TextState {
    bool utf8 = false;  // UTF-8 mode: chosen from the locale at start-up
    Buffer* buffer_list = nullptr;  // sorted by name
    Buffer* current_buffer = nullptr;
    int32_t use_counter = 0;        // bumped each time a buffer is made current
    int gmode = 0;                  // $gmode: modes every new buffer starts with
    Buffer* buffers_list = nullptr;  // "[Buffers]"
    Buffer* screens_list = nullptr;  // "[Screens]"
    Buffer* undos_list = nullptr;    // "[Undos]"
    // The line whose number was last looked up, so that a lookup near it
    // is short; kept right when lines next to it are linked in or out,
    // forgotten on any other change to a buffer's lines.
    const Buffer* numbered_buffer = nullptr;
    const Line* numbered_line = nullptr;
    long numbered_number = 0;
};

constexpr int kKillSlots = 16;
constexpr int kKillChunkText = 250;  // text bytes in one 256-byte chunk

struct KillChunk {
    KillChunk* next;
    char text[kKillChunkText];
};

struct KillSlot {
    KillChunk* first = nullptr;
    KillChunk* last = nullptr;
    int used = kKillChunkText;  // bytes used in the last chunk; full when empty
    int front_gap = 0;          // free bytes at the front of the first chunk
};

struct KillRingState {
    KillSlot slots[kKillSlots];
    int current = 0;
    int yank_length = 0;  // characters the last yank inserted (its last copy)
    bool yankflag = false;  // $yankflag: leave the point before yanked text
};

struct CaseTables {
    unsigned char upper_of[256] = {};  // non-zero for a lower-case letter
    unsigned char lower_of[256] = {};  // non-zero for an upper-case letter
    unsigned changes = 0;  // counts changes to the tables: copies made from them can tell they are stale
};

constexpr size_t kLineBlockSize = size_t{1} << 20;
