#include "core/keycode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_editor.h"
#include "text/case_table.h"

namespace {

class KeyCodeTest : public ::testing::Test {
protected:
    KeyCodeTest() : t(false) { init_case_tables(); }

    static std::string name_of(KeyCode code) {
        char buf[16];
        return key_name(code, buf);
    }
    static KeyCode code_of(const std::string& text) {
        std::string copy = text;
        return key_code_from_name(copy.data());
    }

    TestEditor t;
};

std::string hex(KeyCode code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(code));
    return buf;
}

TEST_F(KeyCodeTest, NamesOfCodes) {
    const struct {
        KeyCode code;
        const char* name;
    } cases[] = {
        {0x0041, "A"},
        {0x0141, "^A"},
        {0x0541, "^X^A"},
        {0x0341, "M-^A"},
        {0x013F, "^?"},
        {0x0120, "^@"},
        {0x0320, "M-^ "},    // control-space reads ^@ only when the ^ comes first
        {0x0520, "^X^ "},
        {0x0420, "^X "},
        {0x045E, "^X^"},
        {0x2831, "S-FN1"},
        {0x106D, "MSm"},
        {0x316D, "S-MS^m"},
        {0x0942, "FN^B"},
        {0x4053, "A-S"},
        {0x7F41, "^XA-S-MSM-FN^A"},  // every flag: the longest name there is
    };
    for (const auto& k : cases) EXPECT_EQ(name_of(k.code), k.name) << hex(k.code);
}

TEST_F(KeyCodeTest, CodesOfNames) {
    const struct {
        const char* name;
        KeyCode code;
    } cases[] = {
        {"x", 0x0078},
        {"M-x", 0x0258},
        {"M-X", 0x0258},
        {"^Xb", 0x0442},
        {"^X", 0x0158},      // alone it is control-X, not the prefix
        {"^X^", 0x045E},
        {"^X ", 0x0420},
        {"^", 0x005E},
        {"^^", 0x015E},
        {"^@", 0x0120},
        {"M-^@", 0x0320},
        {"^a", 0x0161},      // a plain control letter is not upper-cased
        {"^A", 0x0141},
        {"M-^a", 0x0341},
        {"FNa", 0x0861},     // FN, A-, S- and MS keep the letter's case
        {"A-b", 0x4062},
        {"S-M-x", 0x2278},
        {"MSm", 0x106D},
        {"S-MS^m", 0x316D},
        {"M-\xE9", 0x02C9},  // upper-casing goes through the Latin-1 tables
        {"\x01", 0x0141},    // a literal control character
        {"M-\x1B", 0x035B},
        {"^XA-S-MSM-FN^A", 0x7F41},
    };
    for (const auto& k : cases) EXPECT_EQ(hex(code_of(k.name)), hex(k.code)) << '"' << k.name << '"';
}

TEST_F(KeyCodeTest, ReadingANameRewritesItsCharacter) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"^@", "^ "}, {"M-x", "M-X"}, {"^Xb", "^XB"}, {"\x01", "A"},
        {"^a", "^a"}, {"FNa", "FNa"}, {"^X", "^X"},
    };
    for (const auto& k : cases) {
        std::string text = k.before;
        key_code_from_name(text.data());
        EXPECT_EQ(text, k.after);
    }
}

// A key read with the rest of its character: several bytes name it as they
// stand, one byte as key_name does.
TEST_F(KeyCodeTest, NamesOfTypedCharacters) {
    const struct {
        KeyCode first;
        std::string bytes;
        const char* name;
    } cases[] = {
        {0x00C3, "\xc3\xa9", "\xc3\xa9"},
        {0x00E4, "\xe4\xb8\xad", "\xe4\xb8\xad"},
        {0x00F0, "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {0x00E4, "\xe4\xb8", "\xe4\xb8"},  // what was read of a cut-short one
        {0x0061, "a", "a"},
        {0x0141, "\x01", "^A"},
        {0x0158 | Key::meta, "\x18", "M-^X"},
    };
    for (const auto& k : cases) {
        char buf[16];
        EXPECT_EQ(std::string(char_key_name(k.first, k.bytes.data(), static_cast<int>(k.bytes.size()), buf)), k.name)
            << hex(k.first);
    }
}

TEST_F(KeyCodeTest, EmptyNameDoesNotWritePastItsEnd) {
    char text[2] = {'\0', 'z'};
    key_code_from_name(text);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(text[1], 'z');
}

// Every code whose name can be read back names itself. The exceptions are
// codes the reader folds on purpose: a lower-case letter after M- or ^X
// alone is read as upper case, and a control '@' is read as control-space.
TEST_F(KeyCodeTest, NameReadsBackAsTheSameCode) {
    constexpr KeyCode kNoFolding = Key::alt | Key::shift | Key::mouse | Key::function;
    for (KeyCode flags = 0; flags <= 0x7F00; flags += 0x0100) {
        for (int c = 0x20; c <= 0xFF; ++c) {
            bool folded = (flags & (Key::meta | Key::ctlx)) != 0 && (flags & kNoFolding) == 0;
            if (folded && is_lower(c)) continue;
            if ((flags & Key::control) && c == '@') continue;
            KeyCode code = flags | c;
            std::string name = name_of(code);
            ASSERT_EQ(hex(code_of(name)), hex(code)) << '"' << name << '"';
        }
    }
}

}  // namespace
