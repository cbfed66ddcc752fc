/*
 * Checks how letters are classified and converted, first byte by byte through tables and then by
 * code point in UTF-8 mode. The tables are shared state that macros can change at run time, so the
 * fixture fills them afresh for each test. Outside UTF-8 mode the code point functions follow the
 * same tables; in UTF-8 mode the tables answer for ASCII alone and larger characters are converted
 * as whole codes. In both modes a conversion keeps the number of bytes, which is what lets text be
 * changed in place.
 */
#include "text/case_table.h"

#include <gtest/gtest.h>

#include <string>

#include "test_editor.h"
#include "text/utf8.h"

namespace {

class CaseTableTest : public ::testing::Test {
protected:
    // The editor member is built before the body runs, so the tables are filled last. Without this
    // call a pair declared by one test would still hold in the next.
    CaseTableTest() : t(false) { init_case_tables(); }
    TestEditor t;
};

TEST_F(CaseTableTest, StartContentsClassifyEveryByte) {
    for (int c = 0; c < 256; ++c) {
        // Latin-1 pairs lie 0x20 apart, as in ASCII: 0xE9 and 0xC9, for example. The ranges stop
        // at 0xFD and 0xDD, so 0xDE, 0xDF, 0xFE and 0xFF are no letters at the start.
        bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFD);
        bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDD);
        SCOPED_TRACE(c);
        EXPECT_EQ(is_lower(c), lower);
        EXPECT_EQ(is_upper(c), upper);
        EXPECT_EQ(is_letter(c), lower || upper);
        EXPECT_EQ(to_upper(c), lower ? c - 0x20 : c);
        EXPECT_EQ(to_lower(c), upper ? c + 0x20 : c);
    }
}

TEST_F(CaseTableTest, Conversions) {
    struct Case {
        int c, upper, lower, flipped;
    };
    const Case cases[] = {
        {'a', 'A', 'a', 'A'},    {'Z', 'Z', 'z', 'z'},    {'5', '5', '5', '5'},
        {0xE9, 0xC9, 0xE9, 0xC9}, {0xC9, 0xC9, 0xE9, 0xE9}, {0xF7, 0xD7, 0xF7, 0xD7},
        {0xFF, 0xFF, 0xFF, 0xFF}, {0xDF, 0xDF, 0xDF, 0xDF}, {0xDE, 0xDE, 0xDE, 0xDE},
        {0xFE, 0xFE, 0xFE, 0xFE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c);
        EXPECT_EQ(to_upper(k.c), k.upper);
        EXPECT_EQ(to_lower(k.c), k.lower);
        EXPECT_EQ(flip_case(k.c), k.flipped);
    }
    // The multiplication sign lies inside the capital range, which has no gap, and so it pairs
    // with 0xF7.
    EXPECT_TRUE(is_letter(0xD7));
}

TEST_F(CaseTableTest, InPlaceConversionsTakeCharactersAsUnsigned) {
    // Where char is signed, 0xE9 is a negative number and would index in front of the table unless
    // it is made unsigned first.
    char s[] = "a\xE9Z\xC9!";
    for (char* p = s; *p != '\0'; ++p) upper_in_place(p);
    EXPECT_EQ(std::string(s), "A\xC9Z\xC9!");
    for (char* p = s; *p != '\0'; ++p) lower_in_place(p);
    EXPECT_EQ(std::string(s), "a\xE9z\xE9!");
}

TEST_F(CaseTableTest, DeclaringCasePairsAtRunTime) {
    set_upper_of("x", "Z");
    EXPECT_EQ(to_upper('x'), 'Z');
    EXPECT_EQ(to_lower('Z'), 'z');  // only one direction was declared

    // Declaring a lower form makes 0xDE a capital, but 0xFE does not become a small letter: that
    // needs set_upper_of as well.
    set_lower_of("\xDE", "\xFE");
    EXPECT_TRUE(is_upper(0xDE));
    EXPECT_EQ(to_lower(0xDE), 0xFE);
    EXPECT_FALSE(is_lower(0xFE));

    // An upper form of 0 means there is none, so q stops being a letter and converts to itself.
    set_upper_of("q", "");  // an empty second string declares 0
    EXPECT_FALSE(is_lower('q'));
    EXPECT_FALSE(is_letter('q'));
    EXPECT_EQ(to_upper('q'), 'q');

    init_case_tables();  // starting over forgets every declaration
    EXPECT_EQ(to_upper('x'), 'X');
    EXPECT_FALSE(is_letter(0xDE));
    EXPECT_TRUE(is_lower('q'));
}

TEST_F(CaseTableTest, ReverseString) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"abc", "cba"}, {"abcd", "dcba"}, {"a", "a"}, {"", ""}, {"a\xE9", "\xE9" "a"}};
    // The last literal is split because a hex escape would otherwise take the following 'a' as
    // another digit.
    for (const auto& k : cases) {
        std::string s = k.in;
        reverse_string(s.data());
        EXPECT_EQ(s, k.out) << "reversing \"" << k.in << '"';
    }
}

