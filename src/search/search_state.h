// The state of searching: the terminator keys, the search pattern with its
// skip tables and compiled forms, the last match and its groups, the
// replacement text, and a running incremental search.
#pragma once

#include <cstdint>

#include "core/status.h"

struct Line;

constexpr int kPatternMax = 127;  // characters of a search or replacement text
constexpr int kGroupMax = 9;      // groups \( \) in one pattern

// A skip table for a literal text: how far the scan may move on for each
// byte that stands where a candidate's last character should be.
struct SkipTable {
    int32_t jump = 0;
    int32_t last = -1;  // the text's length - 1 (-1: no text, nothing to find)
    int32_t shift[256] = {};
    // Room for any text the pattern buffer holds: the -s option may set 128
    // characters.
    char text[kPatternMax + 2] = {};
    // Which filling made it (never 0 once filled): a copy made from it can
    // tell it is current without comparing texts.
    uint32_t stamp = 0;
};

// In UTF-8 mode a literal character element holds a character key: the
// code point of a valid character (ASCII included), or kStrayKey with the
// byte of one that is not part of a valid sequence.
constexpr int kStrayKey = 0x200000;

// In UTF-8 mode a class's block goes on after its 32-byte bitmap, which
// holds the ASCII members and, in its upper half, the stray bytes: a 32-bit
// count, then that many pairs of 32-bit code points, each the first and
// last member of a range from 0x80 up.
constexpr int kClassBitmapBytes = 32;
constexpr int kWideClassHeader = kClassBitmapBytes + 4;

// Element kinds; the closure flags go in the high byte of `kind`.
namespace Element {
constexpr int16_t end = 0;
constexpr int16_t skip_literal = 1;
constexpr int16_t literal_run = 2;
constexpr int16_t literal_char = 3;
constexpr int16_t any = 4;
constexpr int16_t char_class = 5;
constexpr int16_t negated_class = 6;
constexpr int16_t line_start = 7;
constexpr int16_t line_end = 8;
constexpr int16_t word_start = 9;
constexpr int16_t word_end = 10;
constexpr int16_t group_start = 11;
constexpr int16_t group_end = 12;
constexpr int16_t group_text = 13;   // replacements only
constexpr int16_t match_text = 14;   // replacements only
constexpr int16_t kind_mask = 0x00FF;
constexpr int16_t zero_or_more = 0x0100;  // *
constexpr int16_t one_or_more = 0x0200;   // +
constexpr int16_t zero_or_one = 0x0400;   // ?
constexpr int16_t closure_mask = 0x0700;
}  // namespace Element

struct PatternElement {
    int16_t kind = Element::end;
    union {
        int c;                   // a literal character, a group number
        char* text;              // a literal run (heap)
        const uint8_t* bitmap;   // a class: 32 bytes, one bit per byte value
        SkipTable* table;        // a skip literal
    } value{};
};

// A matched text, or a group's: a heap copy (a line break as byte 13) and
// its length, since the text may hold NUL bytes.
struct MatchedText {
    char* text = nullptr;
    int length = 0;
    int room = 0;  // bytes text can hold, when known (0: exactly length + 1)
};

struct GroupRecord {
    Line* line = nullptr;  // where the group's text begins
    int offset = 0;
    int start_count = 0;
    int end_count = 0;
};

// The skip scan's own table, made for the case mode in force: the bytes
// that compare equal share their shift, so no match can be skipped over,
// whatever the case tables hold.
struct ScanTable {
    int m = 0;                       // the text's length
    int32_t shift[256] = {};
    int32_t after_mismatch = 0;      // how far a failed candidate moves on
    int text[kPatternMax + 2] = {};  // the folded text in buffer order
    // The bytes that compare equal to the text's first and last characters,
    // when each has at most two (a letter and its case partner) and no
    // character of the text compares equal to a line break: a forward scan
    // then looks for both ends at once, many bytes at a time, in each line.
    bool by_ends = false;
    uint8_t first[2] = {};
    uint8_t last[2] = {};
};

