// The number and truth conversions of macro values, and token kinds.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "macro/values.h"

namespace {

// A minus may come first and a plus after it, so "-+5" gives -5, while "+-3" and "--3" meet no
// digit where one is needed and give 0. Wrapping keeps the low 32 bits: 99999999999999 is 23283
// times 2^32 plus 276447231.
TEST(Values, NumberConversion) {
    struct {
        const char* text;
        int number;
    } const cases[] = {{" -12abc", -12}, {"-+5", -5}, {"+7", 7}, {"0x10", 0}, {"", 0}, {"ERROR", 0},
                       {"\t42", 42},     {"--3", 0},  {"+-3", 0}, {"007", 7}, {"1 2", 1},
                       // Numbers are 32 bits and wrap, as the arithmetic does.
                       {"99999999999999", 276447231}, {"2147483648", INT_MIN}, {"4294967297", 1},
                       {"-2147483648", INT_MIN}, {"-2147483649", INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(text_to_number(c.text), c.number) << '"' << c.text << '"';
}

// A capital T in front is enough for truth. Text such as "true" or "ERROR" has no number to read
// and is false, while " 5" is true because its number is not zero.
TEST(Values, TruthConversion) {
    struct {
        const char* text;
        bool truth;
    } const cases[] = {{"FALSE", false}, {"TRUE", true}, {"Tx", true}, {"true", false}, {"1", true},
                       {"-1", true},     {"0", false},   {"", false}, {"F1", false},  {"ERROR", false},
                       {" 5", true}};
    for (const auto& c : cases) EXPECT_EQ(text_to_truth(c.text), c.truth) << '"' << c.text << '"';
}

TEST(Values, NumberAndTruthText) {
    // Twelve bytes hold the longest result here, the eleven characters of -2147483648 and the
    // closing null.
    char text[12];
    EXPECT_STREQ(number_to_text(0, text), "0");
    EXPECT_STREQ(number_to_text(-45, text), "-45");
    EXPECT_STREQ(number_to_text(INT_MIN, text), "-2147483648");
    EXPECT_EQ(text_to_number(number_to_text(INT_MAX, text)), INT_MAX);
    EXPECT_STREQ(truth_to_text(true), "TRUE");
    EXPECT_STREQ(truth_to_text(false), "FALSE");
}

// A sign in front makes a plain word, so "-3" is no number token although text_to_number would
// read -3 from it. One leading digit is enough for a number, as "9x" shows.
TEST(Values, TokenKindByFirstCharacter) {
    struct {
        const char* token;
        TokenKind kind;
    } const cases[] = {
        {"", TokenKind::empty},           {"@Name: ", TokenKind::interactive},
        {"#buf", TokenKind::buffer_line}, {"%x", TokenKind::user_variable},
        {"$fillcol", TokenKind::environment_variable}, {"&add", TokenKind::function},
        {"!if", TokenKind::directive},    {"*loop", TokenKind::label},
        {"0", TokenKind::number},         {"9x", TokenKind::number},
        {"\"text", TokenKind::string},    {"-3", TokenKind::plain_word},
        {"forward-character", TokenKind::plain_word}, {"+1", TokenKind::plain_word},
    };
    for (const auto& c : cases) EXPECT_EQ(token_kind(c.token), c.kind) << '"' << c.token << '"';
}

}  // namespace
