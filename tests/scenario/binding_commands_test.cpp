// bind-to-key, macro-to-key, unbind-key and describe-key, with the special
// keys that follow their commands and the full binding table.
#include <string>

#include "core/bindings.h"
#include "core/command_loop.h"
#include "core/command_table.h"
#include "scenario.h"
#include "text/buffer.h"

namespace {

// The control codes here are 0x0100 plus the upper-case character: ^A is 0x0100 + 0x41 = 0x0141,
// and DEL is written the same way with '?' (0x3F), giving 0x013F.
constexpr KeyCode kCtrlA = 0x0141;
constexpr KeyCode kCtrlG = 0x0147;
constexpr KeyCode kCtrlQ = 0x0151;
constexpr KeyCode kCtrlT = 0x0154;
constexpr KeyCode kCtrlU = 0x0155;
constexpr KeyCode kCtrlX = 0x0158;
constexpr KeyCode kCtrlBackslash = 0x015C;
constexpr KeyCode kCtrlCaret = 0x015E;
constexpr KeyCode kDel = 0x013F;
constexpr KeyCode kF9 = 0x0839;

// Counts entries up to the first one of kind none, so the result is also the index of that end
// marker. It needs a marker to be present, and a gap in the middle would hide every entry after
// it.
int binding_count() {
    int n = 0;
    while (ed->bindings.table[n].kind != BindKind::none) ++n;
    return n;
}

// Turns the entry pointer into a table index by pointer subtraction, or gives -1 when the key has
// no binding.
int slot_of(KeyCode code) {
    const KeyBinding* kb = find_binding(code);
    return kb != nullptr ? static_cast<int>(kb - ed->bindings.table) : -1;
}

struct DescribeCase {
    const char* name;
    const char* keys;
    const char* message;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const DescribeCase& c) { return os << c.name; }

class DescribeKey : public testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeKey, EchoesTheKeyAndItsBinding) {
    TestEditor t;
    // Every case shares the describe-key prefix; `keys` holds just the key being asked about.
    t.type(std::string("^X? ") + GetParam().keys);
    EXPECT_EQ(t.last_message(), GetParam().message);
    EXPECT_FALSE(t.terminal().ran_dry());
}

INSTANTIATE_TEST_SUITE_P(
    BindingCommands, DescribeKey,
    testing::Values(DescribeCase{"ctlx_key", "^X^C", ": describe-key ^X^C exit-vodix"},
                    DescribeCase{"unbound", "FN9", ": describe-key FN9 Not Bound"},
                    DescribeCase{"meta_letter_is_upper_cased", "M-x", ": describe-key M-X execute-named-command"},
                    DescribeCase{"control_key", "^A", ": describe-key ^A beginning-of-line"},
                    DescribeCase{"synonym_shows_its_first_name", "M-^E", ": describe-key M-^E execute-procedure"}),
    [](const testing::TestParamInfo<DescribeCase>& i) { return std::string(i.param.name); });

TEST(BindToKey, EchoesTheCommandAndTheKey) {
    TestEditor t;
    t.type("M-K nop RET ^T");
    EXPECT_EQ(t.last_message(), ": bind-to-key nop ^T");
    EXPECT_EQ(find_binding(kCtrlT)->command, nop);
}

// ^T already has a default binding here. Were it unbound, the slot would start at -1 and the count
// would grow by one, failing both checks.
TEST(BindToKey, BoundKeyIsReplacedInPlace) {
    TestEditor t;
    t.set_text("|ab\n");
    int slot = slot_of(kCtrlT);
    int count = binding_count();
    t.type("M-K forward-character RET ^T");
    EXPECT_EQ(slot_of(kCtrlT), slot);
    EXPECT_EQ(binding_count(), count);
    // Typing the key shows that dispatch uses the changed entry too: the point steps from before a
    // to between a and b.
    t.type("^T");
    EXPECT_EQ(t.text_with_point(), "a|b\n");
}

