// The kill ring: chunked storage growing at either end, kills gathered across
// commands, yank, yank-pop and the rotation of the ring.
#include "text/kill_ring.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/editor.h"
#include "term/memory.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/kill_ring_commands.h"
#include "text/line.h"

namespace {

// Checks how killed text is stored, gathered and given back, by calling the ring's functions
// directly and by typing keys into a TestEditor. The state under test is the global ed->kill, so a
// test constructs its TestEditor before it touches a slot. Small helpers put kills into chosen
// slots and read them back as plain strings, while the buffer is compared as text with "|" at the
// point. The tables of kill, yank and cycle cases run each row in a fresh editor, so no row
// depends on the one before it.
KillSlot& slot(int i) { return ed->kill.slots[i]; }

// A kill's text in buffer order, line breaks shown as "\n".
std::string kill_text(const KillSlot& s) {
    std::string out;
    // A kill stores a line break as character 13, so "ab", 13, "cd" comes back as "ab\ncd" and can
    // be compared with ordinary literals.
    kill_slot_for_each(s, [&](int c) { out += c == 13 ? '\n' : static_cast<char>(c); });
    return out;
}

std::string current_kill() { return kill_text(slot(ed->kill.current)); }

int chunk_count(const KillSlot& s) {
    // Follows the links from the first chunk, so a slot that has none counts 0.
    int n = 0;
    for (KillChunk* c = s.first; c != nullptr; c = c->next) ++n;
    return n;
}

// Puts a kill into slot i as the kill protocol would, leaving the index
// where it was.
void fill_slot(int i, const std::string& text) {
    // kill_clear_slot and kill_insert take no slot number and work on the current one, so the
    // index is pointed at slot i for the duration and put back at the end.
    int saved = ed->kill.current;
    ed->kill.current = i;
    kill_clear_slot();
    // The cast keeps bytes above 127 positive where char is signed. ASSERT_EQ returns from the
    // function it stands in, which is why this helper has to return void.
    for (char c : text) ASSERT_EQ(kill_insert(0, c == '\n' ? 13 : static_cast<unsigned char>(c)), TRUE);
    ed->kill.current = saved;
}

// Starts a new kill holding the text, as a kill command would.
void push_kill(const std::string& text) {
    // kill_new moves the index to the next slot, and fill_slot then saves and restores that same
    // index, so the new kill stays current.
    kill_new();
    fill_slot(ed->kill.current, text);
}

TEST(KillStorage, ForwardKillFillsChunksInOrder) {
    TestEditor t;
    std::string line;
    for (int i = 0; i < 600; ++i) line += static_cast<char>('a' + i % 26);
    t.set_text("|" + line + "\nnext\n");
    t.type("^K");
    // The slot is looked up after the keys are typed, because a kill command may move the current
    // index.
    const KillSlot& s = slot(ed->kill.current);
    ASSERT_EQ(chunk_count(s), 3);
    EXPECT_EQ(s.front_gap, 0);
    // used counts within the last chunk, not the whole kill: 600 - 2 * 250 = 100.
    EXPECT_EQ(s.used, 100) << "250, 250 and 100 bytes";
    EXPECT_EQ(kill_text(s), line);
    EXPECT_EQ(t.text_with_point(), "|\nnext\n");
}

TEST(KillStorage, BackwardKillGrowsAtTheFront) {
    TestEditor t;
    std::string line;
    for (int i = 0; i < 600; ++i) line += static_cast<char>('a' + i % 26);
    t.set_text(line + "|\n");
    t.type("^U 0 ^K");
    const KillSlot& s = slot(ed->kill.current);
    ASSERT_EQ(chunk_count(s), 3);
    // Text put in front fills a chunk from its end towards its start. The last 100 of the 600
    // characters sit at the end of the first chunk and leave a gap of 250 - 100 = 150, while the
    // last chunk is full.
    EXPECT_EQ(s.front_gap, 150) << "the first chunk holds the last 100 characters put in front";
    EXPECT_EQ(s.used, kKillChunkText);
    EXPECT_EQ(kill_text(s), line);
    EXPECT_EQ(t.text_with_point(), "|\n");
}

// Characters put in front and at the end of one kill read in buffer order,
// across chunk boundaries at either end.
TEST(KillStorage, BothEndsOfOneKill) {
    const struct {
        int front;  // characters put in front
        int back;   // characters put at the end
    } cases[] = {{1, 1}, {3, 0}, {0, 3}, {250, 1}, {251, 250}, {1, 251}, {500, 500}};
    // The counts sit on both sides of the chunk size: 250 fills a chunk exactly and 251 needs one
    // more. The zeros leave one end untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.front) + " in front, " + std::to_string(c.back) + " at the end");
        TestEditor t;
        kill_new();
        std::string front, back;
        // Alternate the two ends, so each grows while the other has chunks.
        for (int i = 0; i < std::max(c.front, c.back); ++i) {
            if (i < c.back) {
                char ch = static_cast<char>('a' + i % 26);
                back += ch;
                // The first argument picks the end: 0 adds after the text, 1 puts in front of it.
                ASSERT_EQ(kill_insert(0, ch), TRUE);
            }
            if (i < c.front) {
                char ch = static_cast<char>('A' + i % 26);
                // The expected text grows at its front too, so the letters A, B, C put in front
                // one after another read "CBA" before whatever was added at the end.
                front.insert(front.begin(), ch);
                ASSERT_EQ(kill_insert(1, ch), TRUE);
            }
        }
        EXPECT_EQ(current_kill(), front + back);
    }
}

