// Tag lookup: words found through tags files made by ctags and written by
// hand, the way back, going on to the next entry, and the failures.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/bindings.h"
#include "core/editor.h"
#include "edit/motion.h"
#include "file/file_commands.h"
#include "scenario.h"
#include "search/pattern.h"
#include "search/search_commands.h"
#include "tags/tags.h"
#include "temp_dir.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr const char* kProg =
    "/* const char *quote(void) { return \"a\"; } was here */\n"
    "static int helper(int n) { return n + 1; }\n"
    "int ratio(int a, int b) { return a / b; }\n"
    "const char *quote(void) { return \"a;\"; }\n"
    "int star(int *p) { return p[0] * 2; }\n"
    "int _hidden;\n"
    "int main(void)\n"
    "{\n"
    "    return helper(answer());\n"
    "}\n";

constexpr const char* kLib =
    "#define LIMIT 10\n"
    "\n"
    "int answer(void)\n"
    "{\n"
    "    return LIMIT + 31;\n"
    "}\n"
    "\n"
    "int helper(int n)\n"
    "{\n"
    "    return n;\n"
    "}\n";

// Makes one shell word of s. Within single quotes the shell takes each character as it is except
// the single quote, so that one closes the quotes, adds an escaped quote and opens them again:
// it's becomes 'it'\''s'. An empty s gives '', still a word.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// prog.c and lib.c in dir, with the tags file universal-ctags makes for
// them (extension fields and all).
void make_project(const TempDir& dir) {
    // Both sources must be on disk before ctags runs, since it reads them from there.
    write_bytes(dir.file("prog.c"), kProg);
    write_bytes(dir.file("lib.c"), kLib);
    // The cd makes ctags write its tags file in the directory and name the sources relative to it.
    // --options=NONE keeps the user's own ctags settings from changing the output.
    std::string command = "cd " + quoted(dir.path()) + " && ctags --options=NONE prog.c lib.c 2>/dev/null";
    // A failed ASSERT returns from this helper only, not from the test that called it, so the test
    // goes on without its tags file and fails further down too.
    ASSERT_EQ(std::system(command.c_str()), 0) << "ctags (universal-ctags) is needed: tools/ensure-deps.sh installs it";
    // Checks that the entry ends its search text with the ;" marker before the extension fields.
    // The tests on generated files are meant to meet that form, and the hand-written entries cover
    // the plain one.
    ASSERT_NE(read_bytes(dir.file("tags")).find("main\tprog.c\t/^int main(void)$/;\""), std::string::npos);
}

// The three commands on keys of their own.
void bind_tag_keys() {
    // These keys are FN1, FN2 and FN3 in the strings given to type. A test that needs a command's
    // return value calls the function directly instead, as typing gives none back.
    bind_key(Key::function | '1', tag_word, nullptr);
    bind_key(Key::function | '2', re_tag_word, nullptr);
    bind_key(Key::function | '3', back_from_tag_word, nullptr);
}

// Visits the file and puts the point on a line (from 1) and offset.
void visit(const std::string& path, int line, int offset) {
    // As in make_project, a failure here leaves only this helper.
    ASSERT_EQ(getfile(path.c_str()), TRUE);
    goto_line_number(line);
    // The offset counts bytes from 0 and is stored without a check against the line's length, so
    // the caller must give one that lies in the line.
    curwp()->pos.dot_offset = static_cast<int16_t>(offset);
}

// The point's line with "|" at the point.
std::string line_with_point() {
    const Window* wp = curwp();
    // The length is taken from used, not from a terminating null.
    std::string s(wp->pos.dot_line->text(), static_cast<size_t>(wp->pos.dot_line->used));
    // An offset equal to the length is fine and puts the bar at the end; a greater one makes
    // insert throw.
    s.insert(static_cast<size_t>(wp->pos.dot_offset), "|");
    return s;
}

// Counts from 1, as the line given to visit does.
long point_line() { return line_number(curbp(), curwp()->pos.dot_line); }