TEST(BindToKey, NewKeyGoesAtTheEnd) {
    TestEditor t;
    int count = binding_count();
    t.type("M-K forward-character RET FN9");
    // The count taken beforehand is the index of the old end marker. The new entry takes that
    // slot, and the marker has to be written again one slot further on.
    EXPECT_EQ(slot_of(kF9), count);
    EXPECT_EQ(binding_count(), count + 1);
    EXPECT_EQ(ed->bindings.table[count + 1].kind, BindKind::none);
}

TEST(BindToKey, UnknownCommandReadsNoKey) {
    TestEditor t;
    int count = binding_count();
    t.type("M-K nosuch RET x");
    EXPECT_EQ(t.last_message(), "[No such function]");
    EXPECT_EQ(binding_count(), count);
    EXPECT_EQ(t.text(), "x\n");  // the x was typed, not bound
}

// The argument key is held both in the table and in repeat_key, and the two must move together.
// With no digits typed the argument is 4, so ^T x gives xxxx, while the old ^U is reported as
// unbound and changes nothing.
TEST(BindToKey, UniversalArgumentMovesTheArgumentKey) {
    TestEditor t;
    t.type("M-K universal-argument RET ^T");
    EXPECT_EQ(ed->core.repeat_key, kCtrlT);
    EXPECT_EQ(find_binding(kCtrlU), nullptr);
    t.type("^T x");
    EXPECT_EQ(t.text(), "xxxx\n");
    t.type("^U");
    EXPECT_EQ(t.last_message(), "[Key not bound]");
    EXPECT_EQ(t.text(), "xxxx\n");
}

TEST(BindToKey, AbortCommandMovesTheAbortKey) {
    TestEditor t;
    t.type("M-K abort-command RET ^T");
    EXPECT_EQ(ed->input.abort_key, kCtrlT);
    EXPECT_EQ(find_binding(kCtrlG), nullptr);
    // The new key is pressed in the middle of a buffer-name prompt, after "ab", which shows that
    // prompts obey abort_key and not a fixed ^G. The current buffer must stay main.
    t.type("^X b ab ^T");
    EXPECT_EQ(t.last_message(), "[Aborted]");
    EXPECT_STREQ(curbp()->name, "main");
}

TEST(BindToKey, QuoteCharacterMovesTheQuoteKey) {
    TestEditor t;
    t.type("M-K quote-character RET ^T");
    EXPECT_EQ(ed->input.quote_key, kCtrlT);
    // Both of its default keys are gone.
    EXPECT_EQ(find_binding(kCtrlQ), nullptr);
    EXPECT_EQ(find_binding(kCtrlCaret), nullptr);
    // ^G is still the abort key in this test, so it can enter the name only if ^T quotes it. The
    // resulting name is the letter a followed by the byte 0x07.
    t.type("M-^N a ^T ^G RET");
    EXPECT_STREQ(curbp()->name, "a\x07");
}

TEST(BindToKey, MetaPrefixIsReadRawAndBecomesTheSearchTerminator) {
    TestEditor t;
    t.type("M-K meta-prefix RET ^\\");
    EXPECT_EQ(find_binding(kCtrlBackslash)->command, meta_prefix);
    // Binding meta-prefix also changes both search terminators, so a change to this command has to
    // keep three places in step.
    EXPECT_EQ(ed->search.sterm, kCtrlBackslash);
    EXPECT_EQ(ed->search.isterm, kCtrlBackslash);
    // Read raw, a prefix key is itself the key bound; nothing more is read.
    t.type("M-K meta-prefix RET ^X");
    EXPECT_EQ(find_binding(kCtrlX)->command, meta_prefix);
    EXPECT_FALSE(t.terminal().ran_dry());
}

