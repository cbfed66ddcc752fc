// A Buffer is a named body of text with its file name, modes, flags, saved
// positions and undo history; all buffers sit on one list sorted by name.
#pragma once
#include <cstdint>

#include "core/status.h"
#include "text/positions.h"
#include "term/pool_state.h"

struct Line;
struct UndoRecord;

constexpr int kBufferNameMax = 127;   // characters in a buffer name
constexpr int kFileNameSize = 256;
constexpr int kCryptKeySize = 128;

// Buffer flag bits.
namespace BufferFlag {
constexpr uint8_t invisible = 1;
constexpr uint8_t changed = 2;
constexpr uint8_t truncated = 4;
constexpr uint8_t narrowed = 8;
}  // namespace BufferFlag

// Mode bits: mode i of the mode-name table is bit 1 << i.
namespace Mode {
constexpr int wrap = 0x001;
constexpr int cmode = 0x002;
constexpr int spell = 0x004;
constexpr int exact = 0x008;
constexpr int view = 0x010;
constexpr int over = 0x020;
constexpr int magic = 0x040;
constexpr int crypt = 0x080;
constexpr int asave = 0x100;
constexpr int rep = 0x200;
constexpr int abbrev = 0x400;
}  // namespace Mode
constexpr int kModeCount = 11;
extern const char* const kModeNames[kModeCount];
extern const char kModeLetters[];  // "WCSEVOMYARB"

// One declared parameter name of a stored procedure, owned by its buffer.
struct ParamName {
    ParamName* next;
    char* name;
};

struct Buffer {
    Buffer* next;
    Positions pos;       // saved point, marks and scroll, valid while no window shows the buffer
    Line* header_line;   // the empty sentinel closing the ring
    Line* narrow_above;  // lines hidden above a narrowed region
    Line* narrow_below;  // lines hidden below a narrowed region
    uint8_t active;      // 0: the file is still to be read on first display
    int32_t window_count;  // windows on all screens showing the buffer
    int8_t exec_count;     // runs of this buffer as a macro in progress
    uint8_t flags;
    int32_t modes;
    char file_name[kFileNameSize];
    char name[kBufferNameMax + 1];
    char crypt_key[kCryptKeySize];
    int32_t param_count;  // -1 for an ordinary buffer
    ParamName* param_names;
    UndoRecord* undo_list;  // newest first
    int32_t undo_count;
    // The blocks its undo records are carved from: a buffer's oldest
    // entries share its oldest blocks, so trimming its history gives memory
    // back without touching another buffer's.
    BlockPool undo_pool;
    int32_t use_stamp;  // buffer-use counter when last made current
};

Buffer* find_buffer(const char* name, bool create, uint8_t flags);
Buffer* next_visible_buffer();
int clear_buffer(Buffer* bp);
bool any_changed_buffer();
Buffer* least_recent_buffer();
int fill_buffer_list(bool show_invisible);  // fills "[Buffers]"
long buffer_size(Buffer* bp);  // characters, one per line break
// The number of lp in bp's text from 1 (the end of the buffer is the line
// after the last). Counted from the line last looked up, in both
// directions, so that lookups near each other are short.
long line_number(Buffer* bp, Line* lp);
// Whatever links lines into a buffer or takes them out calls one of these
// first, so that the remembered line number still holds: one line about to
// take another's place, a line about to go in before at, a line about to
// come out, or (for anything else) a change that forgets it.
void line_replacing(const Line* old, const Line* lp);
void line_linking_before(const Line* at);
void line_unlinking(const Line* lp);
void lines_relinked();

// Frees every buffer at editor shutdown, whatever its state.
void free_all_buffers();
// Frees the parameter names of a stored procedure's buffer.
void free_param_names(Buffer* bp);