TEST(TagWord, FindsDefinitionsInAGeneratedTagsFile) {
    const struct {
        const char* name;
        int line, offset;   // the point in prog.c
        // On a word, FN1 alone is enough. Where the point is not on one, the command asks, and the
        // keys go on with the answer and RET.
        const char* keys;
        const char* buffer;
        // The bar stands before the name itself, not at the start of the matched line: for main
        // that is offset 4, after "int ".
        const char* at_point;
    } cases[] = {
        {"word_at_point_in_the_same_file", 7, 6, "FN1", "prog.c", "int |main(void)"},
        {"point_on_the_first_character", 7, 4, "FN1", "prog.c", "int |main(void)"},
        {"point_on_the_last_character", 9, 23, "FN1", "lib.c", "int |answer(void)"},
        {"another_file", 9, 20, "FN1", "lib.c", "int |answer(void)"},
        {"typed_word_when_not_on_a_word", 1, 0, "FN1 LIMIT RET", "lib.c", "#define |LIMIT 10"},
        {"underscore_slot", 1, 0, "FN1 _hidden RET", "prog.c", "int |_hidden;"},
        {"escaped_slash_in_the_line", 1, 0, "FN1 ratio RET", "prog.c", "int |ratio(int a, int b) { return a / b; }"},
        // The line itself holds ';"'; the comment above shares its start.
        {"field_marker_inside_the_line", 1, 0, "FN1 quote RET", "prog.c",
         "const char *|quote(void) { return \"a;\"; }"},
    };
    for (const auto& c : cases) {
        // Each case has its own directory and editor, so no tags record, open buffer or last
        // lookup carries over from the case before.
        TempDir dir;
        make_project(dir);
        TestEditor t;
        bind_tag_keys();
        visit(dir.file("prog.c"), c.line, c.offset);
        t.type(c.keys);
        EXPECT_STREQ(curbp()->name, c.buffer) << c.name;
        EXPECT_EQ(line_with_point(), c.at_point) << c.name;
        // A successful lookup leaves this set, which re_tag_word needs in order to go on.
        EXPECT_TRUE(ed->tags.last_lookup) << c.name;
    }
}