TEST(KillStorage, OutOfMemory) {
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction == 0 ? "at the end" : "in front");
        TestEditor t;
        kill_new();
        // Fills one chunk exactly before the failure is armed, so the next character in either
        // direction is the first that has to allocate.
        for (int i = 0; i < kKillChunkText; ++i) ASSERT_EQ(kill_insert(direction, 'x'), TRUE);
        fail_allocation_after(1, true);
        EXPECT_EQ(kill_insert(direction, 'y'), FALSE) << "a full chunk needs a new one";
        fail_allocation_after(0);
        EXPECT_EQ(t.last_message(), "%Out of memory");
        // The refused character must leave no trace: the kill still reads as 250 x's and no second
        // chunk is linked in.
        EXPECT_EQ(current_kill(), std::string(kKillChunkText, 'x'));
        EXPECT_EQ(chunk_count(slot(ed->kill.current)), 1);
    }
}

// A kill that cannot be stored leaves the text it would have removed.
TEST(KillStorage, KillCommandOutOfMemoryKeepsTheText) {
    TestEditor t;
    t.set_text("ab|cd\nef\n");
    // Armed after set_text, so that laying out the buffer still gets its memory and the kill is
    // what fails.
    fail_allocation_after(1, true);
    t.type("^K");
    fail_allocation_after(0);
    EXPECT_EQ(t.last_message(), "%Out of memory");
    EXPECT_EQ(t.text_with_point(), "ab|cd\nef\n");
}

TEST(KillStorage, SeventeenthKillReusesTheFirstSlot) {
    TestEditor t;
    push_kill("first");
    int first = ed->kill.current;
    // With "first" this makes 1 + 15 = 16 kills, one for each slot.
    for (int i = 0; i < 15; ++i) push_kill("k" + std::to_string(i));
    EXPECT_EQ(kill_text(slot(first)), "first") << "sixteen kills all fit";
    kill_new();
    EXPECT_EQ(ed->kill.current, first);
    EXPECT_TRUE(kill_slot_empty(slot(first)));
    // An emptied slot has used at the full chunk size, the same value as a slot whose last chunk
    // is full. In both cases the next character added at the end needs a new chunk.
    EXPECT_EQ(slot(first).used, kKillChunkText);
    EXPECT_EQ(slot(first).front_gap, 0);
    // Fifteen slots on from first is the slot just before it on the ring. The newest kill must
    // survive there when the oldest is dropped.
    EXPECT_EQ(kill_text(slot((first + 15) % kKillSlots)), "k14");
}

TEST(KillStorage, DeleteKillRingEmptiesEverySlot) {
    TestEditor t;
    // Twenty kills go round the sixteen slots and reuse four, so no slot is empty before the
    // clearing.
    for (int i = 0; i < 20; ++i) push_kill("k" + std::to_string(i));
    int index = ed->kill.current;
    t.type("M-^Y");
    EXPECT_EQ(t.last_message(), "[Kill ring cleared]");
    EXPECT_EQ(ed->kill.current, index);
    for (int i = 0; i < kKillSlots; ++i) EXPECT_TRUE(kill_slot_empty(slot(i))) << "slot " << i;
}

