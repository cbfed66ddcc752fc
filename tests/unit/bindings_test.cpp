#include "core/bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/command_table.h"
#include "core/keycode.h"
#include "edit/motion.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/kill_ring.h"
#include "text/kill_ring_commands.h"

namespace {

int count_bindings() {
    int n = 0;
    while (ed->bindings.table[n].kind != BindKind::none) ++n;
    return n;
}

std::vector<KeyCode> codes_in_table() {
    std::vector<KeyCode> codes;
    for (int i = 0; ed->bindings.table[i].kind != BindKind::none; ++i) codes.push_back(ed->bindings.table[i].code);
    return codes;
}

int index_of(const KeyBinding* kb) { return static_cast<int>(kb - ed->bindings.table); }

// A bare editor with the default table: nothing else is started.
class BindingTableTest : public ::testing::Test {
protected:
    BindingTableTest() : t(false) {
        init_case_tables();
        load_default_bindings();
    }
    TestEditor t;
};

TEST_F(BindingTableTest, DefaultTableShape) {
    ASSERT_EQ(default_binding_count(), 165);
    ASSERT_EQ(count_bindings(), 165);
    const KeyBinding* table = ed->bindings.table;
    EXPECT_EQ(table[0].code, 0x106D);  // MSm
    EXPECT_EQ(table[0].command, find_command("mouse-move"));
    EXPECT_EQ(table[164].code, 0x013F);  // ^?
    EXPECT_EQ(table[164].command, find_command("delete-previous-character"));
    EXPECT_EQ(table[165].kind, BindKind::none);

    std::vector<KeyCode> codes = codes_in_table();
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(table[i].kind, BindKind::command);
        EXPECT_NE(table[i].command, nullptr) << "entry " << i;
        for (size_t j = 0; j < i; ++j) EXPECT_NE(codes[i], codes[j]) << "entries " << j << " and " << i;
    }
}

TEST_F(BindingTableTest, DefaultKeysReachTheirCommands) {
    const struct {
        KeyCode code;
        const char* command;  // nullptr: the unnamed suspend command
    } cases[] = {
        {0x0543, "exit-vodix"},          // ^X^C
        {0x022E, "set-mark"},            // M-.
        {0x0220, "set-mark"},            // M-space
        {0x0420, "remove-mark"},         // ^X space
        {0x045E, "grow-window"},         // ^X^
        {0x015B, "meta-prefix"},         // ^[
        {0x0158, "ctlx-prefix"},         // ^X
        {0x0155, "universal-argument"},  // ^U
        {0x0146, "forward-character"},   // ^F
        {0x015C, "search-forward"},      // ^\ .
        {0x035C, "execute-file"},        // M-^\ .
        {0x116D, "mouse-move"},          // MS^m
        {0x306D, "mouse-move"},          // S-MSm
        {0x1031, "mouse-resize-screen"}, // MS1
        {0x0942, "previous-word"},       // FN^B
        {0x083C, "beginning-of-file"},   // FN<
        {0x4053, "hunt-forward"},        // A-S
        {0x0459, "cycle-ring"},          // ^XY
        {0x025A, "quick-exit"},          // M-Z
        {0x0444, nullptr},               // ^XD
        {0x0253, nullptr},               // M-S
    };
    for (const auto& k : cases) {
        const KeyBinding* kb = find_binding(k.code);
        ASSERT_NE(kb, nullptr) << std::hex << k.code;
        EXPECT_EQ(kb->command, k.command ? find_command(k.command) : suspend_editor) << std::hex << k.code;
    }
    for (KeyCode unbound : {0x0061, 0x027A /* M-z: only M-Z is bound */, 0x0451, 0x0141 | Key::shift})
        EXPECT_EQ(find_binding(unbound), nullptr) << std::hex << unbound;
}

TEST_F(BindingTableTest, BoundCommandNameReadsAKeyName) {
    const struct {
        const char* key;
        const char* name;
    } cases[] = {
        {"^X^C", "exit-vodix"}, {"^F", "forward-character"}, {"M-z", "quick-exit"},
        {"^Xx", "next-buffer"}, {"^Y", "yank"},               {"^XQ", "ERROR"},
        {"a", "ERROR"},         {"", "ERROR"},
    };
    for (const auto& k : cases) EXPECT_STREQ(bound_command_name(k.key), k.name) << k.key;

    char text[] = "M-z";
    bound_command_name(text);
    EXPECT_STREQ(text, "M-z");  // the caller's text is left as it was

    std::string long_text(300, 'x');
    EXPECT_STREQ(bound_command_name(long_text.c_str()), "ERROR");
}

