// add-keymap and list-keymappings: typing a key sequence in, and the list
// of every sequence with its key.
#include <algorithm>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "edit/motion.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "term/key_sequence.h"
#include "term/keymap_commands.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

constexpr KeyCode kCtrlT = 0x0154;
constexpr KeyCode kFnU = 0x0875;  // FNu

std::vector<std::string> list_lines() {
    Buffer* bp = find_buffer("Key sequence list", false, 0);
    std::vector<std::string> lines;
    if (bp == nullptr) return lines;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next)
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    return lines;
}

TEST(AddKeymap, TypedSequenceBecomesTheKey) {
    TestEditor t;
    bind_key(kCtrlT, add_keymap, nullptr);
    bind_key(kFnU, forward_character, nullptr);
    t.set_text("|abc\n");
    KeyReadRecorder rec(t);
    // The escape is quoted so that it is taken as it is, then x, y, Return
    // and the key's name.
    t.type("^T ^Q ESC x y RET F N u RET");
    ASSERT_GE(rec.screens.size(), 2u);
    EXPECT_EQ(rec.message_rows().back(), ": add-keymap ^[xy FNu");
    EXPECT_EQ(rec.columns[rec.columns.size() - 4], 18);  // after the sequence and its space
    for (int c : {0x1B, int{'x'}, int{'y'}}) t.terminal().push_input(c);
    t.type("");
    EXPECT_EQ(t.text_with_point(), "a|bc\n");
}

TEST(AddKeymap, AbortKeyEndsIt) {
    TestEditor t;
    bind_key(kCtrlT, add_keymap, nullptr);
    int used = ed->sequences.used;
    t.type("^T a b ^G");
    EXPECT_EQ(ed->sequences.used, used);
    EXPECT_EQ(t.terminal().beeps(), 1);
    EXPECT_EQ(t.text(), "");
}

TEST(AddKeymap, AbortedNameAddsNothing) {
    TestEditor t;
    bind_key(kCtrlT, add_keymap, nullptr);
    int used = ed->sequences.used;
    t.type("^T a b RET F ^G");
    EXPECT_EQ(ed->sequences.used, used);
    EXPECT_EQ(t.terminal().beeps(), 2);  // the abort, and the command's own
}

TEST(AddKeymap, KeepsAtMost127Bytes) {
    TestEditor t;
    bind_key(kCtrlT, add_keymap, nullptr);
    t.set_text("|ab\n");
    int used = ed->sequences.used;
    t.type("^T " + std::string(140, 'q') + " RET ^ F RET");
    // q starts no sequence yet, so each byte kept is one new node.
    EXPECT_EQ(ed->sequences.used, used + 127);
    for (int i = 0; i < 127; ++i) t.terminal().push_input('q');
    t.type("");
    EXPECT_EQ(t.text_with_point(), "a|b\n");  // ^F, forward-character
}

TEST(ListKeymappings, OneLinePerSequenceWithTheKeyNameAtColumn20) {
    TestEditor t;
    t.terminal().set_typeahead_visible(false);
    bind_key(kCtrlT, list_keymappings, nullptr);
    ASSERT_EQ(add_key_sequence("abcdefghijklmnopqrstuvwxy", 25, 0x0831), TRUE);
    t.type("^T SPC");
    std::vector<std::string> lines = list_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string(42, '-'));  // the pop-up's rule
    lines.pop_back();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\"\x1b[A\"" + std::string(15, ' ') + "FNP"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\"\x1bOP\"" + std::string(15, ' ') + "FN1"), lines.end());
    // A long sequence is covered from column 20 by its key name.
    EXPECT_EQ(lines.back(), "\"abcdefghijklmnopqrsFN1");
    // Every complete sequence has its line: the terminal's 20 and ours.
    EXPECT_EQ(lines.size(), 21u);
    EXPECT_FALSE(ed->display.message_present);
}

}  // namespace