// One row of the kill table: start and expect mark the point with "|", and keys are typed in
// between. An empty previous_kill is a real check that the slot before is empty, which fails if
// kills that should gather were split over two slots; nullptr skips the check.
struct KillCase {
    const char* name;
    const char* start;
    const char* keys;
    const char* expect;
    const char* kill;           // the current kill afterwards
    const char* previous_kill;  // the kill before it, or nullptr when it does not matter
};

// Lets a failing test print the case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const KillCase& c) { return os << c.name; }

class KillGathering : public testing::TestWithParam<KillCase> {};

TEST_P(KillGathering, Run) {
    const KillCase& c = GetParam();
    TestEditor t;
    t.set_text(c.start);
    t.type(c.keys);
    EXPECT_EQ(t.text_with_point(), c.expect);
    EXPECT_EQ(current_kill(), c.kill);
    if (c.previous_kill != nullptr) {
        // Adding kKillSlots before subtracting keeps the index from going negative: from slot 0 it
        // gives 15 % 16 = 15.
        EXPECT_EQ(kill_text(slot((ed->kill.current + kKillSlots - 1) % kKillSlots)), c.previous_kill);
    }
}

// In the first row the three ^K take "ab", the line break and "cd" into one kill. In the second,
// ^F comes between, so "ab" and "cd" land in separate slots. The lambda makes the case name part
// of the test name, so names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kills, KillGathering,
    testing::Values(
        KillCase{"three_kills_in_a_row_make_one", "|ab\ncd\nef\n", "^K ^K ^K", "|\nef\n", "ab\ncd", ""},
        KillCase{"motion_between_starts_a_new_kill", "|ab\ncd\n", "^K ^F ^K", "\n|\n", "cd", "ab"},
        KillCase{"backward_kill_keeps_buffer_order", "abc|\n", "^U 0 ^K", "|\n", "abc", nullptr},
        KillCase{"backward_after_forward_goes_in_front", "abc|def\n", "^K ^U 0 ^K", "|\n", "abcdef", ""},
        KillCase{"backward_over_lines_goes_in_front", "ab\ncd|ef\n", "^K ^U - 1 ^K", "|\n", "ab\ncdef", ""},
        // The break after the last line is not text: a kill there takes nothing.
        KillCase{"end_of_last_line_kills_nothing", "ab|\n", "^K", "ab|\n", "", nullptr},
        KillCase{"backward_from_end_of_buffer_kills_no_break", "x\nab\n|", "^U - 1 ^K", "x\n|\n", "ab", nullptr},
        KillCase{"kill_to_end_of_buffer", "a|b\ncd\n", "^U 2 ^K", "a|\n", "b\ncd", nullptr},
        KillCase{"empty_last_line_goes_with_its_break", "ab\n|\n", "^K", "ab\n|", "\n", nullptr}),
    [](const testing::TestParamInfo<KillCase>& i) { return std::string(i.param.name); });

// One row of the yank table. yankflag is copied into the editor before the keys run; when true,
// the point is expected in front of the yanked text rather than after it.
struct YankCase {
    const char* name;
    const char* start;
    const char* keys;
    const char* expect;
    bool yankflag;
};

std::ostream& operator<<(std::ostream& os, const YankCase& c) { return os << c.name; }

class Yank : public testing::TestWithParam<YankCase> {};

// The ring holds, oldest first, "one", "t\nwo" and "three"; "three" is current.
TEST_P(Yank, Run) {
    const YankCase& c = GetParam();
    TestEditor t;
    push_kill("one");
    push_kill("t\nwo");
    push_kill("three");
    ed->kill.yankflag = c.yankflag;
    t.set_text(c.start);
    t.type(c.keys);
    EXPECT_EQ(t.text_with_point(), c.expect);
}

