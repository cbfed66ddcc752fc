// The state of tag lookup: the tags file's index and the way back.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int kTagDirSize = 256;      // a directory or a file name, NUL included
constexpr int kTagWordSize = 31;      // the word looked up
constexpr int kTagWordMax = 29;       // characters of it taken from the buffer or a reply
constexpr int kTagIndexSlots = 53;    // "_", "A" to "Z", "a" to "z"

// One directory's `tags` file, opened on the first lookup there and kept
// open, with the offsets of the first entry for each starting character.
struct TagFile {
    TagFile* next;                 // next older record
    char dir[kTagDirSize];         // the directory, ending with "/" ("./" for the current one)
    std::FILE* file;               // the open tags file
    char word[kTagWordSize];       // the word being looked up
    char return_file[kTagDirSize]; // file of the buffer the last lookup started in; "" for none
    int32_t indexed;               // 0 until the index is built
    int32_t index[kTagIndexSlots]; // offset of the first entry starting with a slot's character, -1 for none
};

struct TagState {
    TagState() = default;
    // The records own their open files: never copied, closed at the end.
    TagState(const TagState&) = delete;
    TagState& operator=(const TagState&) = delete;
    ~TagState();

    TagFile* list = nullptr;     // every record, newest first
    TagFile* current = nullptr;  // the record of the last lookup
    // Mark 0 in the buffer where the lookup started holds the way back there
    // (an entry was found in that file and the mark set).
    bool start_marked = false;
    bool last_lookup = false;    // the last tag-word succeeded: re-tag-word may go on
};
