// The input sequence map: how sequences are stored, which ones are refused,
// and what the reader queues for the bytes a terminal sends.
#include "term/key_sequence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "input/key_input.h"
#include "term/key_queue.h"
#include "test_editor.h"

namespace {

// The bytes the terminal will send. The reader's input functions take no
// context, so they read from here.
std::deque<int> g_input;
int g_blocking_reads = 0;

int test_read_byte() {
    ++g_blocking_reads;
    if (g_input.empty()) {
        ADD_FAILURE() << "blocking read with no input left";
        return 'q';
    }
    int c = g_input.front();
    g_input.pop_front();
    return c;
}

int test_read_byte_timed() {
    if (g_input.empty()) return 255;  // the half second passed
    int c = g_input.front();
    g_input.pop_front();
    return c;
}

// get_key as a terminal driver does it: fill the empty queue from the
// sequence reader, then take the first code.
int test_get_key() {
    while (key_queue_empty()) read_key_sequence();
    return key_queue_take();
}

const std::string kEsc = "\x1b";

// The tree as text: each node's byte in hex, a leaf's code after "=", the
// level below in parentheses, siblings separated by spaces.
std::string dump(const SequenceNode* level) {
    std::string out;
    for (const SequenceNode* n = level; n != nullptr; n = n->next) {
        char buf[16];
        if (!out.empty()) out += ' ';
        std::snprintf(buf, sizeof buf, "%02X", n->byte);
        out += buf;
        if (n->child == nullptr) {
            std::snprintf(buf, sizeof buf, "=%04X", static_cast<unsigned>(n->code));
            out += buf;
        } else {
            out += "(" + dump(n->child) + ")";
        }
    }
    return out;
}

class KeySequence : public ::testing::Test {
protected:
    void SetUp() override {
        g_input.clear();
        g_blocking_reads = 0;
        ed->terminal.read_byte = test_read_byte;
        ed->terminal.read_byte_timed = test_read_byte_timed;
    }

    static int add(const std::string& s, KeyCode code) {
        return add_key_sequence(s.data(), static_cast<int>(s.size()), code);
    }
    static bool flagged(char first) { return ed->sequences.first_byte[static_cast<uint8_t>(first)]; }
    static std::string tree() { return ed->sequences.used == 0 ? "" : dump(&ed->sequences.pool[0]); }
    static std::vector<int> queued() {
        const TerminalState& t = ed->terminal;
        return std::vector<int>(t.queue + t.queue_head, t.queue + t.queue_tail);
    }

