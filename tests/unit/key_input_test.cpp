// The key readers under every prompt: conversions between key codes and
// characters, the extended form, prefix folding and the pushed-back key.
#include "input/key_input.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/editor.h"
#include "term/key_queue.h"
#include "test_editor.h"

namespace {

void queue(std::initializer_list<int> codes) {
    for (int c : codes) queue_key(c);
}

TEST(KeyInput, CharactersAndKeyCodes) {
    const struct {
        KeyCode key;
        int c;
    } both_ways[] = {{0x0120, 0}, {0x0141, 1}, {0x015B, 27}, {0x013F, 127}, {'a', 'a'}, {' ', ' '}, {0xE9, 0xE9}};
    for (const auto& k : both_ways) {
        EXPECT_EQ(key_to_char(k.key), k.c) << k.key;
        EXPECT_EQ(char_to_key(k.c), k.key) << k.c;
    }
    EXPECT_EQ(key_to_char(0x0850), 'P');   // a function key keeps its low byte
    EXPECT_EQ(key_to_char(0x0258), 0x0258);  // any other flag stays
}

TEST(KeyInput, ControlCharactersComeWithTheControlFlag) {
    TestEditor t;
    queue({1, 0x7F, 'a', 0x1F, 0x0850});
    EXPECT_EQ(read_key(), 0x0141);
    EXPECT_EQ(read_key(), 0x013F);
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), 0x015F);
    EXPECT_EQ(read_key(), 0x0850);
    EXPECT_EQ(ed->input.lastkey, 0x0850);
}

TEST(KeyInput, ExtendedFormWithAndWithoutAMousePosition) {
    TestEditor t;
    queue({0, 0x30, 12, 7, 'm'});  // shift and mouse: S-MSm at column 12, row 7
    EXPECT_EQ(read_key(), 0x3000 | 'm');
    EXPECT_EQ(ed->input.xpos, 12);
    EXPECT_EQ(ed->input.ypos, 7);
    queue({0, 0x01, 32});  // control-space, as a typed NUL arrives
    EXPECT_EQ(read_key(), 0x0120);
    queue({0, 0x08, 1});  // a function key whose character is a control character
    EXPECT_EQ(read_key(), 0x0941);
}

TEST(KeyInput, PrefixKeysFoldIntoTheNextKey) {
    const struct {
        std::initializer_list<int> raw;
        KeyCode key;
    } cases[] = {
        {{0x1B, 'f'}, 0x0246},   // M-F
        {{0x1B, 'F'}, 0x0246},   // the same key
        {{0x1B, 6}, 0x0346},     // M-^F
        {{0x18, 'b'}, 0x0442},   // ^XB
        {{0x18, 2}, 0x0542},     // ^X^B
        {{0x1B, 0x1B}, 0x035B},  // one prefix level only
        {{0x1B, 0xE9}, 0x02C9},  // a Latin-1 letter is upper-cased too
        {{'a'}, 'a'},
    };
    for (const auto& k : cases) {
        TestEditor t;
        for (int c : k.raw) queue_key(c);
        EXPECT_EQ(read_command_key(), k.key) << k.key;
        EXPECT_TRUE(key_queue_empty());
    }
}

TEST(KeyInput, PushedBackKeyComesFirst) {
    TestEditor t;
    queue({'b'});
    ed->input.pushed_back_key = 'a';
    ed->input.has_pushed_back = true;
    EXPECT_EQ(read_raw_key(), 'a');
    EXPECT_FALSE(ed->input.has_pushed_back);
    EXPECT_EQ(read_raw_key(), 'b');
}

}  // namespace