TEST(BindToKey, FullTableRefusesANewKeyButRebindsAnOldOne) {
    TestEditor t;
    // Fills the table until one slot is left, the one that must hold the end marker. The filler
    // codes run 0x2800, 0x2801 and so on; a failed bind leaves the test at once, so the loop
    // cannot spin on a count that no longer grows.
    for (int c = 0; binding_count() < kBindingSlots - 1; ++c) ASSERT_EQ(bind_key(0x2800 | c, nop, nullptr), TRUE);
    // 0x2900 equals 0x2800 | 0x100, so it counts as a new key only while the loop above needs
    // fewer than 257 fillers.
    EXPECT_EQ(bind_key(0x2900, nop, nullptr), FALSE);
    t.type("M-K nop RET FN9");
    EXPECT_EQ(t.last_message(), "Binding table FULL!");
    EXPECT_EQ(find_binding(kF9), nullptr);
    EXPECT_EQ(binding_count(), kBindingSlots - 1);
    EXPECT_EQ(ed->bindings.table[kBindingSlots - 1].kind, BindKind::none);
    // Rebinding reuses the slot that ^T already has, so it must work even with no room left.
    t.type("M-K nop RET ^T");
    EXPECT_EQ(find_binding(kCtrlT)->command, nop);
}

TEST(MacroToKey, BindsAProcedure) {
    TestEditor t;
    // A procedure is stored in a buffer whose name is bracketed. The user types plain "proc" and
    // the command adds the brackets; describe-key later shows the bracketed buffer name.
    Buffer* proc = find_buffer("[proc]", true, BufferFlag::invisible);
    t.type("^X^K proc RET ^T");
    EXPECT_EQ(t.last_message(), ": macro-to-key proc ^T");
    const KeyBinding* kb = find_binding(kCtrlT);
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->kind, BindKind::procedure);
    EXPECT_EQ(kb->procedure, proc);
    t.type("^X? ^T");
    EXPECT_EQ(t.last_message(), ": describe-key ^T [proc]");
}

TEST(MacroToKey, UnknownProcedure) {
    TestEditor t;
    find_buffer("proc", true, 0);  // a buffer, but not a procedure's
    t.type("^X^K proc RET x");
    EXPECT_EQ(t.last_message(), "Macro not defined");
    EXPECT_EQ(t.text(), "x\n");
}

TEST(MacroToKey, OverlongNameNamesNoProcedure) {
    TestEditor t;
    // "[" and 126 characters: the most a buffer name can hold of a
    // bracketed 126-character name.
    find_buffer(("[" + std::string(126, 'p')).c_str(), true, 0);
    // With both brackets the name would take 128 characters, one more than the 127 that fit. If it
    // were cut short to fit, it would equal the name of the buffer made above and bind a buffer
    // that is no procedure.
    t.type("^X^K " + std::string(126, 'p') + " RET");
    EXPECT_EQ(t.last_message(), "Macro not defined");
}

TEST(UnbindKey, LastEntryMovesIntoTheFreedSlot) {
    TestEditor t;
    int slot = slot_of(kCtrlA);
    int count = binding_count();
    // The test rests on DEL being the last default entry. If the default table changes its last
    // key, this stops the test before the slot check below can mislead.
    ASSERT_EQ(ed->bindings.table[count - 1].code, kDel);
    t.type("M-^K ^A");
    EXPECT_EQ(t.last_message(), ": unbind-key ^A");
    EXPECT_EQ(find_binding(kCtrlA), nullptr);
    // Moving the last entry down fills the hole without shifting the others, so the table stays
    // dense and a scan that stops at the end marker still reaches each remaining entry. Table
    // order is therefore not kept by unbinding.
    EXPECT_EQ(slot_of(kDel), slot);
    EXPECT_EQ(binding_count(), count - 1);
}

TEST(UnbindKey, PrefixedKey) {
    TestEditor t;
    t.type("M-^K ^X^C");
    // A prefixed key is a single code: 0x0400 for ^X, 0x0100 for control and 0x43 for C add up to
    // 0x0543.
    EXPECT_EQ(find_binding(0x0543), nullptr);
}

TEST(UnbindKey, KeyNotBound) {
    TestEditor t;
    int count = binding_count();
    t.type("M-^K FN9");
    EXPECT_EQ(t.last_message(), "[Key not bound]");
    EXPECT_EQ(binding_count(), count);
}

}  // namespace