TEST_F(BindingTableTest, UnbindMovesTheLastEntryIntoTheFreedSlot) {
    int slot = index_of(find_binding(0x0141));  // ^A
    ASSERT_EQ(unbind_code(0x0141), TRUE);
    EXPECT_EQ(find_binding(0x0141), nullptr);
    EXPECT_EQ(count_bindings(), 164);
    const KeyBinding* moved = find_binding(0x013F);  // ^?, the last entry
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(index_of(moved), slot);
    EXPECT_EQ(moved->command, find_command("delete-previous-character"));

    std::vector<KeyCode> before = codes_in_table();
    EXPECT_EQ(unbind_code(0x0141), FALSE);
    EXPECT_EQ(codes_in_table(), before);

    // Unbinding the last entry itself leaves everything else in place.
    KeyCode last = before.back();
    ASSERT_EQ(unbind_code(last), TRUE);
    before.pop_back();
    EXPECT_EQ(codes_in_table(), before);
}

TEST_F(BindingTableTest, BindKeyReplacesInPlaceOrAppends) {
    int slot = index_of(find_binding(0x0141));
    ASSERT_EQ(bind_key(0x0141, exit_vodix, nullptr), TRUE);
    EXPECT_EQ(index_of(find_binding(0x0141)), slot);
    EXPECT_EQ(find_binding(0x0141)->command, exit_vodix);
    EXPECT_EQ(count_bindings(), 165);

    ASSERT_EQ(bind_key(0x0451, yank, nullptr), TRUE);  // ^XQ
    EXPECT_EQ(index_of(find_binding(0x0451)), 165);
    EXPECT_EQ(count_bindings(), 166);

    Buffer* bp = find_buffer("[p]", true, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bind_key(0x0451, nullptr, bp), TRUE);
    const KeyBinding* kb = find_binding(0x0451);
    EXPECT_EQ(kb->kind, BindKind::procedure);
    EXPECT_EQ(kb->procedure, bp);
    EXPECT_STREQ(binding_name(kb), "[p]");
    ASSERT_EQ(bind_key(0x0451, yank, nullptr), TRUE);  // and back to a command
    EXPECT_EQ(find_binding(0x0451)->kind, BindKind::command);
    EXPECT_STREQ(binding_name(find_binding(0x0451)), "yank");
}

TEST_F(BindingTableTest, FullTableRefusesANewKeyAndStaysUnchanged) {
    KeyCode next = Key::alt | Key::function;  // no default binding uses these two together
    while (count_bindings() < kBindingSlots - 1) ASSERT_EQ(bind_key(next++, nop, nullptr), TRUE);
    EXPECT_EQ(ed->bindings.table[kBindingSlots - 1].kind, BindKind::none);

    std::vector<KeyCode> before = codes_in_table();
    EXPECT_EQ(bind_key(next, nop, nullptr), FALSE);
    EXPECT_EQ(t.last_message(), "Binding table FULL!");
    EXPECT_EQ(codes_in_table(), before);
    EXPECT_EQ(find_binding(next), nullptr);

    // A key that is already bound can still be rebound when full.
    EXPECT_EQ(bind_key(0x0141, yank, nullptr), TRUE);
    EXPECT_EQ(find_binding(0x0141)->command, yank);
}