// A pop removes one copy and puts the next older kill there. After three copies of "three" it
// leaves two and adds "t\nwo". With yankflag set the copy removed is the one right after the
// point. Motion breaks the chain: after ^B the point is inside "three", so M-Y inserts a second
// "three" and deletes nothing.
INSTANTIATE_TEST_SUITE_P(
    Kills, Yank,
    testing::Values(
        YankCase{"yank_inserts_the_current_kill", "x|y\n", "^Y", "xthree|y\n", false},
        YankCase{"yank_with_a_line_break", "x|y\n", "^U 1 ^XY ^Y", "xt\nwo|y\n", false},
        YankCase{"yank_at_end_of_buffer", "x\n|", "^Y", "x\nthree|\n", false},
        YankCase{"yank_three_times", "x|y\n", "^U 3 ^Y", "xthreethreethree|y\n", false},
        YankCase{"yank_pop_replaces_only_the_last_copy", "x|y\n", "^U 3 ^Y M-Y", "xthreethreet\nwo|y\n", false},
        YankCase{"yank_pops_walk_to_older_kills", "x|y\n", "^Y M-Y M-Y", "xone|y\n", false},
        YankCase{"yank_pops_wrap_to_the_newest", "x|y\n", "^Y M-Y M-Y M-Y", "xthree|y\n", false},
        YankCase{"yank_pop_after_a_line_break_kill", "x|y\n", "^U 1 ^XY ^Y M-Y", "xone|y\n", false},
        YankCase{"yank_pop_alone_is_a_yank", "x|y\n", "M-Y", "xthree|y\n", false},
        YankCase{"yank_pop_after_motion_does_not_delete", "ab|\n", "^Y ^B M-Y", "abthre" "three|e\n", false},
        YankCase{"zero_count_yank_leaves_nothing_to_pop", "x|y\n", "^Y ^U 0 ^Y M-Y", "xthreet\nwo|y\n", false},
        YankCase{"negative_count_yanks_nothing", "x|y\n", "^U - ^Y", "x|y\n", false},
        YankCase{"yankflag_leaves_point_in_front", "x|y\n", "^Y", "x|threey\n", true},
        YankCase{"yankflag_over_lines", "ab\nx|y\n", "^U 1 ^XY ^Y", "ab\nx|t\nwoy\n", true},
        YankCase{"yankflag_at_start_of_buffer", "|y\n", "^U 1 ^XY ^Y", "|t\nwoy\n", true},
        YankCase{"yankflag_at_end_of_buffer", "x\n|", "^Y", "x\n|three\n", true},
        YankCase{"yankflag_pop_removes_text_after_point", "x|y\n", "^Y M-Y", "x|t\nwoy\n", true},
        YankCase{"yankflag_count_three_then_pop", "x|y\n", "^U 3 ^Y M-Y", "x|t\nwothreethreey\n", true}),
    [](const testing::TestParamInfo<YankCase>& i) { return std::string(i.param.name); });

TEST(Yank, LengthCountsOneCopy) {
    TestEditor t;
    push_kill("a\nbc");
    t.set_text("|\n");
    EXPECT_EQ(yank(true, 3), TRUE);
    // "a\nbc" counts as 4, with the line break as one character, even though three copies went in.
    // A pop replaces one copy, so 12 would make it remove too much.
    EXPECT_EQ(ed->kill.yank_length, 4);
    EXPECT_EQ(yank(true, 0), TRUE);
    EXPECT_EQ(ed->kill.yank_length, 0);
}

TEST(Yank, EmptySlotAndViewMode) {
    TestEditor t;
    t.set_text("x|y\n");
    kill_new();
    // A leftover length that the yank of an empty slot must reset, or a later pop would remove 7
    // characters that this yank never inserted.
    ed->kill.yank_length = 7;
    EXPECT_EQ(yank(false, 1), TRUE);
    EXPECT_EQ(ed->kill.yank_length, 0);
    EXPECT_EQ(t.text_with_point(), "x|y\n");

    push_kill("k");
    curbp()->modes |= Mode::view;
    EXPECT_EQ(yank(false, 1), FALSE);
    EXPECT_EQ(t.last_message(), "[Key illegal in VIEW mode]");
    EXPECT_EQ(t.text_with_point(), "x|y\n");
}

// Only characters that went in count, so a yank-pop never removes text the
// yank did not insert.
TEST(Yank, LengthCountsOnlyWhatWentIn) {
    TestEditor t;
    push_kill("old");
    push_kill("abc");
    // Leaves room for two characters, so of "abc" the "a" and "b" go in and the "c" is refused,
    // yet the yank still returns TRUE.
    std::string near_full(kMaxLineLength - 2, 'q');
    t.set_text("|" + near_full + "\n");
    EXPECT_EQ(yank(false, 1), TRUE);
    EXPECT_EQ(ed->kill.yank_length, 2) << "the third character passes the line limit";
    // Calling yank_pop directly bypasses the typed keys, so the test itself marks the previous
    // command as a yank. Without the mark the pop would act as a plain yank.
    ed->core.last_command_flags = CommandFlag::yank;
    EXPECT_EQ(yank_pop(false, 1), TRUE);
    // The pop removes "ab" and inserts "old", whose "d" is refused at the same limit. A recorded
    // length of 3 would have cost the line one of its q's.
    EXPECT_EQ(t.text(), std::string("ol") + near_full + "\n");
}

