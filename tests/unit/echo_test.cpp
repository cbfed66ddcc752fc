// The echo helpers of the prompt layer: visible forms of characters, text
// cut at a column, and prompts that show a default and their terminator.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.h"
#include "display/update.h"
#include "input/reply.h"
#include "test_editor.h"

namespace {

std::string message_row(TestEditor& t) {
    std::string row = t.terminal().row_text(t.terminal().rows() - 1);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

TEST(Echo, CharactersInTheirVisibleForm) {
    const struct {
        int c;
        int columns;
        const char* shown;
    } cases[] = {{'a', 1, "a"},        {'\r', 4, "<NL>"}, {1, 2, "^A"},          {0x1B, 2, "^["},
                 {0x7F, 2, "^?"},      {0, 2, "^@"},      {0x9B, 4, "^!^["},     {0x85, 4, "^!^E"},
                 {0xE9, 1, "\xe9"}};
    for (const auto& k : cases) {
        TestEditor t;
        move_cursor(23, 0);
        EXPECT_EQ(echochar(k.c), k.columns) << k.c;
        EXPECT_EQ(ed->display.message_column, k.columns) << k.c;
        EXPECT_EQ(message_row(t), k.shown) << k.c;
    }
}

// In UTF-8 mode a character comes as its bytes: a printable one goes out
// whole in its width, and anything a UTF-8 terminal would not read as a
// character of its own in the escaped form of its bytes.
TEST(Echo, Utf8CharactersInTheirVisibleForm) {
    const struct {
        std::string bytes;
        int columns;
        const char* shown;
    } cases[] = {
        {"a", 1, "a"},
        {"\x01", 2, "^A"},
        {"\xc3\xa9", 1, "\xc3\xa9"},
        {"\xe4\xb8\xad", 2, "\xe4\xb8\xad"},
        {"\xc3", 3, "^!C"},                   // a lone lead byte
        {"\xe9", 3, "^!i"},                   // a Latin-1 letter is no UTF-8 character
        {"\x80", 4, "^!^@"},                  // a lone continuation byte
        {"\xc2\x85", 4, "^!^E"},              // a C1 control, as its byte
        {"\xef\xbf\xbe", 9, "^!o^!?^!>"},    // a code point with no width
    };
    for (const auto& k : cases) {
        TestEditor t;
        t.use_utf8();
        move_cursor(23, 0);
        int n = static_cast<int>(k.bytes.size());
        EXPECT_EQ(n == 1 ? echochar(static_cast<unsigned char>(k.bytes[0])) : echo_char_bytes(k.bytes.data(), n),
                  k.columns)
            << k.shown;
        EXPECT_EQ(ed->display.message_column, k.columns) << k.shown;
        EXPECT_EQ(t.terminal().cursor_col(), k.columns) << k.shown;
        EXPECT_EQ(message_row(t), k.shown);
        // Erased, it leaves nothing behind and the cursor where it began.
        echo_erase_bytes(k.bytes.data(), n, true);
        EXPECT_EQ(ed->display.message_column, 0) << k.shown;
        EXPECT_EQ(t.terminal().cursor_col(), 0) << k.shown;
        EXPECT_EQ(message_row(t), "") << k.shown;
        EXPECT_EQ(t.last_message(), "") << k.shown;
    }
}

TEST(Echo, TextIsCutWithADollarAtTheLimit) {
    const struct {
        const char* text;
        int start, limit;
        int end;
        const char* shown;
    } cases[] = {
        {"abc", 0, 10, 3, "abc"},
        {"abcdef", 0, 4, 5, "abcd$"},
        {"ab\x01z", 2, 5, 7, "  ab^A$"},  // a two-column character can pass the limit
        {"", 3, 10, 3, ""},
    };
    for (const auto& k : cases) {
        TestEditor t;
        EXPECT_EQ(echo_text_at(k.text, k.start, k.limit), k.end) << k.text;
        EXPECT_EQ(ed->display.message_column, k.end);
        std::string row = message_row(t);
        EXPECT_EQ(row, std::string(k.shown).substr(0, std::string(k.shown).find_last_not_of(' ') + 1)) << k.text;
    }
}

// UTF-8 text is cut by columns, between characters.
TEST(Echo, Utf8TextIsCutByColumns) {
    const struct {
        const char* text;
        int start, limit;
        int end;
        const char* shown;
    } cases[] = {
        {"中文字", 0, 4, 5, "中文$"},
        {"a中b", 0, 2, 4, "a中$"},  // a wide character can pass the limit
        {"caf\xc3\xa9!", 0, 10, 5, "café!"},
        {"\xc3x", 0, 10, 4, "^!Cx"},
    };
    for (const auto& k : cases) {
        TestEditor t;
        t.use_utf8();
        EXPECT_EQ(echo_text_at(k.text, k.start, k.limit), k.end) << k.shown;
        EXPECT_EQ(ed->display.message_column, k.end);
        EXPECT_EQ(message_row(t), k.shown);
    }
}

constexpr char kLong[] = "0123456789012345678901234567890123456789012345678901234567890123456789";

TEST(Echo, PromptWithDefaultAndTerminator) {
    const struct {
        const char* def;
        KeyCode terminator;
        int column;
        std::string shown;
    } cases[] = {
        {"", 0x014D, 12, "Search<NL>: "},
        {"abc", 0x014D, 17, "Search[abc]<NL>: "},
        {"", 0x015B, 14, "Search<META>: "},
        {"a\rb", 0x015B, 22, "Search[a<NL>b]<META>: "},
        {"", 0x0153, 12, "Search<^S>: "},
        {"", 0x0831, 13, "Search<FN1>: "},
        // A long default is cut at column 64.
        {kLong, 0x014D, 72, "Search[" + std::string(kLong).substr(0, 57) + "$]<NL>: "},
    };
    for (const auto& k : cases) {
        TestEditor t;
        EXPECT_EQ(mlprompt("Search", k.def, k.terminator), k.column) << k.def;
        EXPECT_EQ(ed->display.message_column, k.column);
        std::string shown = k.shown;
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(message_row(t), shown) << k.def;
    }
}

TEST(Echo, PromptShowsNothingWithoutDiscmd) {
    TestEditor t;
    ed->display.discmd = false;
    EXPECT_EQ(mlprompt("Search", "abc", 0x014D), 0);
    EXPECT_EQ(message_row(t), "");
}

TEST(Echo, InputAndPromptTextFollowTheirSettings) {
    TestEditor t;
    move_cursor(23, 0);
    echo_input_text("in");
    echo_prompt_text("pr");
    ed->input.disinp = false;
    echo_input_text("XX");
    echo_prompt_text("+");
    ed->display.discmd = false;
    echo_prompt_text("YY");
    EXPECT_EQ(message_row(t), "inpr+");
    EXPECT_EQ(ed->display.message_column, 5);
}

}  // namespace