TEST_F(BindingTableTest, UnbindBufferKeysRemovesEveryProcedureBinding) {
    Buffer* p = find_buffer("[p]", true, 0);
    Buffer* q = find_buffer("[q]", true, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    // ^A is rebound in place among the defaults. Of the keys appended after
    // it (^XQ and ^X with lower-case letters, which no default uses) the last three
    // are p's, so each removal moves another binding of p into the slot
    // being examined.
    ASSERT_EQ(bind_key(0x0141, nullptr, p), TRUE);
    ASSERT_EQ(bind_key(0x0451, nullptr, q), TRUE);
    ASSERT_EQ(bind_key(0x0471, nullptr, p), TRUE);
    ASSERT_EQ(bind_key(0x0472, nullptr, p), TRUE);
    ASSERT_EQ(bind_key(0x0473, nullptr, p), TRUE);
    ASSERT_EQ(count_bindings(), 169);

    unbind_buffer_keys(p);
    for (int i = 0; ed->bindings.table[i].kind != BindKind::none; ++i)
        EXPECT_NE(ed->bindings.table[i].procedure, p) << "entry " << i;
    for (KeyCode gone : {0x0141, 0x0471, 0x0472, 0x0473}) EXPECT_EQ(find_binding(gone), nullptr);
    ASSERT_NE(find_binding(0x0451), nullptr);
    EXPECT_EQ(find_binding(0x0451)->procedure, q);
    EXPECT_EQ(count_bindings(), 165);
}

TEST_F(BindingTableTest, BindingNames) {
    KeyBinding command{0, BindKind::command, exit_vodix, nullptr};
    EXPECT_STREQ(binding_name(&command), "exit-vodix");

    // A synonym reports the name that comes first in the name table.
    KeyBinding synonym{0, BindKind::command, find_command("run"), nullptr};
    EXPECT_STREQ(binding_name(&synonym), "execute-procedure");
    KeyBinding print_synonym{0, BindKind::command, find_command("write-message"), nullptr};
    EXPECT_STREQ(binding_name(&print_synonym), "print");

    // Keys of commands still to be built keep their own names.
    EXPECT_STREQ(binding_name(find_binding(0x0546)), "find-file");      // ^X^F

    Buffer* bp = find_buffer("[proc]", true, 0);
    KeyBinding procedure{0, BindKind::procedure, nullptr, bp};
    EXPECT_STREQ(binding_name(&procedure), "[proc]");

    Buffer stray{};  // never on the buffer list, like a deleted procedure
    KeyBinding gone{0, BindKind::procedure, nullptr, &stray};
    EXPECT_EQ(binding_name(&gone), nullptr);

    KeyBinding unset{};
    EXPECT_EQ(binding_name(&unset), nullptr);
    EXPECT_EQ(binding_name(nullptr), nullptr);
    EXPECT_EQ(binding_name(find_binding(0x0444)), nullptr);  // ^XD: the unnamed suspend command
}

TEST_F(BindingTableTest, SetKeyPointsAHookAtACommandOrAProcedure) {
    const std::string name125(125, 'a');
    const std::string name126(126, 'a');
    Buffer* proc = find_buffer("[proc]", true, 0);
    Buffer* longest = find_buffer(("[" + name125 + "]").c_str(), true, 0);
    // Named like a cut-off "[" + name126 + "]": only an overflowing or
    // truncating lookup would find it.
    Buffer* cut = find_buffer(("[" + name126).c_str(), true, 0);
    ASSERT_NE(proc, nullptr);
    ASSERT_NE(longest, nullptr);
    ASSERT_NE(cut, nullptr);

    const struct {
        std::string name;
        int status;
        int16_t kind;
        CommandFn command;
        Buffer* procedure;
    } cases[] = {
        {"", TRUE, BindKind::none, nullptr, nullptr},
        {"exit-vodix", TRUE, BindKind::command, exit_vodix, nullptr},
        {"proc", TRUE, BindKind::procedure, nullptr, proc},
        {name125, TRUE, BindKind::procedure, nullptr, longest},
        {name126, FALSE, BindKind::command, yank, nullptr},
        {"no-such-thing", FALSE, BindKind::command, yank, nullptr},
        {"[proc]", FALSE, BindKind::command, yank, nullptr},
        {std::string(300, 'p'), FALSE, BindKind::command, yank, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        KeyBinding hook{0, BindKind::command, yank, nullptr};  // left as it was on failure
        ed->display.last_message[0] = '\0';
        EXPECT_EQ(set_key(&hook, k.name.c_str()), k.status);
        EXPECT_EQ(hook.kind, k.kind);
        EXPECT_EQ(hook.command, k.command);
        EXPECT_EQ(hook.procedure, k.procedure);
        EXPECT_EQ(t.last_message(), k.status == TRUE ? "" : "[No such function]");
    }
}

int calls = 0;
bool last_flag = false;
int last_count = 0;
int counting_command(bool f, int n) {
    ++calls;
    last_flag = f;
    last_count = n;
    return n == 7 ? ABORT : TRUE;
}

TEST(ExecuteHook, RunsWhatTheHookHolds) {
    TestEditor t;
    calls = 0;
    KeyBinding unset{};
    EXPECT_EQ(execute_hook(&unset, false, 1), TRUE);

    KeyBinding command{0, BindKind::command, counting_command, nullptr};
    EXPECT_EQ(execute_hook(&command, true, 4), TRUE);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(last_flag);
    EXPECT_EQ(last_count, 4);
    EXPECT_EQ(execute_hook(&command, false, 7), ABORT);  // the command's own status
    EXPECT_EQ(calls, 2);

    // A count below 1 runs a procedure no times, and that is success.
    Buffer* bp = find_buffer("[proc]", true, 0);
    ASSERT_NE(bp, nullptr);
    KeyBinding procedure{0, BindKind::procedure, nullptr, bp};
    for (int n : {0, -3}) {
        ed->display.last_message[0] = '\0';
        EXPECT_EQ(execute_hook(&procedure, false, n), TRUE);
        EXPECT_EQ(t.last_message(), "");
    }
}

TEST(GetCKey, ReadsPrefixedKeysUnlessRaw) {
    TestEditor t;
    const struct {
        std::vector<uint16_t> keys;
        bool raw;
        KeyCode code;
    } cases[] = {
        {{0x18, 'c'}, false, 0x0443},   // ^X c folds into ^XC
        {{0x1B, 'x'}, false, 0x0258},   // ESC x folds into M-X
        {{0x1B, 0x06}, false, 0x0346},  // ESC ^F is M-^F
        {{0x18}, true, 0x0158},         // raw: the prefix key itself
        {{0x1B}, true, 0x015B},
        {{'q'}, false, 'q'},
    };
    for (const auto& k : cases) {
        KeyboardMacro& m = ed->core.macro;
        for (size_t i = 0; i < k.keys.size(); ++i) m.keys[i] = k.keys[i];
        m.mode = MacroMode::playing;
        m.pos = 0;
        m.end = static_cast<int>(k.keys.size());
        m.repeat = 1;
        EXPECT_EQ(getckey(k.raw), k.code) << std::hex << k.code;
        EXPECT_EQ(m.pos, m.end);
        m.mode = MacroMode::stopped;
    }
}

}  // namespace