TEST(TagWord, WordsWithoutAnEntryLeaveEverythingAsItWas) {
    const struct {
        const char* name;
        const char* word;
        const char* message;
    } cases[] = {
        {"unknown_word", "nosuch", "[No tag entry for 'nosuch' found]"},
        {"first_character_without_a_slot", "9lives", "[No tag entry for '9lives' found]"},
        {"prefix_of_an_entry", "hel", "[No tag entry for 'hel' found]"},
        {"sorts_after_every_entry", "zzz", "[No tag entry for 'zzz' found]"},
        {"long_word_cut_to_29", "abcdefghijklmnopqrstuvwxyz0123456789",
         "[No tag entry for 'abcdefghijklmnopqrstuvwxyz012' found]"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        make_project(dir);
        TestEditor t;
        bind_tag_keys();
        visit(dir.file("prog.c"), 8, 0);
        t.type(std::string("FN1 ") + c.word + " RET");
        EXPECT_STREQ(curbp()->name, "prog.c") << c.name;
        EXPECT_EQ(line_with_point(), "|{") << c.name;
        EXPECT_EQ(t.last_message(), c.message) << c.name;
        // A failed lookup must leave nothing for re_tag_word to go on from.
        EXPECT_FALSE(ed->tags.last_lookup) << c.name;
    }
}

TEST(TagWord, AbortedPromptReturnsFalse) {
    TempDir dir;
    make_project(dir);
    TestEditor t;
    visit(dir.file("prog.c"), 8, 0);
    // The key is queued, not typed, because tag_word is called directly for its status and reads
    // the ^G at its prompt.
    t.push_keys("^G");
    EXPECT_EQ(tag_word(false, 1), FALSE);
    EXPECT_EQ(line_with_point(), "|{");
}

TEST(TagWord, IntoAnotherFileAndBack) {
    TempDir dir;
    make_project(dir);
    TestEditor t;
    bind_tag_keys();
    // Offset 14 is the p of helper, which spans 11 to 16; the way back must return to this offset,
    // not to the start of the word.
    visit(dir.file("prog.c"), 9, 14);  // on "helper(answer())"
    t.type("FN1");
    EXPECT_STREQ(curbp()->name, "lib.c");
    EXPECT_EQ(line_with_point(), "int |helper(int n)");
    t.type("FN3");
    EXPECT_STREQ(curbp()->name, "prog.c");
    EXPECT_EQ(line_with_point(), "    return hel|per(answer());");
    // One way back only: a second one does nothing.
    t.type("^N FN3");
    EXPECT_STREQ(curbp()->name, "prog.c");
    EXPECT_EQ(point_line(), 10);
    // Having nowhere to go back to still counts as success.
    EXPECT_EQ(back_from_tag_word(false, 1), TRUE);
}

TEST(TagWord, InTheSameFileAndBackThroughMarkZero) {
    TempDir dir;
    make_project(dir);
    TestEditor t;
    bind_tag_keys();
    // Offset 0 is in the indentation, so FN1 asks for the word.
    visit(dir.file("prog.c"), 9, 0);
    t.type("FN1 _hidden RET");
    EXPECT_EQ(line_with_point(), "int |_hidden;");
    t.type("FN3");
    EXPECT_EQ(line_with_point(), "|    return helper(answer());");
    t.type("^P FN3");
    EXPECT_EQ(point_line(), 8);
}

TEST(ReTagWord, GoesOnToTheNextEntryAndBackToTheStart) {
    TempDir dir;
    make_project(dir);
    TestEditor t;
    bind_tag_keys();
    visit(dir.file("prog.c"), 9, 14);
    // The entries for helper stand in the order of the tags file, where lib.c sorts before prog.c,
    // so the first hit is in lib.c.
    t.type("FN1");
    EXPECT_STREQ(curbp()->name, "lib.c");
    // The second entry for helper is in the file the lookup started in.
    t.type("FN2");
    EXPECT_STREQ(curbp()->name, "prog.c");
    EXPECT_EQ(line_with_point(), "static int |helper(int n) { return n + 1; }");
    t.type("FN2");
    EXPECT_EQ(t.last_message(), "[No additional tag entry for 'helper' found]");
    // Running out of entries leaves the point on the last one found.
    EXPECT_EQ(line_with_point(), "static int |helper(int n) { return n + 1; }");
    t.type("FN3");
    EXPECT_STREQ(curbp()->name, "prog.c");
    EXPECT_EQ(line_with_point(), "    return hel|per(answer());");
}

TEST(ReTagWord, FromAnotherFileAndBack) {
    TempDir dir;
    make_project(dir);
    // Replaces the generated tags file. Neither entry is in prog.c, so the way back has to leave a
    // file that FN2 opened.
    write_bytes(dir.file("tags"),
                "helper\tlib.c\t/^int helper(int n)$/\n"
                "helper\tother.c\t/^int helper;$/\n");
    write_bytes(dir.file("other.c"), "/* other */\nint helper;\n");
    TestEditor t;
    bind_tag_keys();
    visit(dir.file("prog.c"), 9, 14);
    t.type("FN1 FN2");
    EXPECT_STREQ(curbp()->name, "other.c");
    EXPECT_EQ(line_with_point(), "int |helper;");
    t.type("FN3");
    EXPECT_STREQ(curbp()->name, "prog.c");
    EXPECT_EQ(line_with_point(), "    return hel|per(answer());");
}

TEST(ReTagWord, SilentWithoutASuccessfulTagWord) {
    TempDir dir;
    make_project(dir);
    TestEditor t;
    bind_tag_keys();
    visit(dir.file("prog.c"), 9, 14);
    EXPECT_EQ(re_tag_word(false, 1), FALSE);  // no lookup yet
    t.type("FN1");
    ASSERT_STREQ(curbp()->name, "lib.c");
    // ^E takes the point past the closing parenthesis, off any word, so FN1 prompts for nosuch.
    t.type("^E FN1 nosuch RET");  // a failed lookup after a good one
    ASSERT_EQ(t.last_message(), "[No tag entry for 'nosuch' found]");
    EXPECT_EQ(re_tag_word(false, 1), FALSE);
    // The message is still the one from the failed FN1, so re_tag_word added none of its own.
    EXPECT_EQ(t.last_message(), "[No tag entry for 'nosuch' found]");
    EXPECT_STREQ(curbp()->name, "lib.c");
}

TEST(TagWord, TheIndexIsBuiltOnceWithItsMessage) {
    TempDir dir;
    write_bytes(dir.file("a.c"), "int beta;\nint alpha;\n");
    const std::string tags =
        "!_TAG_FILE_SORTED\t1\t/0=unsorted/\n"
        "alpha\ta.c\t/^int alpha;$/\n"
        "beta\ta.c\t/^int beta;$/\n"
        "beta2\ta.c\t/^int beta;$/\n";
    write_bytes(dir.file("tags"), tags);
    TestEditor t;
    ASSERT_EQ(getfile(dir.file("a.c").c_str()), TRUE);
    curwp()->pos.dot_offset = 5;  // in "beta"
    // Called directly, lookup makes the record current, and fix_index below works on that record.
    ASSERT_EQ(lookup(), TRUE);
    TagFile* tf = ed->tags.current;
    fix_index();
    EXPECT_EQ(t.last_message(), "[Indexing 'tags' file, please wait...]");
    EXPECT_EQ(tf->indexed, 1);
    // The index holds the byte offset of the first entry for each first character. The header line
    // takes 33 bytes and alpha's entry 25, so alpha is at 33 and beta at 58.
    EXPECT_EQ(tf->index[27], static_cast<int>(tags.find("alpha")));
    // beta2 shares this slot, which keeps the offset of the earlier entry.
    EXPECT_EQ(tf->index[28], static_cast<int>(tags.find("beta")));
    // -1 marks a character that no entry starts with.
    EXPECT_EQ(tf->index[29], -1);  // "c"
    EXPECT_EQ(tf->index[0], -1);   // "_"; "!" has no slot

    // Later lookups in the directory use the same record and its index.
    write_message("[before]");
    fix_index();
    // Had the index been built again, its message would have replaced this one.
    EXPECT_EQ(t.last_message(), "[before]");
    EXPECT_EQ(tag_word(false, 1), TRUE);
    EXPECT_EQ(ed->tags.current, tf);
    EXPECT_EQ(line_with_point(), "int |beta;");
}

TEST(TagWord, HandWrittenEntries) {
    const struct {
        const char* name;
        const char* tags;
        const char* word;
        const char* at_point;  // nullptr: not found
        const char* message;   // nullptr: not checked
    } cases[] = {
        {"plain_form", "main\tprog.c\t/^int main(void)$/\n", "main", "int |main(void)", nullptr},
        {"blanks_between_fields", "main\tprog.c   /^int main(void)$/\n", "main", "int |main(void)", nullptr},
        {"carriage_return_line_end", "main\tprog.c\t/^int main(void)$/\r\n", "main", "int |main(void)", nullptr},
        {"exact_entry_before_a_longer_one", "foo\tf.c\t/^int foo;$/\nfoobar\tf.c\t/^int foobar;$/\n", "foo",
         "int |foo;", nullptr},
        {"longer_entry", "foo\tf.c\t/^int foo;$/\nfoobar\tf.c\t/^int foobar;$/\n", "foobar", "int |foobar;", nullptr},
        {"prefix_finds_nothing", "foo\tf.c\t/^int foo;$/\nfoobar\tf.c\t/^int foobar;$/\n", "fo", nullptr,
         "[No tag entry for 'fo' found]"},
        // Names and search texts of other forms are searched as plain text.
        {"pattern_without_caret_and_dollar", "main\tprog.c\t/xint main(void)/\n", "main", "int |main(void)",
         nullptr},
        {"magic_characters_are_plain_text", "odd\tf.c\t/^int odd[2] = {1}; \\/* .* $/\n", "odd",
         "int |odd[2] = {1}; /* .* */", nullptr},
        {"backslash_pairs", "bs\tf.c\t/^char *bs = \"\\\\\\\\\";$/\n", "bs", "char *|bs = \"\\\\\";", nullptr},
        {"no_search_text", "main\tprog.c\n", "main", nullptr, "[Malformed tag entry for 'main']"},
        {"empty_search_text", "main\tprog.c\t/^$/\n", "main", nullptr, "[Malformed tag entry for 'main']"},
        {"no_file_name", "main\t\t\n", "main", nullptr, "[Malformed tag entry for 'main']"},
        {"text_not_in_the_file", "main\tprog.c\t/^int main(int argc)$/\n", "main", nullptr,
         "[Failed to tag 'main']"},
        {"text_not_in_another_file", "main\tf.c\t/^int main(int argc)$/\n", "main", nullptr,
         "[Failed to tag 'main']"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(dir.file("prog.c"), kProg);
        // foobar comes before foo, so a search that stopped at "int foo" would land on the wrong
        // line. In the last line the C string holds two backslashes; its tags entry has four, each
        // pair standing for one.
        write_bytes(dir.file("f.c"), "int foobar;\nint foo;\nint odd[2] = {1}; /* .* */\nchar *bs = \"\\\\\";\n");
        write_bytes(dir.file("tags"), c.tags);
        TestEditor t;
        bind_tag_keys();
        // Every buffer in MAGIC mode: the search texts must still be plain.
        ed->text.gmode |= Mode::magic;
        visit(dir.file("prog.c"), 8, 0);
        curbp()->modes |= Mode::magic;
        // A pattern of the user's own, which a lookup must put back whether it succeeds or fails.
        std::strcpy(ed->search.pattern, "mine");
        t.type(std::string("FN1 ") + c.word + " RET");
        if (c.at_point != nullptr) {
            EXPECT_EQ(line_with_point(), c.at_point) << c.name;
        } else {
            // This holds for text_not_in_another_file too: f.c is searched in vain, and the point
            // is back in prog.c where it was.
            EXPECT_STREQ(curbp()->name, "prog.c") << c.name;
            EXPECT_EQ(line_with_point(), "|{") << c.name;
            EXPECT_FALSE(ed->tags.last_lookup) << c.name;
        }
        if (c.message != nullptr) {
            EXPECT_EQ(t.last_message(), c.message) << c.name;
        }
        EXPECT_STREQ(ed->search.pattern, "mine") << c.name;
    }
}

// In UTF-8 mode the word at the point takes its multi-byte letters whole,
// from wherever in it the point stands.
TEST(TagWord, Utf8WordAtThePoint) {
    // Offsets into the word: 0 is its first byte, 3 the first byte of the two-byte letter, 5 the
    // underscore after it and 6 the last byte.
    for (int offset : {0, 3, 5, 6}) {
        TempDir dir;
        write_bytes(dir.file("f.c"), "int caf\xc3\xa9_x;\nint caf;\nuse(caf\xc3\xa9_x);\n");
        write_bytes(dir.file("tags"), "caf\tf.c\t/^int caf;$/\ncaf\xc3\xa9_x\tf.c\t/^int caf\xc3\xa9_x;$/\n");
        TestEditor t;
        t.use_utf8();
        bind_tag_keys();
        visit(dir.file("f.c"), 3, 4 + offset);
        t.type("FN1");
        EXPECT_EQ(line_with_point(), "int |caf\xc3\xa9_x;") << offset;
    }
}

TEST(TagWord, AMalformedLineOpensNothing) {
    TempDir dir;
    write_bytes(dir.file("prog.c"), kProg);
    write_bytes(dir.file("tags"), "main\tother.c\n");
    // The file exists and holds a matching line, so only the missing search text can stop the
    // lookup.
    write_bytes(dir.file("other.c"), "int main(void)\n");
    TestEditor t;
    visit(dir.file("prog.c"), 7, 5);
    EXPECT_EQ(tag_word(false, 1), FALSE);
    EXPECT_EQ(t.last_message(), "[Malformed tag entry for 'main']");
    // The entry has to be found malformed before its file is opened, or a buffer for other.c would
    // be left in the list.
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) EXPECT_STRNE(bp->name, "other.c");
}

TEST(TagWord, RelativeFileNamesAreRelativeToTheTagsFile) {
    TempDir dir;
    ASSERT_EQ(std::system(("mkdir " + quoted(dir.file("sub"))).c_str()), 0);
    write_bytes(dir.file("top.c"), "int down;\n");
    write_bytes(dir.file("sub/low.c"), "int up;\n");
    write_bytes(dir.file("tags"), "up\tsub/low.c\t/^int up;$/\n");
    // Each directory has its own tags file, and the one beside the visited file is used.
    write_bytes(dir.file("sub/tags"), "down\t../top.c\t/^int down;$/\n");
    const struct {
        const char* name;
        const char* from;
        const char* word;
        // Joined to the directory's path as it stands: the ".." is kept in the buffer's file name,
        // not resolved.
        const char* visited;
        const char* at_point;
    } cases[] = {
        {"into_a_subdirectory", "top.c", "up", "/sub/low.c", "int |up;"},
        {"climbing_out", "sub/low.c", "down", "/sub/../top.c", "int |down;"},
    };
    for (const auto& c : cases) {
        TestEditor t;
        bind_tag_keys();
        ASSERT_EQ(getfile(dir.file(c.from).c_str()), TRUE) << c.name;
        // ^E puts the point after the semicolon, so FN1 asks for the word.
        t.type(std::string("^E FN1 ") + c.word + " RET");
        EXPECT_EQ(std::string(curbp()->file_name), dir.path() + c.visited) << c.name;
        EXPECT_EQ(line_with_point(), c.at_point) << c.name;
    }
}

TEST(TagWord, SearchPatternAndModesAreKept) {
    TempDir dir;
    make_project(dir);
    TestEditor t;
    bind_tag_keys();
    visit(dir.file("prog.c"), 1, 0);
    curbp()->modes |= Mode::magic;
    std::strcpy(ed->search.pattern, "re.urn [a-z]");
    // The pattern was written straight into the editor's state, so the tables the search uses are
    // built here by hand.
    build_skip_tables();
    int modes = curbp()->modes;
    t.type("FN1 star RET");  // its line holds "*" and "[0]"
    EXPECT_EQ(line_with_point(), "int |star(int *p) { return p[0] * 2; }");
    EXPECT_EQ(curbp()->modes, modes);
    EXPECT_STREQ(ed->search.pattern, "re.urn [a-z]");
    // The pattern is still a MAGIC one.
    EXPECT_EQ(hunt_forward(false, 1), TRUE);
    // As a MAGIC pattern it matches "return p" on this line and leaves the point after the match.
    // As plain text it occurs nowhere in prog.c.
    EXPECT_EQ(line_with_point(), "int star(int *p) { return p|[0] * 2; }");
}

TEST(TagWord, NoTagsFileToRead) {
    // Only a regular file is read: a FIFO of that name must not hang the
    // editor waiting for a writer.
    const struct {
        const char* name;
        const char* make;  // a shell command run in the directory, or nullptr
    } cases[] = {
        {"missing", nullptr},
        {"a_directory", "mkdir tags"},
        {"a_fifo", "mkfifo tags"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_bytes(dir.file("prog.c"), kProg);
        if (c.make != nullptr) {
            ASSERT_EQ(std::system(("cd " + quoted(dir.path()) + " && " + c.make).c_str()), 0);
        }
        TestEditor t;
        bind_tag_keys();
        visit(dir.file("prog.c"), 7, 5);
        t.type("FN1");
        // A directory or FIFO called tags gives the same message as no file at all.
        EXPECT_EQ(t.last_message(), "[Sorry, can't find any 'tags']") << c.name;
        EXPECT_EQ(line_with_point(), "int m|ain(void)") << c.name;
        EXPECT_EQ(ed->tags.current, nullptr) << c.name;
        EXPECT_EQ(re_tag_word(false, 1), FALSE) << c.name;
        EXPECT_EQ(back_from_tag_word(false, 1), TRUE) << c.name;
    }
}

TEST(TagWord, NoMemoryForTheRecord) {
    TempDir dir;
    make_project(dir);
    TestEditor t;
    visit(dir.file("prog.c"), 7, 5);
    // Set only once the file is open, so that the failure falls in tag_word and not in visit, and
    // lifted again before the checks.
    fail_allocation_after(1, true);
    EXPECT_EQ(tag_word(false, 1), FALSE);
    fail_allocation_after(0);
    EXPECT_EQ(t.last_message(), "[OUT OF MEMORY]");
    // No half-made record may stay current, or the next lookup would use it.
    EXPECT_EQ(ed->tags.current, nullptr);
}

TEST(TagWord, RefusedInRestrictedMode) {
    TempDir dir;
    make_project(dir);
    TestEditor t;
    visit(dir.file("prog.c"), 7, 5);
    ed->core.restricted = true;
    for (CommandFn fn : {tag_word, re_tag_word, back_from_tag_word}) {
        // Overwrites the refusal from the command before, so each one has to give its own.
        write_message("[before]");
        EXPECT_EQ(fn(false, 1), FALSE);
        EXPECT_EQ(t.last_message(), "[That command is RESTRICTED]");
        EXPECT_EQ(line_with_point(), "int m|ain(void)");
    }
}

}  // namespace