// f tells whether a count was given and n is that count. start may name an empty slot.
struct CycleCase {
    const char* name;
    std::vector<int> filled;  // slots holding kills
    int start;
    bool f;
    int n;
    int expect;
};

std::ostream& operator<<(std::ostream& os, const CycleCase& c) { return os << c.name; }

class CycleRing : public testing::TestWithParam<CycleCase> {};

TEST_P(CycleRing, Run) {
    const CycleCase& c = GetParam();
    TestEditor t;
    for (int i : c.filled) fill_slot(i, "slot" + std::to_string(i));
    // Set after the filling and directly, so the walk can begin on a slot that holds no kill.
    ed->kill.current = c.start;
    EXPECT_EQ(cycle_ring(c.f, c.n), TRUE);
    EXPECT_EQ(ed->kill.current, c.expect);
}

// A positive count goes to lower slots and wraps, passing over empty ones: with 2, 5 and 9 filled,
// two steps from 5 go to 2 and then 9. INT_MIN has its own row because it cannot be negated in an
// int. From empty slot 7 the first step lands on 5, and the remaining 2147483646 steps are whole
// turns of three.
INSTANTIATE_TEST_SUITE_P(
    Kills, CycleRing,
    testing::Values(
        CycleCase{"one_step_skips_empty_slots", {2, 5}, 5, true, 1, 2},
        CycleCase{"next_step_wraps_back", {2, 5}, 2, true, 1, 5},
        CycleCase{"no_argument_stays", {2, 5}, 5, false, 1, 5},
        CycleCase{"zero_count_stays", {2, 5}, 5, true, 0, 5},
        CycleCase{"two_steps_older", {2, 5, 9}, 5, true, 2, 9},
        CycleCase{"negative_goes_newer", {2, 5, 9}, 5, true, -1, 9},
        CycleCase{"negative_two_steps", {2, 5, 9}, 5, true, -2, 2},
        CycleCase{"full_turn_comes_back", {2, 5, 9}, 5, true, 3, 5},
        CycleCase{"huge_count", {2, 5, 9}, 5, true, INT_MAX, 2},      // INT_MAX % 3 = 1
        CycleCase{"huge_negative_count", {2, 5, 9}, 5, true, -INT_MAX, 9},
        CycleCase{"most_negative_count", {2, 5, 9}, 5, true, INT_MIN, 2},  // 2^31 % 3 = 2 newer
        CycleCase{"from_empty_slot_first_step_lands", {2, 5, 9}, 7, true, 1, 5},
        CycleCase{"from_empty_slot_negative", {2, 5, 9}, 7, true, -1, 9},
        CycleCase{"from_empty_slot_huge", {2, 5, 9}, 7, true, INT_MAX, 5},  // one step lands, whole turns after
        CycleCase{"only_slot_stays", {4}, 4, true, 5, 4},
        CycleCase{"empty_ring_stays", {}, 3, true, 1, 3}),
    [](const testing::TestParamInfo<CycleCase>& i) { return std::string(i.param.name); });

// The key binding reaches cycle-ring, which moves only when given a count,
// and the yank that follows takes the kill it moved to.
TEST(CycleRingCommand, ThroughTheKeys) {
    TestEditor t;
    fill_slot(2, "two");
    fill_slot(5, "five");
    ed->kill.current = 5;
    t.set_text("|\n");
    // No count is given, so the ring stays at slot 5. Later, a count of 1 moves to slot 2 and -1
    // comes back to 5, and the yanks pile up in the same line.
    t.type("^XY ^Y");
    EXPECT_EQ(t.text_with_point(), "five|\n");
    t.type("^U 1 ^XY ^Y");
    EXPECT_EQ(t.text_with_point(), "fivetwo|\n");
    t.type("^U - 1 ^XY ^Y");
    EXPECT_EQ(t.text_with_point(), "fivetwofive|\n");
}

}  // namespace
