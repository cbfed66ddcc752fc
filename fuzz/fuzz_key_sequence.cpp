// The sequence reader on arbitrary input, with a map that is partly fixed
// and partly made from the input: the map stays a well-formed tree, the
// reader never blocks inside a sequence, the key queue never runs past its
// 256 entries, and what is queued is either the code of a mapped sequence
// standing alone, a mouse key or a paste read whole, or exactly the bytes
// that were read.
//
// Input layout: byte 0 says how many sequences to take from the input (low
// two bits) and whether to add one very long sequence (bit 7); each such
// sequence is a length byte (0..7) and its bytes; the rest is typed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/editor.h"
#include "term/key_sequence.h"
#include "term/key_queue.h"

namespace {

// The fuzz driver's own input cursor: the reader's input functions take no
// context.
const uint8_t* g_data = nullptr;
size_t g_size = 0;
size_t g_pos = 0;

int fuzz_read_byte() {
    // The driver only starts an attempt while input remains, so a second
    // blocking read within one attempt finds nothing: the reader must never
    // block in the middle of a sequence.
    if (g_pos >= g_size) std::abort();
    return g_data[g_pos++];
}

int fuzz_read_byte_timed() { return g_pos < g_size ? g_data[g_pos++] : 255; }

int fuzz_beep() { return 0; }

bool in_pool(const SequenceNode* n) {
    const SequenceMapState& map = ed->sequences;
    return n == nullptr || (n >= map.pool && n < map.pool + map.used);
}

void check_tree(std::vector<bool>& leaf_codes) {
    const SequenceMapState& map = ed->sequences;
    if (map.used < 0 || map.used > kSequenceNodes) std::abort();
    for (int i = 0; i < map.used; ++i) {
        const SequenceNode& n = map.pool[i];
        if (!in_pool(n.next) || !in_pool(n.child)) std::abort();
        if (n.child == nullptr) leaf_codes[static_cast<size_t>(n.code) & 0xFFFF] = true;
    }
    bool top[256] = {};
    int steps = 0;
    for (const SequenceNode* n = map.used > 0 ? &map.pool[0] : nullptr; n != nullptr; n = n->next) {
        if (n->child == nullptr) std::abort();  // every sequence has at least 2 bytes
        if (++steps > map.used) std::abort();    // a cycle in the top level
        top[n->byte] = true;
    }
    for (int b = 0; b < 256; ++b)
        if (top[b] != map.first_byte[b]) std::abort();
}

void add(const char* s, int length, KeyCode code) { add_key_sequence(s, length, code); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Editor editor;
    ed = &editor;
    editor.display.discmd = false;  // refusals write messages; there is no screen here
    editor.terminal.term.beep = fuzz_beep;
    editor.terminal.read_byte = fuzz_read_byte;
    editor.terminal.read_byte_timed = fuzz_read_byte_timed;

    add("\x1bOA", 3, 0x0850);
    add("\x1bOB", 3, 0x084E);
    add("\x1b[2~", 4, 0x0843);
    add("\x1b[5~", 4, 0x085A);
    add("\0x", 2, 0x0145);  // a sequence that starts with NUL
    add("\xff\x01", 2, 0x0820);
    if (data[0] & 0x80) {
        // Longer than the key queue, so typing it can fill the queue.
        std::vector<char> chain(280, 'z');
        chain[0] = '\x01';
        add(chain.data(), static_cast<int>(chain.size()), 0x0801);
    }

    size_t pos = 1;
    int from_input = data[0] & 3;
    for (int i = 0; i < from_input && pos < size; ++i) {
        int length = data[pos++] & 7;
        if (static_cast<size_t>(length) > size - pos) length = static_cast<int>(size - pos);
        add(reinterpret_cast<const char*>(data + pos), length, 0x0860 + i);
        pos += static_cast<size_t>(length);
    }

    std::vector<bool> leaf_codes(0x10000);
    check_tree(leaf_codes);

    g_data = data;
    g_size = size;
    g_pos = pos;
    TerminalState& t = editor.terminal;
    int kept_code = -1;  // a code left queued from the round before, or none
    for (int round = 0; g_pos < size; ++round) {
        size_t before = g_pos;
        int kept = kept_code >= 0 ? 1 : 0;
        read_key_sequence();
        if (g_pos == before) std::abort();  // no progress
        if (t.queue_head < 0 || t.queue_head > t.queue_tail || t.queue_tail > kKeyQueueSize) std::abort();
        if (kept && t.queue[t.queue_head] != kept_code) std::abort();  // an earlier key was lost

        std::vector<int> got(t.queue + t.queue_head + kept, t.queue + t.queue_tail);
        auto read_starts = [&](const char* s) {
            size_t n = std::strlen(s);
            return g_pos - before >= n && std::memcmp(data + before, s, n) == 0;
        };
        // A paste is one key whose text is what came between the markers
        // (less its own end marker), at most all that was read.
        if (got.size() == 1 && got[0] == kPasteKey) {
            if (!read_starts("\x1b[200~") || t.paste.size() > g_pos - before) std::abort();
        }
        // A mouse report is one key in the extended form: 0, the flags with
        // the mouse bit, the column, the row and the character; or nothing,
        // for a report the editor has no key for (motion with no button).
        bool whole_report = read_starts("\x1b[<") && (data[g_pos - 1] == 'M' || data[g_pos - 1] == 'm');
        bool mouse = (got.size() == 5 && got[0] == 0 && (got[1] & (Key::mouse >> 8)) != 0) ||
                     (got.empty() && whole_report);
        if (mouse && !whole_report) std::abort();
        bool recognised = (got.size() == 1 && got[0] > 0xFF) || mouse;
        if (recognised && !mouse && got[0] != kPasteKey && !leaf_codes[static_cast<size_t>(got[0]) & 0xFFFF])
            std::abort();
        if (!recognised) {
            // Not recognised: exactly the bytes read are queued, a NUL as
            // 0, 1, 32, a 255 that ended the wait not at all, and whatever
            // did not fit in the queue dropped.
            std::vector<int> expected;
            for (size_t i = before; i < g_pos; ++i) {
                int c = data[i];
                if (c == 255 && i > before) break;
                expected.push_back(c);
                if (c == 0) expected.insert(expected.end(), {1, 32});
            }
            size_t room = static_cast<size_t>(kKeyQueueSize - kept);
            if (expected.size() > room) expected.resize(room);
            if (got != expected) std::abort();
        }

        // Odd rounds leave one code queued, so the reader also runs on a
        // queue that is not empty.
        kept_code = -1;
        while (!key_queue_empty()) kept_code = key_queue_take();
        if (round % 2 == 1 && kept_code >= 0) {
            queue_key(kept_code);
        } else {
            kept_code = -1;
        }
    }
    ed = nullptr;
    g_data = nullptr;
    return 0;
}