// What a scan in one direction last prepared: the byte each byte compares
// as, and the skip scan's table. Made again when the case mode, the case
// tables or the text to skip for differ, so that a replace, which scans
// once for every match, does not make them each time.
struct ScanCache {
    bool valid = false;
    bool exact = false;
    bool utf8 = false;
    unsigned case_changes = 0;  // the case tables' change count the folding was made at
    int fold[256] = {};
    int other[256] = {};  // for a class: a letter's other case, or -1 (none, or EXACT)
    bool has_table = false;
    const SkipTable* source = nullptr;  // the table it was made from, at its stamp
    uint32_t source_stamp = 0;
    char text[kPatternMax + 3] = {};   // the text the table was made for
    ScanTable table;
    // UTF-8 mode: the text holds a multi-byte letter, so that with EXACT off
    // its other case has other bytes and a byte-wise skip could pass a match.
    bool wide_fold = false;
};

struct SearchState {
    SearchState() = default;
    // The compiled patterns and the texts are owned here, and the plain
    // patterns point at the tables inside: never copied, freed at the end.
    SearchState(const SearchState&) = delete;
    SearchState& operator=(const SearchState&) = delete;
    ~SearchState();

    KeyCode sterm = 0x015B;   // $sterm
    KeyCode isterm = 0x015B;  // $isterm
    char pattern[kPatternMax + 2] = {};  // $search
    char reversed[kPatternMax + 2] = {};
    ScanCache scan_cache[2];  // forward, backward
    uint32_t table_stamps = 0;  // the last stamp given to a skip table
    // The two skip tables live in the state itself, so the plain patterns
    // exist from the start and building them cannot run out of memory.
    SkipTable plain_forward_table;
    SkipTable plain_backward_table;
    SkipTable* forward_table = &plain_forward_table;
    SkipTable* backward_table = &plain_backward_table;
    // The skip literal of forward_table, then the end.
    PatternElement plain_forward[2] = {{Element::skip_literal, {.table = &plain_forward_table}}, {}};
    PatternElement plain_backward[2] = {{Element::skip_literal, {.table = &plain_backward_table}}, {}};
    PatternElement* compiled_forward = nullptr;  // nullptr or ended by Element::end
    PatternElement* compiled_backward = nullptr;
    bool magic = false;  // the pattern uses metacharacters; a compiled pattern exists
    // compile_pattern has run on compiled_text (and nothing cleared it since):
    // a search compiles again only when the pattern text is another one.
    bool compiled = false;
    char compiled_text[kPatternMax + 2] = {};
    bool compiled_utf8 = false;  // the mode compiled_text was compiled in
    int group_count = 0;
    GroupRecord groups[kGroupMax + 1];
    MatchedText group_texts[kGroupMax + 1];  // group 0 is the whole match ($match)
    // The last match: where its text begins in the scan direction (the
    // lower end after a backward search) and its length in characters.
    Line* match_line = nullptr;
    int match_offset = 0;
    int match_length = 0;

    // Replacement.
    char replacement[kPatternMax + 2] = {};  // $replace
    PatternElement* compiled_replacement = nullptr;
    bool replacement_magic = false;
    MatchedText saved_old_text;  // query-replace's undo answer
    // While a replace command runs: where it started, and just after its
    // last replacement; edits repair them as they do marks (nullptr: none).
    Line* replace_start_line = nullptr;
    int16_t replace_start_offset = 0;
    Line* replace_last_line = nullptr;
    int16_t replace_last_offset = 0;
    int inserted_length = 0;  // characters the last replacement put in
    int searchpnt = 0;        // $searchpnt: 0, 1 or 2, where a search leaves the point
    // Frees the compiled replacement and the saved old text when the state goes.
    struct ReplacementOwner {
        PatternElement*& compiled;
        MatchedText& old_text;
        ~ReplacementOwner();
    } replacement_owner{compiled_replacement, saved_old_text};

    // Incremental search: a key given back to the command loop through the
    // terminal's get_key slot (-1 for none), and the operation it stands in for.
    int isearch_pushed_key = -1;
    int (*real_get_key)() = nullptr;
};
