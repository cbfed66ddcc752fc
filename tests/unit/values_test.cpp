// The number and truth conversions of macro values.
#include <gtest/gtest.h>

#include "macro/values.h"

namespace {

TEST(Values, NumberConversion) {
    struct {
        const char* text;
        int number;
    } const cases[] = {{" -12abc", -12}, {"-+5", -5}, {"+7", 7}, {"0x10", 0}, {"", 0}, {"ERROR", 0},
                       {"\t42", 42},     {"--3", 0},  {"99999999999999", 2147483647}, {"-2147483648", -2147483648}};
    for (const auto& c : cases) EXPECT_EQ(text_to_number(c.text), c.number) << '"' << c.text << '"';
}

TEST(Values, TruthConversion) {
    struct {
        const char* text;
        bool truth;
    } const cases[] = {{"FALSE", false}, {"TRUE", true}, {"Tx", true}, {"true", false},
                       {"1", true},      {"-1", true},   {"0", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(text_to_truth(c.text), c.truth) << '"' << c.text << '"';
}

}  // namespace
