// The abbreviation list: kept sorted by name, one entry per name, exact
// look-ups, and a failed allocation leaving the list as it was.
#include "edit/abbrev.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "term/memory.h"
#include "test_editor.h"

namespace {

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Abbreviation* ap = ed->abbrevs.list; ap != nullptr; ap = ap->next) out.emplace_back(ap->name);
    return out;
}

std::string text_of(const char* name) {
    const char* text = abbrev_lookup(name);
    return text != nullptr ? text : "<none>";
}

TEST(AbbrevList, KeptInByteOrderWhateverTheOrderOfDefinition) {
    TestEditor t;
    // The head, the tail and the middle each take an insertion; bytes
    // compare unsigned, so upper case and "_" sort before lower case and
    // a byte above 127 after everything.
    for (const char* name : {"m", "z", "a", "k", "B", "_x", "\xe9t", "ab"}) ASSERT_EQ(abbrev_add(name, name), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "_x", "a", "ab", "k", "m", "z", "\xe9t"}));
}

TEST(AbbrevList, RedefiningReplacesTheTextInPlace) {
    TestEditor t;
    ASSERT_EQ(abbrev_add("b", "one"), TRUE);
    ASSERT_EQ(abbrev_add("a", "x"), TRUE);
    ASSERT_EQ(abbrev_add("c", "y"), TRUE);
    ASSERT_EQ(abbrev_add("b", "two"), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(text_of("b"), "two");
}

TEST(AbbrevList, LookupIsExactAndCaseSensitive) {
    TestEditor t;
    ASSERT_EQ(abbrev_add("teh", "the"), TRUE);
    ASSERT_EQ(abbrev_add("empty", ""), TRUE);
    struct Row {
        const char* name;
        const char* expect;
    };
    for (const Row& r : {Row{"teh", "the"}, Row{"Teh", "<none>"}, Row{"te", "<none>"}, Row{"tehx", "<none>"},
                         Row{"", "<none>"}, Row{"empty", ""}})
        EXPECT_EQ(text_of(r.name), r.expect) << r.name;
}

TEST(AbbrevList, DeleteTakesOnlyThatName) {
    TestEditor t;
    for (const char* name : {"a", "b", "c"}) ASSERT_EQ(abbrev_add(name, name), TRUE);
    EXPECT_EQ(abbrev_delete("b"), TRUE);
    EXPECT_EQ(abbrev_delete("b"), FALSE);
    EXPECT_EQ(abbrev_delete("B"), FALSE);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(abbrev_delete("a"), TRUE);  // the head
    EXPECT_EQ(abbrev_delete("c"), TRUE);  // the last
    EXPECT_EQ(ed->abbrevs.list, nullptr);
    abbrev_add("x", "y");
    abbrev_clear();
    EXPECT_EQ(ed->abbrevs.list, nullptr);
}

TEST(AbbrevList, NamesAreCutTo32AndNeverEmpty) {
    TestEditor t;
    std::string long_name(40, 'n');
    ASSERT_EQ(abbrev_add(long_name.c_str(), "long"), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{std::string(32, 'n')}));
    EXPECT_EQ(text_of(long_name.c_str()), "<none>");
    EXPECT_EQ(text_of(std::string(32, 'n').c_str()), "long");
    EXPECT_EQ(abbrev_add("", "nothing"), FALSE);
    EXPECT_EQ(names().size(), 1u);
}

TEST(AbbrevList, TextsOfAnyLength) {
    TestEditor t;
    std::string text(5000, 'q');
    ASSERT_EQ(abbrev_add("q", text.c_str()), TRUE);
    EXPECT_EQ(text_of("q"), text);
}

// Both the text and the record are allocated: whichever fails, the
// definition there was stays whole.
TEST(AbbrevList, OutOfMemoryKeepsTheOldDefinition) {
    TestEditor t;
    ASSERT_EQ(abbrev_add("a", "old"), TRUE);
    fail_allocation_after(1);
    EXPECT_EQ(abbrev_add("a", "new"), FALSE);
    EXPECT_EQ(text_of("a"), "old");
    for (long n : {1L, 2L}) {
        fail_allocation_after(n);
        EXPECT_EQ(abbrev_add("b", "new"), FALSE) << n;
        EXPECT_EQ(names(), (std::vector<std::string>{"a"})) << n;
    }
    fail_allocation_after(0);
    EXPECT_EQ(abbrev_add("b", "new"), TRUE);
}

}  // namespace
