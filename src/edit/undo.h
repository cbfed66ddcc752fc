// The per-buffer undo list: the recorder the text primitives and commands
// call, and the step that takes back the newest entry.
#pragma once
#include <cstdint>

struct Buffer;

namespace UndoKind {
constexpr int CMND = 1;  // a command started here
constexpr int DELC = 2;  // count copies of the character were deleted (13: line breaks)
constexpr int INSC = 3;  // count characters were inserted
constexpr int DSTR = 4;  // the text in data was deleted
constexpr int ISTR = 5;  // a string of count characters was inserted
constexpr int REPC = 6;  // the character here replaced the one in data
constexpr int CPOS = 7;  // the point stood here before an operation moved it
}  // namespace UndoKind

// Ordered so that an entry with a character or a short text takes 24
// bytes: a replace over a big file makes two for every match.
struct UndoRecord {
    UndoRecord* next;     // the next older entry
    int32_t line_number;  // from 1; the end of the buffer is the line after the last
    int32_t count;
    int16_t offset;  // a point offset, which a line's length bounds
    int8_t kind;
    char data[1];  // the character, or count bytes of text and a NUL (DSTR)
};

// Records an entry at the current window's point, with the character for
// DELC, INSC and REPC (the value is unused for the other kinds). An
// insertion at the end of the buffer also makes the line it starts: the
// caller counts that line's break in the count. Nothing is recorded while
// $undoflag is off or an entry is being undone, nor when memory is short.
void record_undo(int kind, long count, int character);
// Records a DSTR: count bytes of text, which may hold NUL bytes.
void record_undo_text(int kind, long count, const char* text);
// Records what a deletion of the count bytes of text at the point and an
// insertion of length characters there record: a DSTR, then an ISTR.
void record_undo_replacement(long count, const char* text, long length);
// Called by an insertion primitive once its text is in: the point is where
// the inserted text ends.
void undo_insertion_done();
// Marks the insertions made in its lifetime as typed: a run of typed text
// (line breaks included) stays one entry across the command boundaries
// between its keys, where a yank or any other insertion stays apart.
class TypedInsertion {
public:
    TypedInsertion();
    ~TypedInsertion();
    TypedInsertion(const TypedInsertion&) = delete;
    TypedInsertion& operator=(const TypedInsertion&) = delete;

private:
    bool saved_;
};

// Takes back the newest entry of the current buffer: the point goes to its
// position and its inverse is applied. FALSE when $undoflag is off or the
// inverse fails; TRUE for an empty list.
int undo_one();
void free_undos(Buffer* bp);
// Removes the oldest record of a buffer's list; FALSE when it had none.
bool drop_oldest_undo(Buffer* bp);
// The memory reclaimer: gives back the oldest undo record of the least
// recently used buffer that has one; false when no history is left.
bool reclaim_undo_record();
// Sets $undoflag; a change of value discards the undo list of every buffer.
void set_undoflag(bool on);