// In UTF-8 mode a byte from 0x80 up is part of a character, so the tables
// never call it a letter or change it, whatever a macro declared.
TEST_F(CaseTableTest, Utf8ModeTablesSpeakForAsciiOnly) {
    t.use_utf8();
    set_upper_of("x", "\xE9");  // would put a lone byte into the text
    for (int c = 0; c < 256; ++c) {
        // The declared capital of x is not ASCII, so x counts as having none: it is no lower case
        // letter and stays x. X still converts to x, since that direction was not touched.
        bool lower = c >= 'a' && c <= 'z' && c != 'x';
        bool upper = c >= 'A' && c <= 'Z';
        SCOPED_TRACE(c);
        EXPECT_EQ(is_lower(c), lower);
        EXPECT_EQ(is_upper(c), upper);
        EXPECT_EQ(to_upper(c), lower ? c - 0x20 : c);
        EXPECT_EQ(to_lower(c), upper ? c + 0x20 : c);
    }
    // The two bytes of É. The Latin-1 tables would turn 0xC3 into 0xE3 and break the character;
    // here only the A may change.
    char s[] = "\xC3\x89" "A";
    for (char* p = s; *p != '\0'; ++p) lower_in_place(p);
    EXPECT_EQ(std::string(s), "\xC3\x89" "a");
}

TEST_F(CaseTableTest, CodePointCase) {
    struct Case {
        int32_t code, upper, lower;
    };
    const Case cases[] = {
        {'a', 'A', 'a'},          {'Q', 'Q', 'q'},          {'7', '7', '7'},
        {0xE9, 0xC9, 0xE9},       {0xC9, 0xC9, 0xE9},       {0x3C3, 0x3A3, 0x3C3},  // é É σ
        {0xFF, 0x178, 0xFF},      {0x178, 0x178, 0xFF},                             // ÿ Ÿ
        {0x131, 0x131, 0x131},    {0x23A, 0x23A, 0x23A},                            // ı→I, Ⱥ→ⱥ change length
        {0x1E9E, 0x1E9E, 0x1E9E}, {0x65E5, 0x65E5, 0x65E5},                         // ẞ→ß, 日
    };
    t.use_utf8();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(upper_code(k.code), k.upper);
        EXPECT_EQ(lower_code(k.code), k.lower);
        // Folding goes to the upper form, so two codes match without regard to case when their
        // capitals are equal.
        EXPECT_EQ(case_fold_code(k.code), k.upper);
    }
}

TEST_F(CaseTableTest, CodePointCaseOutsideUtf8IsTheTables) {
    EXPECT_EQ(upper_code(0xE9), 0xC9);
    EXPECT_EQ(lower_code(0xC3), 0xE3);
    // 0xFF has no partner in the tables, while in UTF-8 mode the same code becomes 0x178.
    EXPECT_EQ(upper_code(0xFF), 0xFF);
}

TEST_F(CaseTableTest, CharacterCaseInPlace) {
    struct Case {
        bool utf8;
        const char* text;
        int offset;
        bool upper;
        const char* expect;
        int length;
    };
    const Case cases[] = {
        {false, "\xC3\x89", 0, false, "\xE3\x89", 1},          // Latin-1: a byte is a letter
        {false, "\xC3\xA9", 1, true, "\xC3\xA9", 1},           // and A9 is a sign
        {true, "\xC3\x89", 0, false, "\xC3\xA9", 2},           // É → é
        {true, "x\xC3\xBF", 1, true, "x\xC5\xB8", 2},          // ÿ → Ÿ, lead byte too
        {true, "\xC4\xB1", 0, true, "\xC4\xB1", 2},            // ı stays
        {true, "\xC3x", 0, false, "\xC3x", 1},                  // a stray stays
        {true, "\xE6\x97\xA5", 0, true, "\xE6\x97\xA5", 3},  // no case
        {true, "a", 0, true, "A", 1},
    };
    // The Latin-1 rows come first: the mode is switched on once, after them.
    for (const Case& k : cases) {
        if (k.utf8 && !utf8_mode()) t.use_utf8();
        SCOPED_TRACE(k.text);
        std::string s = k.text;
        // Four bytes hold the longest UTF-8 character.
        char bytes[4];
        int used = static_cast<int>(s.size());
        // Has to run before the in-place call, while s still holds the old text. For "x\xC3\xBF"
        // at offset 1 it puts C5 B8 into bytes and returns 2; the comparison at the end requires
        // the in-place change to produce the same two bytes.
        EXPECT_EQ(case_char_bytes(s.data(), used, k.offset, k.upper, bytes), k.length);
        EXPECT_EQ(s, k.text) << "case_char_bytes leaves the text as it is";
        EXPECT_EQ(case_char_in_place(s.data(), used, k.offset, k.upper), k.length);
        EXPECT_EQ(s, k.expect);
        EXPECT_EQ(std::string(bytes, static_cast<size_t>(k.length)),
                  s.substr(static_cast<size_t>(k.offset), static_cast<size_t>(k.length)));
    }
}

}  // namespace
