#include "text/case_table.h"

#include <gtest/gtest.h>

#include <string>

#include "test_editor.h"

namespace {

class CaseTableTest : public ::testing::Test {
protected:
    CaseTableTest() : t(false) { init_case_tables(); }
    TestEditor t;
};

TEST_F(CaseTableTest, StartContentsClassifyEveryByte) {
    for (int c = 0; c < 256; ++c) {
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
    EXPECT_TRUE(is_letter(0xD7));
}

TEST_F(CaseTableTest, InPlaceConversionsTakeCharactersAsUnsigned) {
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

    set_lower_of("\xDE", "\xFE");
    EXPECT_TRUE(is_upper(0xDE));
    EXPECT_EQ(to_lower(0xDE), 0xFE);
    EXPECT_FALSE(is_lower(0xFE));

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
    for (const auto& k : cases) {
        std::string s = k.in;
        reverse_string(s.data());
        EXPECT_EQ(s, k.out) << "reversing \"" << k.in << '"';
    }
}

}  // namespace
