// The per-buffer undo list and the recorder the text primitives call.
#pragma once
#include <cstdint>

struct Buffer;

namespace UndoKind {
constexpr int CMND = 1;
constexpr int DELC = 2;
constexpr int INSC = 3;
constexpr int DSTR = 4;
constexpr int ISTR = 5;
constexpr int REPC = 6;
constexpr int CPOS = 7;
}  // namespace UndoKind

struct UndoRecord {
    UndoRecord* next;  // the next older entry
    int32_t kind;
    int32_t line_number;
    int32_t offset;
    int32_t count;
    char data[1];  // the character, or count bytes of text and a NUL (DSTR)
};


// Records an entry at the current window's point: a character for DELC,
// INSC, REPC (and 0 for CMND, ISTR, CPOS), or the deleted text for DSTR.
void record_undo(int kind, long count, int character);
void record_undo_text(int kind, long count, const char* text);
void free_undos(Buffer* bp);
// Removes the oldest record of a buffer's list; FALSE when it had none.
bool drop_oldest_undo(Buffer* bp);
// The memory reclaimer: gives back the oldest undo record of the least
// recently used buffer that has one; false when no history is left.
bool reclaim_undo_record();
