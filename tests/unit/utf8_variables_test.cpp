// The character variables in UTF-8 mode: $curchar reads and sets a whole
// character by its code point; outside it, a byte as before.
#include <gtest/gtest.h>

#include <string>

#include "macro/variables.h"
#include "test_editor.h"

namespace {

int set_curchar(const char* value) { return set_variable(find_variable("$curchar", VariableScope::lookup), value); }

TEST(Utf8Variables, CurcharReadsTheCharacterAtThePoint) {
    const struct {
        const char* text;
        const char* latin1;
        const char* utf8;
    } cases[] = {
        {"caf|\xc3\xa9\n", "195", "233"},
        {"|\xe4\xb8\xad\n", "228", "20013"},
        {"|\xff\n", "255", "255"},  // a stray byte reads as its value
        {"ab|\n", "13", "13"},
    };
    for (bool utf8 : {false, true}) {
        for (const auto& c : cases) {
            TestEditor t;
            if (utf8) t.use_utf8();
            t.set_text(c.text);
            EXPECT_EQ(std::string(get_environment_variable("curchar")), utf8 ? c.utf8 : c.latin1) << c.text;
        }
    }
}

TEST(Utf8Variables, CurcharSetsAWholeCharacter) {
    const struct {
        const char* text;
        const char* value;
        int status;
        const char* latin1;  // nullptr: refused, text unchanged
        const char* utf8;
    } cases[] = {
        {"caf|\xc3\xa9!\n", "65", TRUE, "caf|A\xa9!\n", "caf|A!\n"},
        {"caf|e!\n", "233", TRUE, "caf|\xe9!\n", "caf|\xc3\xa9!\n"},
        {"|x\n", "20013", TRUE, nullptr, "|\xe4\xb8\xad\n"},
        {"|x\n", "55296", FALSE, nullptr, nullptr},  // a surrogate is no character
        {"|x\n", "1114112", FALSE, nullptr, nullptr},
    };
    for (bool utf8 : {false, true}) {
        for (const auto& c : cases) {
            TestEditor t;
            if (utf8) t.use_utf8();
            t.set_text(c.text);
            const char* expect = utf8 ? c.utf8 : c.latin1;
            int status = set_curchar(c.value);
            if (expect == nullptr) {
                EXPECT_EQ(status, FALSE) << c.value;
                EXPECT_EQ(t.text_with_point(), c.text) << c.value;
            } else {
                EXPECT_EQ(status, c.status) << c.value;
                EXPECT_EQ(t.text_with_point(), expect) << c.value;
            }
        }
    }
}

}  // namespace
