// A Line is one line of text, a node in its buffer's ring; the fixed fields
// and the text are one allocation, so a line moves whenever it grows.
#pragma once
#include <cstddef>
#include <cstdint>

struct Buffer;

constexpr int kMaxLineLength = 32767;  // size and used are signed 16-bit

// Packed to 4-byte alignment: the record is 20 bytes rather than 24, which
// is a tenth of the memory of a file of short lines. x86-64 and AArch64
// load the 4-aligned links without a penalty worth measuring.
#pragma pack(push, 4)
struct Line {
    Line* next;
    Line* prev;
    int16_t size;  // bytes allocated for the text
    int16_t used;  // bytes of text in use, 0..size
    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    char& at(int i) { return text()[i]; }
    char at(int i) const { return text()[i]; }
};
#pragma pack(pop)
static_assert(sizeof(Line) == 20, "a line record is two links and two counts");

// Redraw hints a primitive gives the windows that show the changed buffer.
Line* line_alloc(int n);
void line_free(Line* lp);
void line_changed(int hint);

int linsert(int n, int c);
int line_insert_string(const char* text);
int line_overwrite_char(int c);
int line_overwrite_string(const char* text);
int line_split();
int line_delete(long n, bool kill);
int line_join();
int line_append(Buffer* bp, const char* text);
int line_append(Buffer* bp, const char* text, int length);
char* line_get_text(char* dest);  // at most 127 characters and a NUL
int line_set_text(const char* text);

// Releases a line's storage without touching any position (used when a whole
// buffer's text goes away at once). Works for lines made by line_alloc and
// for lines carved from a block by line_alloc_in_block alike.
void line_release(Line* lp);