    TestEditor t{false};
};

// ---- adding sequences ----

TEST_F(KeySequence, SharedPrefixesShareNodes) {
    ASSERT_EQ(add(kEsc + "OA", 0x0850), TRUE);
    ASSERT_EQ(add(kEsc + "OB", 0x084E), TRUE);
    EXPECT_EQ(ed->sequences.used, 4);
    const SequenceNode& esc = ed->sequences.pool[0];
    EXPECT_EQ(esc.byte, 0x1B);
    EXPECT_EQ(esc.next, nullptr);
    ASSERT_NE(esc.child, nullptr);
    EXPECT_EQ(esc.child->byte, 'O');
    EXPECT_EQ(tree(), "1B(4F(41=0850 42=084E))");

    // A new first byte goes on the top level, after the existing node, and
    // is flagged; a new second byte goes among ESC's children.
    ASSERT_EQ(add("\x9b" "A", 0x0842), TRUE);
    ASSERT_EQ(add(kEsc + "[2~", 0x0843), TRUE);
    EXPECT_EQ(tree(), "1B(4F(41=0850 42=084E) 5B(32(7E=0843))) 9B(41=0842)");
    EXPECT_EQ(ed->sequences.used, 9);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(ed->sequences.first_byte[b], b == 0x1B || b == 0x9B) << b;
    EXPECT_EQ(t.last_message(), "");
}

TEST_F(KeySequence, RefusedOrUnchangedAdditions) {
    struct Case {
        const char* name;
        std::string bytes;
        int expected;
        const char* message;
    };
    const Case cases[] = {
        {"already mapped: the old code stays", kEsc + "OA", TRUE, ""},
        {"prefix of a longer sequence", kEsc + "O", TRUE, ""},
        {"continues past a complete sequence", kEsc + "OAX", FALSE, "%Key sequence conflicts with an existing one"},
        {"continues past it by more", kEsc + "OBXY", FALSE, "%Key sequence conflicts with an existing one"},
        {"one byte", kEsc, FALSE, ""},
        {"no bytes", "", FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor fresh(false);
        SetUp();
        ASSERT_EQ(add(kEsc + "OA", 0x0850), TRUE);
        ASSERT_EQ(add(kEsc + "OB", 0x084E), TRUE);
        const std::string before = tree();

        EXPECT_EQ(add(c.bytes, 0x0101), c.expected);
        EXPECT_EQ(fresh.last_message(), c.message);
        EXPECT_EQ(tree(), before);
        EXPECT_EQ(ed->sequences.used, 4);
    }
    EXPECT_EQ(add_key_sequence(nullptr, 3, 0x0101), FALSE);
}

TEST_F(KeySequence, PoolLimit) {
    // One long chain leaves exactly two free nodes.
    const std::string chain(kSequenceNodes - 2, 'a');
    ASSERT_EQ(add(chain, 0x0801), TRUE);
    ASSERT_EQ(ed->sequences.used, kSequenceNodes - 2);
    const std::string before = tree();

    EXPECT_EQ(add("xyz", 0x0802), FALSE);
    EXPECT_EQ(t.last_message(), "No more room for key entries.");
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(ed->sequences.used, kSequenceNodes - 2);
    EXPECT_FALSE(flagged('x'));

    // Matched bytes need no nodes: three bytes of which two are new fit.
    EXPECT_EQ(add("aXY", 0x0803), TRUE);
    EXPECT_EQ(ed->sequences.used, kSequenceNodes);
    EXPECT_EQ(add("zz", 0x0804), FALSE);
    // A sequence already in the map is still accepted with the pool full.
    EXPECT_EQ(add("aXY", 0x0805), TRUE);
}

TEST_F(KeySequence, TooLongForAnEmptyPool) {
    EXPECT_EQ(add(std::string(kSequenceNodes + 1, 'a'), 0x0801), FALSE);
    EXPECT_EQ(t.last_message(), "No more room for key entries.");
    EXPECT_EQ(ed->sequences.used, 0);
    EXPECT_FALSE(flagged('a'));
}

// ---- reading ----

TEST_F(KeySequence, ReaderQueues) {
    struct Case {
        const char* name;
        std::vector<int> typed;
        std::vector<int> queued;
        std::vector<int> left;  // bytes the reader must not have taken
    };
    const Case cases[] = {
        {"ESC alone, then the wait runs out", {0x1B}, {0x1B}, {}},
        {"ESC and a byte that continues nothing", {0x1B, 'x', 'y'}, {0x1B, 'x'}, {'y'}},
        {"a mapped sequence becomes its code", {0x1B, 'O', 'A', 'k'}, {0x0850}, {'k'}},
        {"the other branch of a shared prefix", {0x1B, 'O', 'B'}, {0x084E}, {}},
        {"a longer sequence", {0x1B, '[', '2', '~'}, {0x0843}, {}},
        {"a prefix, then the wait runs out", {0x1B, 'O'}, {0x1B, 'O'}, {}},
        {"a wrong byte deep in a sequence", {0x1B, '[', '2', 'x', '~'}, {0x1B, '[', '2', 'x'}, {'~'}},
        {"a real 255 ends the wait", {0x1B, 255, 'O', 'A'}, {0x1B}, {'O', 'A'}},
        {"a byte that starts nothing reads no further", {'O', 0x1B}, {'O'}, {0x1B}},
        {"a NUL is control-space", {0, 'a'}, {0, 1, 32}, {'a'}},
        {"a NUL cut into a sequence too", {0x1B, 0, 'O'}, {0x1B, 0, 1, 32}, {'O'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor fresh(false);
        SetUp();
        ASSERT_EQ(add(kEsc + "OA", 0x0850), TRUE);
        ASSERT_EQ(add(kEsc + "OB", 0x084E), TRUE);
        ASSERT_EQ(add(kEsc + "[2~", 0x0843), TRUE);
        g_input.assign(c.typed.begin(), c.typed.end());

        read_key_sequence();
        EXPECT_EQ(queued(), c.queued);
        EXPECT_EQ(std::vector<int>(g_input.begin(), g_input.end()), c.left);
        EXPECT_EQ(g_blocking_reads, 1);
    }
}

TEST_F(KeySequence, RecognisedSequenceKeepsWhatWasQueuedBefore) {
    ASSERT_EQ(add(kEsc + "OA", 0x0850), TRUE);
    queue_key('z');
    g_input = {0x1B, 'O', 'A'};
    read_key_sequence();
    EXPECT_EQ(queued(), (std::vector<int>{'z', 0x0850}));
}

TEST_F(KeySequence, KeyReaderSeesControlSpaceAndFunctionKeys) {
    ASSERT_EQ(add(kEsc + "OA", 0x0850), TRUE);
    term().get_key = test_get_key;
    g_input = {0, 0x1B, 'O', 'A', 'a', 0x1B, 'x'};
    EXPECT_EQ(read_key(), 0x0120);  // shown ^@
    EXPECT_EQ(read_key(), 0x0850);
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), 0x015B);  // the ESC that started nothing: ^[
    EXPECT_EQ(read_key(), 'x');
    EXPECT_TRUE(g_input.empty());
}

// ---- the terminal's own key strings ----

std::map<std::string, std::string> g_capabilities;
std::vector<std::string> g_asked;

const char* lookup_capability(const char* name) {
    g_asked.push_back(name);
    auto it = g_capabilities.find(name);
    return it == g_capabilities.end() ? nullptr : it->second.c_str();
}

TEST_F(KeySequence, TerminalKeysInTableOrderWithTheirCodes) {
    struct Entry {
        const char* capability;
        KeyCode code;
    };
    const Entry table[] = {
        {"bt", 0x2169}, {"k1", 0x0831}, {"k2", 0x0832}, {"k3", 0x0833}, {"k4", 0x0834}, {"k5", 0x0835},
        {"k6", 0x0836}, {"k7", 0x0837}, {"k8", 0x0838}, {"k9", 0x0839}, {"k0", 0x0830}, {"k;", 0x0830},
        {"F1", 0x2831}, {"F2", 0x2832}, {"F3", 0x2833}, {"F4", 0x2834}, {"F5", 0x2835}, {"F6", 0x2836},
        {"F7", 0x2837}, {"F8", 0x2838}, {"F9", 0x2839}, {"FA", 0x2830}, {"kA", 0x014F}, {"kb", 0x0148},
        {"kC", 0x014C}, {"kD", 0x0844}, {"kd", 0x084E}, {"kE", 0x014B}, {"kF", 0x0156}, {"kH", 0x083E},
        {"@7", 0x083E}, {"kh", 0x083C}, {"kI", 0x0843}, {"kL", 0x014B}, {"kl", 0x0842}, {"kN", 0x0856},
        {"kP", 0x085A}, {"kR", 0x015A}, {"kr", 0x0846}, {"ku", 0x0850}, {"K1", 0x083C}, {"K2", 0x0856},
        {"K3", 0x0020}, {"K4", 0x083E}, {"K5", 0x0156}, {"kw", 0x0145},
    };
    // Every capability gets its own string ESC + one byte, so each code can
    // be read back by typing that string.
    g_asked.clear();
    g_capabilities.clear();
    int i = 0;
    for (const Entry& e : table) g_capabilities[e.capability] = kEsc + static_cast<char>('!' + i++);
    load_terminal_keys(lookup_capability);

    std::vector<std::string> expected_order;
    for (const Entry& e : table) expected_order.push_back(e.capability);
    EXPECT_EQ(g_asked, expected_order);

    i = 0;
    for (const Entry& e : table) {
        SCOPED_TRACE(e.capability);
        g_input = {0x1B, '!' + i++};
        read_key_sequence();
        EXPECT_EQ(queued(), std::vector<int>{e.code});
        while (!key_queue_empty()) key_queue_take();
    }
}

TEST_F(KeySequence, TerminalKeysSharingBytesAndLoadedAgain) {
    g_capabilities = {
        {"ku", "\x1bOA"},
        {"kd", "\x1bOB"},
        {"k1", "\x1bOP"},
        {"bt", "\x1b[Z"},
        {"kb", "\x7f"},      // one byte: skipped
        {"kF", "\x1b[6~"},   // kF comes before kN in the table, so it wins
        {"kN", "\x1b[6~"},
        {"kP", "\x1b[5~"},
        {"kR", "\x1b[5"},    // asked after kP: a prefix of it, so nothing is added
        {"kw", ""},
    };
    load_terminal_keys(lookup_capability);
    EXPECT_EQ(tree(), "1B(5B(5A=2169 36(7E=0156) 35(7E=085A)) 4F(50=0831 42=084E 41=0850))");
    EXPECT_EQ(t.last_message(), "");

    // After a job-control stop the same strings come again: nothing changes.
    const std::string before = tree();
    const int used = ed->sequences.used;
    load_terminal_keys(lookup_capability);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(ed->sequences.used, used);
    EXPECT_EQ(t.last_message(), "");
}

TEST_F(KeySequence, TerminalKeyConflictsAreSkippedSilently) {
    g_capabilities = {
        {"kd", "\x1bOB"},
        {"kl", "\x1bOBx"},  // continues kd's complete sequence
        {"kr", "\x1bOC"},
    };
    load_terminal_keys(lookup_capability);
    EXPECT_EQ(tree(), "1B(4F(42=084E 43=0846))");
    EXPECT_EQ(t.last_message(), "");
    load_terminal_keys(lookup_capability);
    EXPECT_EQ(tree(), "1B(4F(42=084E 43=0846))");
    EXPECT_EQ(t.last_message(), "");
}

}  // namespace
