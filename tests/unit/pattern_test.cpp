// The pattern compiler and matcher: how a MAGIC pattern is read into
// elements, its errors, the skip tables, and what a scan finds in both
// directions, with its groups, marks and point.
#include "search/pattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "command_line_args.h"
#include "core/editor.h"
#include "heap_in_use.h"
#include "term/memory.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// One-letter names keep the search tables narrow. The modes are bits that are or-ed into the
// buffer's modes, so a row may give 0, either one, or M | E for a magic search that also tells
// upper from lower case.
constexpr int M = Mode::magic;
constexpr int E = Mode::exact;
constexpr Direction F = Direction::forward;
constexpr Direction B = Direction::backward;

// Puts a pattern in place by hand: the text with its closing NUL, then the skip tables built from
// it, then the old compiled lists dropped so that the next compile reads the new text. The strict
// size check leaves room for the NUL. A failed ASSERT returns from this helper alone, so the
// calling test goes on with the earlier pattern.
void set_pattern(const std::string& text) {
    ASSERT_LT(text.size(), sizeof ed->search.pattern);
    std::memcpy(ed->search.pattern, text.c_str(), text.size() + 1);
    build_skip_tables();
    clear_pattern();
}

// Turns an element list into text that a table can hold. Elements are parted by one blank and a
// closure sign follows its element directly, so 'a' with zero_or_more, then any, reads as "'a'*
// .". The list has no length: the walk depends on its end element.
std::string describe(const PatternElement* list) {
    std::string out;
    // The kind also carries the closure flags, so it is masked here and in the switch. Unmasked, a
    // starred literal would match none of the cases.
    for (const PatternElement* e = list; (e->kind & Element::kind_mask) != Element::end; ++e) {
        if (!out.empty()) out += ' ';
        switch (e->kind & Element::kind_mask) {
            // The same characters show as "skip" or as "run" depending on whether the element has
            // a skip table or bare text. That difference is what the tests look at when they ask
            // whether a list starts with a table search.
            case Element::skip_literal: out += "skip(" + std::string(e->value.table->text) + ")"; break;
            case Element::literal_run: out += "run(" + std::string(e->value.text) + ")"; break;
            case Element::literal_char: out += std::string("'") + static_cast<char>(e->value.c) + "'"; break;
            case Element::any: out += "."; break;
            case Element::char_class: out += "[]"; break;
            case Element::negated_class: out += "[^]"; break;
            case Element::line_start: out += "^"; break;
            case Element::line_end: out += "$"; break;
            case Element::word_start: out += "<"; break;
            case Element::word_end: out += ">"; break;
            // The number stands inside the bracket on both ends, so a backward list reads
            // naturally as mirrored: group 1 around 'a' gives "(1 'a' 1)" forward and "1) 'a' (1"
            // backward.
            case Element::group_start: out += "(" + std::to_string(e->value.c); break;
            case Element::group_end: out += std::to_string(e->value.c) + ")"; break;
            default: out += "?" + std::to_string(e->kind); break;
        }
        if (e->kind & Element::zero_or_more) out += "*";
        if (e->kind & Element::one_or_more) out += "+";
        if (e->kind & Element::zero_or_one) out += "?";
    }
    return out;
}

// How a pattern is read: the forward and backward lists, or "" for both
// when nothing in it is special (no compiled pattern, the magic flag clear).
struct Reading {
    const char* pattern;
    const char* forward;
    // For a pattern with nothing special this is left unread, since the test moves on once it has
    // seen that no forward list exists.
    const char* backward;
};

TEST(PatternCompiler, ReadsEachConstructIntoItsElement) {
    // Three rules explain most rows. A run gets a skip table only as the first element of its
    // list, so "^foo" has run(foo) forward but skip(oof) backward. A single character is a literal
    // and not a run. A closure splits off the character before it, so "abc*" leaves "ab" as the
    // run and gives 'c' the star. The backward list holds the same elements in reverse order, with
    // the text of each run reversed too.
    const Reading cases[] = {
        {"abc", "", ""},
        {"a.c", "'a' . 'c'", "'c' . 'a'"},
        {"^foo", "^ run(foo)", "skip(oof) ^"},
        {"foo$", "skip(foo) $", "$ run(oof)"},
        {"^", "^", "^"},
        {"$", "$", "$"},
        {"^$", "^ $", "$ ^"},
        // Anchors only at the ends; elsewhere they are text and not magic.
        {"x^y", "", ""},
        {"x$y", "", ""},
        {"a$b$", "'a' run($b) $", "$ run(b$) 'a'"},
        // A closure takes the last character of a run for itself.
        {"ab*", "'a' 'b'*", "'b'* 'a'"},
        {"abc*", "skip(ab) 'c'*", "'c'* run(ba)"},
        {"ab\\**", "skip(ab) '*'*", "'*'* run(ba)"},
        {"a?b+", "'a'? 'b'+", "'b'+ 'a'?"},
        {"\\a*", "'a'*", "'a'*"},
        // Not after a group, an anchor, another closure or at the start.
        {"\\(ab\\)*", "(1 run(ab) 1) '*'", "'*' 1) run(ba) (1"},
        {"a**", "'a'* '*'", "'*' 'a'*"},
        {"a***", "'a'* '*'*", "'*'* 'a'*"},
        {"[x]*?", "[]* '?'", "'?' []*"},
        {"^*", "^ '*'", "'*' ^"},
        {"*a", "", ""},
        {"\\<w\\>", "< 'w' >", "> 'w' <"},
        // A backslash makes the pattern magic even when it only escapes.
        {"a\\.b", "skip(a.b)", "skip(b.a)"},
        {"ab\\", "skip(ab\\)", "skip(\\ba)"},
        {"\\)", "')'", "')'"},
        {"a.bc", "'a' . run(bc)", "skip(cb) . 'a'"},
        {"x\\(y*\\)z", "'x' (1 'y'* 1) 'z'", "'z' 1) 'y'* (1 'x'"},
        {"\\(a\\(b\\)c\\)", "(1 'a' (2 'b' 2) 'c' 1)", "1) 'c' 2) 'b' (2 'a' (1"},
        {"\\(a\\)\\)", "(1 'a' 1) ')'", "')' 1) 'a' (1"},
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.pattern);
        TestEditor t;
        set_pattern(c.pattern);
        ASSERT_EQ(compile_pattern(), TRUE);
        // An empty forward text in the row stands for "not magic". Compiling still returns TRUE
        // then, but it leaves no list, so describe() must not be called: it would read through a
        // null pointer.
        bool magic = *c.forward != '\0';
        EXPECT_EQ(ed->search.magic, magic);
        if (!magic) {
            EXPECT_EQ(ed->search.compiled_forward, nullptr);
            continue;
        }
        EXPECT_EQ(describe(ed->search.compiled_forward), c.forward);
        EXPECT_EQ(describe(ed->search.compiled_backward), c.backward);
    }
}

TEST(PatternCompiler, CountsGroupsAndSharesClassBitmaps) {
    TestEditor t;
    // This compiles to seven elements: (1, 'a', 1), the class, (2, 'd', 2). The class is the
    // fourth from either end, which is why index 3 finds it in both lists.
    set_pattern("\\(a\\)[bc]\\(d\\)");
    ASSERT_EQ(compile_pattern(), TRUE);
    EXPECT_EQ(ed->search.group_count, 2);
    const PatternElement* f = ed->search.compiled_forward;
    const PatternElement* b = ed->search.compiled_backward;
    // Equal pointers, not merely equal bits: one bitmap serves both lists. Code that frees the
    // lists has to release it once, not once for each list.
    EXPECT_EQ(f[3].value.bitmap, b[3].value.bitmap);
    clear_pattern();
    EXPECT_EQ(ed->search.compiled_forward, nullptr);
    EXPECT_EQ(ed->search.compiled_backward, nullptr);
    EXPECT_EQ(ed->search.group_count, 0);
    EXPECT_FALSE(ed->search.magic);
}

// The bytes a class holds, in byte order, read in EXACT mode so that a
// letter stands only for itself.
std::string class_members(const char* pattern) {
    // The mode must be set before compile_pattern(), and the class must be the first thing in the
    // pattern, because element 0 is the one whose bitmap is read below.
    set_pattern(pattern);
    curbp()->modes |= Mode::exact;
    // None of the expected member strings equals this text, so a class that does not compile shows
    // up as a plain mismatch in the caller.
    if (compile_pattern() != TRUE) return "(failed)";
    const PatternElement& e = ed->search.compiled_forward[0];
    std::string out;
    // Byte c has its bit in bitmap[c / 8] at position c % 8: 'a' is 97, so byte 12, bit 1. Byte 0
    // is left out of the walk, and c is an int so that the loop can pass 255 and end.
    for (int c = 1; c < 256; ++c)
        if ((e.value.bitmap[c >> 3] >> (c & 7)) & 1) out += static_cast<char>(c);
    return out;
}

TEST(PatternCompiler, ClassMembers) {
    struct Case {
        const char* pattern;
        const char* members;
    };
    // A dash makes a range only between two members in rising order. In "[a-c-]" the last dash is
    // text, in "[z-a]" all three characters are, and so is the escaped dash of "[a\-z]". For
    // "[^abc]" the bitmap holds the listed bytes themselves, as the negation lies in the element's
    // kind. The last row ends a range at 0xFF, where a byte-sized counter would wrap around.
    const Case cases[] = {
        {"[abc]", "abc"},
        {"[a-c-]", "-abc"},
        {"[z-a]", "-az"},
        {"[-a]", "-a"},
        {"[a-a]", "a"},
        {"[a\\-z]", "-az"},
        {"[\\]\\-]", "-]"},
        {"[a^]", "^a"},
        {"[*.^$]", "$*.^"},
        {"[^abc]", "abc"},
        {"[0-2x-z]", "012xyz"},
        {"[\xfe-\xff]", "\xfe\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        TestEditor t;
        EXPECT_EQ(class_members(c.pattern), c.members);
    }
}

TEST(PatternCompiler, MalformedPatternsAreRefusedWithTheirMessage) {
    struct Case {
        const char* pattern;
        const char* message;
    };
    // A "]" straight after "[" or "[^" closes the class instead of joining it, so "x[]a]" is an
    // empty class followed by text. The row with ten groups is one over the limit, and in the last
    // row two groups are opened but just one is closed.
    const Case cases[] = {
        {"[]", "%No characters in character class"},
        {"[^]", "%No characters in character class"},
        {"x[]a]", "%No characters in character class"},
        {"[abc", "%Character class not ended"},
        {"[", "%Character class not ended"},
        {"[^", "%Character class not ended"},
        {"[a\\", "%Character class not ended"},
        {"[a-", "%Character class not ended"},
        {"\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)\\(j\\)", "Too many groups"},
        {"\\(ab", "Group not ended"},
        {"\\(a\\(b\\)", "Group not ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        TestEditor t;
        curbp()->modes |= Mode::magic;
        // A compiled pattern and a match from before: both go.
        set_pattern("a.");
        t.set_text("|ab\n");
        // The earlier match leaves the point after "ab". That is the position the end of the loop
        // compares with, and it shows that the refused pattern moved nothing.
        ASSERT_EQ(scan_for_match(search_pattern(F), F, true, 1), TRUE);
        set_pattern(c.pattern);
        EXPECT_EQ(compile_pattern(), FALSE);
        EXPECT_EQ(t.last_message(), c.message);
        EXPECT_EQ(ed->search.compiled_forward, nullptr);
        EXPECT_EQ(ed->search.compiled_backward, nullptr);
        EXPECT_FALSE(ed->search.magic);
        EXPECT_EQ(ed->search.group_count, 0);
        // Refusing a pattern drops what was compiled from it but keeps its text as it was typed.
        EXPECT_STREQ(ed->search.pattern, c.pattern);
        // A search with it reports the failure and changes nothing.
        EXPECT_EQ(search_pattern(F), nullptr);
        // The null from search_pattern() goes straight into the scan, so a caller need not test it
        // first: the scan answers FALSE and the point stays.
        EXPECT_EQ(scan_for_match(search_pattern(F), F, true, 1), FALSE);
        EXPECT_EQ(t.text_with_point(), "ab|\n");
    }
}

TEST(PatternCompiler, NineGroupsAreAllowed) {
    TestEditor t;
    set_pattern("\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)");
    ASSERT_EQ(compile_pattern(), TRUE);
    EXPECT_EQ(ed->search.group_count, 9);
}

TEST(PatternCompiler, EveryAllocationFailureIsReportedAndGivesBackWhatItTook) {
    // Element lists, a class bitmap, literal runs, the backward copy of a
    // run and the skip tables: each allocation in turn fails.
    const char* pattern = "abc[xy]de*";
    TestEditor t;
    set_pattern(pattern);
    // There is no upper bound because the loop ends at the first n for which compiling succeeds.
    // For each smaller n the compile must fail cleanly and leave the pattern ready for the next
    // try.
    for (long n = 1;; ++n) {
        SCOPED_TRACE(n);
        // Measured after the trace has been set up, so that the memory of the trace counts in both
        // readings and does not look like a leak.
        long before = heap_in_use();
        fail_allocation_after(n);
        int s = compile_pattern();
        // Turned off before the result is looked at, so that a pending failure cannot hit the
        // checks instead of the compiler.
        fail_allocation_after(0);
        if (s == TRUE) {
            // Guards the test itself: if the failures were not injected at all, the first round
            // would already succeed and nothing would have been tested.
            ASSERT_GT(n, 3);
            break;
        }
        EXPECT_EQ(t.last_message(), "%%Out of memory");
        EXPECT_EQ(ed->search.compiled_forward, nullptr);
        EXPECT_FALSE(ed->search.magic);
        // A negative reading gives no figure to compare with, so the leak check is passed over
        // then.
        if (before >= 0) {
            EXPECT_EQ(heap_in_use(), before);
        }
    }
    // The last allocation is the skip table: without it, the run stays.
    EXPECT_EQ(describe(ed->search.compiled_forward), "run(abc) [] 'd' 'e'*");
    EXPECT_EQ(describe(ed->search.compiled_backward), "'e'* 'd' [] run(cba)");
}

TEST(SkipTables, ShiftsFoldLettersAndTheLastCharacterJumps) {
    TestEditor t;
    std::strcpy(ed->search.pattern, "aBca");
    build_skip_tables();
    // A reference, kept through the second build_skip_tables() at the end of the test. This relies
    // on the table being filled again in place and not replaced.
    const SkipTable& f = *ed->search.forward_table;
    EXPECT_STREQ(f.text, "aBca");
    EXPECT_EQ(f.last, 3);
    EXPECT_EQ(f.jump, 3 + 3);
    // A shift is the distance from the last place a character has in the pattern to the pattern's
    // end. In "aBca" with last = 3, 'a' is at 3 and gives 0, 'b' at 1 gives 2, 'c' at 2 gives 1. A
    // character that is absent gives the whole length, 4. Both cases of a letter get the same
    // entry.
    EXPECT_EQ(f.shift['a'], 0);
    EXPECT_EQ(f.shift['A'], 0);
    EXPECT_EQ(f.shift['b'], 2);
    EXPECT_EQ(f.shift['B'], 2);
    EXPECT_EQ(f.shift['C'], 1);
    EXPECT_EQ(f.shift['x'], 4);
    EXPECT_EQ(f.shift[13], 4);
    EXPECT_EQ(f.shift[0xFF], 4);

    const SkipTable& b = *ed->search.backward_table;
    // The backward table is built over the reversed text. In "acBa" 'c' is at 1 and 'b' at 2, so
    // their shifts trade places compared with the forward table.
    EXPECT_STREQ(ed->search.reversed, "acBa");
    EXPECT_STREQ(b.text, "acBa");
    EXPECT_EQ(b.jump, 3 + 3);
    EXPECT_EQ(b.shift['c'], 2);
    EXPECT_EQ(b.shift['b'], 1);
    EXPECT_EQ(b.shift['a'], 0);
    // The lists for a plain search point at these tables rather than holding copies, so rebuilding
    // the tables is enough to bring the lists up to date.
    EXPECT_EQ(ed->search.plain_forward[0].value.table, &f);
    EXPECT_EQ(ed->search.plain_backward[0].value.table, &b);
    EXPECT_EQ(ed->search.plain_forward[1].kind, Element::end);

    std::strcpy(ed->search.pattern, "");
    build_skip_tables();
    // An empty pattern has length 0, so the index of its last character is -1. Code that uses last
    // as an index has to deal with this first.
    EXPECT_EQ(f.last, -1);
}

TEST(SkipTables, CommandLineSearchTextBuildsThem) {
    TestEditor t;
    // -g as well, so that nothing is searched yet.
    run_dcline({"-s" + std::string(300, 'q'), "-g1"});
    EXPECT_EQ(ed->search.forward_table->last, 127);
    EXPECT_EQ(std::string(ed->search.forward_table->text), std::string(128, 'q'));
    // The first line is one character short and its line break is no 'q', so a match there would
    // mean that the text had been cut too early. The right one starts at offset 0 of the second
    // line.
    t.set_text("|" + std::string(127, 'q') + "\n" + std::string(128, 'q') + "\n");
    ASSERT_EQ(scan_for_match(plain_pattern(F), F, false, 1), TRUE);
    EXPECT_EQ(ed->search.match_offset, 0);
    EXPECT_EQ(ed->search.match_line, curbp()->header_line->next->next);
}

// One search: the buffer (with '|' at the point), the pattern, the modes,
// the direction and count, and the text with the point after it (forward
// after the match, backward at its start), or nullptr when nothing is
// found; then the match and the first groups.
struct Search {
    const char* name;
    const char* text;
    const char* pattern;
    int modes;
    Direction d;
    int count;
    const char* expect;
    // The defaults from here on let a row stop after the expected text. A search without groups
    // then expects both group texts to be empty, and a row that finds nothing does not look at
    // them.
    const char* match = "";
    const char* group1 = "";
    const char* group2 = "";
};

// GoogleTest finds this by the argument's type and uses it to print a parameter. Without it a
// failing row would be shown as raw bytes.
void PrintTo(const Search& s, std::ostream* os) { *os << s.name; }

// Built from the length and not from the terminator, because a match may contain NUL bytes.
std::string as_string(const MatchedText& t) { return std::string(t.text, static_cast<size_t>(t.length)); }

void run_search(const Search& s) {
    TestEditor t;
    t.set_text(s.text);
    curbp()->modes |= s.modes;
    set_pattern(s.pattern);
    std::string before = t.text_with_point();
    // Picks the list for the direction and compiles first if the modes call for it. A null stops
    // the row here, so an expected nullptr means "not found" and cannot hide a pattern that failed
    // to compile.
    const PatternElement* p = search_pattern(s.d);
    ASSERT_NE(p, nullptr) << t.last_message();
    // The third argument chooses the end of the match where the point lands: true for the higher
    // end, false for the lower one, whichever way the scan runs. Passing s.d == F therefore gives
    // the end of the match when going forward and its start when going backward.
    int status = scan_for_match(p, s.d, s.d == F, s.count);
    if (s.expect == nullptr) {
        EXPECT_EQ(status, FALSE);
        EXPECT_EQ(t.text_with_point(), before);
        // The editor is new and nothing has matched yet, so a line in mark 10 could come just from
        // this failed search.
        EXPECT_EQ(curwp()->pos.mark_line[10], nullptr);
        return;
    }
    ASSERT_EQ(status, TRUE);
    EXPECT_EQ(t.text_with_point(), s.expect);
    EXPECT_EQ(as_string(group_text(0)), s.match);
    // A line break counts as one character and reads as '\r' in the match text. The expected
    // length comes from strlen, so these rows cannot hold a match with a NUL in it.
    EXPECT_EQ(ed->search.match_length, static_cast<int>(std::strlen(s.match)));
    EXPECT_EQ(as_string(group_text(1)), s.group1);
    EXPECT_EQ(as_string(group_text(2)), s.group2);
}

class Searches : public testing::TestWithParam<Search> {};

TEST_P(Searches, Row) { run_search(GetParam()); }

// GoogleTest makes this part of the test's name, so the names in a table must be unique and use
// just letters, digits and underscores.
std::string search_name(const testing::TestParamInfo<Search>& info) { return info.param.name; }

// With a count above 1 a forward scan goes on one character past the end of the match. In "ab-ab"
// the first match ends at 2, the search resumes at 3 and finds the second; in "abab" it also
// resumes at 3, which is already the 'b', and finds nothing. The last line's break can be matched
// too, which puts the point on the header line after all text.
INSTANTIATE_TEST_SUITE_P(
    Plain, Searches,
    testing::Values(
        Search{"skips_to_the_text", "|xxab\n", "ab", 0, F, 1, "xxab|\n", "ab"},
        Search{"folds_case", "|xxAB\n", "ab", 0, F, 1, "xxAB|\n", "AB"},
        Search{"exact_keeps_case", "|xxAB\n", "ab", E, F, 1, nullptr},
        Search{"latin1_letters_fold", "|x\xc9t\xc9\n", "\xe9t", 0, F, 1, "x\xc9t|\xc9\n", "\xc9t"},
        Search{"matches_at_the_point", "|ab\n", "ab", 0, F, 1, "ab|\n", "ab"},
        Search{"line_break_in_the_pattern", "|abc\ndef\n", "c\rd", 0, F, 1, "abc\nd|ef\n", "c\rd"},
        Search{"break_that_ends_the_last_line", "abc|\n", "\r", 0, F, 1, "abc\n|", "\r"},
        Search{"nothing_after_the_end_of_the_buffer", "abc\nabc\n", "a", 0, F, 1, nullptr},
        Search{"no_wrap_to_the_top", "abc\nx|yz\n", "abc", 0, F, 1, nullptr},
        Search{"second_match_starts_a_character_after_the_first", "|ab-ab\n", "ab", 0, F, 2, "ab-ab|\n", "ab"},
        Search{"second_match_right_after_the_first_is_passed", "|abab\n", "ab", 0, F, 2, nullptr},
        Search{"count_zero_is_the_first", "|ab ab\n", "ab", 0, F, 0, "ab| ab\n", "ab"},
        Search{"third_match", "|a a a a\n", "a", 0, F, 3, "a a a| a\n", "a"},
        Search{"magic_mode_with_nothing_special", "|a.c abc\n", "abc", M, F, 1, "a.c abc|\n", "abc"},
        Search{"metacharacters_are_text_outside_magic", "|abc a.c\n", "a.c", 0, F, 1, "abc a.c|\n", "a.c"},
        Search{"backward_to_the_start_of_the_match", "abc\nabc\n", "abc", 0, B, 1, "abc\n|abc\n", "abc"},
        Search{"backward_match_ending_at_the_point", "ab|c\n", "ab", 0, B, 1, "|abc\n", "ab"},
        Search{"backward_over_a_line_break", "ab\ncd|\n", "b\rc", 0, B, 1, "a|b\ncd\n", "b\rc"},
        Search{"backward_from_the_end_reads_the_last_break", "ab\n", "b\r", 0, B, 1, "a|b\n", "b\r"},
        Search{"backward_nothing_before_the_first_line", "|abc\n", "\r", 0, B, 1, nullptr},
        Search{"backward_no_wrap_to_the_end", "x|yz\nabc\n", "abc", 0, B, 1, nullptr},
        Search{"backward_second_match", "ab-ab|\n", "ab", 0, B, 2, "|ab-ab\n", "ab"},
        Search{"backward_folds_case", "Ab aB|\n", "AB", 0, B, 2, "|Ab aB\n", "Ab"},
        Search{"empty_pattern_finds_nothing", "|abc\n", "", 0, F, 1, nullptr},
        Search{"empty_pattern_backward", "abc|\n", "", 0, B, 1, nullptr}),
    search_name);

// The dot does not match a line break but a negated class does, so "[^q]*" can run over lines up
// to either end of the buffer. Closures take as much as they can and then give back: "a.*b" on
// "axbxb c" first runs to the line's end and retreats to the last 'b'. In "colouur" the 'u?' takes
// one 'u' and meets another where 'r' should be, so the later word matches. A backward scan
// extends a match towards the start, hence "abbb" from the end of "xabbb".
INSTANTIATE_TEST_SUITE_P(
    Magic, Searches,
    testing::Values(
        Search{"any_character", "|xabc\n", "a.c", M, F, 1, "xabc|\n", "abc"},
        Search{"any_is_not_a_line_break", "|a\nc\n", "a.c", M, F, 1, nullptr},
        Search{"negated_class_takes_a_line_break", "|a\nc\n", "a[^x]c", M, F, 1, "a\nc|\n", "a\rc"},
        Search{"line_start", "|xfoo\nfoo\n", "^foo", M, F, 1, "xfoo\nfoo|\n", "foo"},
        Search{"line_end", "|foox\nfoo\n", "foo$", M, F, 1, "foox\nfoo|\n", "foo"},
        Search{"empty_line", "|ab\n\ncd\n", "^$", M, F, 1, "ab\n|\ncd\n", ""},
        Search{"caret_in_the_middle_is_text", "|xy x^y\n", "x^y", M, F, 1, "xy x^y|\n", "x^y"},
        Search{"dollar_in_the_middle_is_text", "|xy x$y\n", "x$y", M, F, 1, "xy x$y|\n", "x$y"},
        Search{"star_takes_none", "|ac\n", "ab*", M, F, 1, "a|c\n", "a"},
        Search{"star_takes_all", "|abbbc\n", "ab*", M, F, 1, "abbb|c\n", "abbb"},
        Search{"plus_needs_one", "|ac abbc\n", "ab+c", M, F, 1, "ac abbc|\n", "abbc"},
        Search{"question_takes_at_most_one", "|colouur colour\n", "colou?r", M, F, 1, "colouur colour|\n", "colour"},
        Search{"greedy_then_backs_off", "|axbxb c\n", "a.*b", M, F, 1, "axbxb| c\n", "axbxb"},
        Search{"star_after_a_group_is_text", "|ab ab*\n", "\\(ab\\)*", M, F, 1, "ab ab*|\n", "ab*", "ab"},
        Search{"class_range_with_a_dash", "|x-\n", "[a-c-]", M, F, 1, "x-|\n", "-"},
        Search{"class_folds_case", "|xb\n", "[A-C]", M, F, 1, "xb|\n", "b"},
        Search{"class_exact", "|xb\n", "[A-C]", M | E, F, 1, nullptr},
        Search{"negated_class_folds_case", "|aB\n", "[^A]", M, F, 1, "aB|\n", "B"},
        Search{"literal_folds_case", "|ABC\n", "a.c", M, F, 1, "ABC|\n", "ABC"},
        Search{"escaped_dot", "|axb a.b\n", "a\\.b", M, F, 1, "axb a.b|\n", "a.b"},
        Search{"word_start", "|this is\n", "\\<is", M, F, 1, "this is|\n", "is"},
        Search{"word_end", "|isle this\n", "is\\>", M, F, 1, "isle this|\n", "is"},
        Search{"word_end_at_a_line_end", "|foo\n", "o\\>", M, F, 1, "foo|\n", "o"},
        Search{"group", "|xyyz\n", "x\\(y*\\)z", M, F, 1, "xyyz|\n", "xyyz", "yy"},
        Search{"empty_group", "|xz\n", "x\\(y*\\)z", M, F, 1, "xz|\n", "xz", ""},
        Search{"two_groups", "|aab\n", "\\(a*\\)\\(b\\)", M, F, 1, "aab|\n", "aab", "aa", "b"},
        Search{"group_over_a_line_break", "|ab\ncd\n", "b\\(\r.\\)", M, F, 1, "ab\nc|d\n", "b\rc", "\rc"},
        Search{"closure_to_the_end_of_the_buffer", "|abc\nde\n", "[^q]*", M, F, 1, "abc\nde\n|", "abc\rde\r"},
        Search{"leading_closure_without_the_rest", "|abc\nde\n", "[^q]*z", M, F, 1, nullptr},
        Search{"leading_closure_with_the_rest_far_on", "|abc\nde z\n", "[^q]*z", M, F, 1, "abc\nde z|\n", "abc\rde z"},
        Search{"closure_after_a_literal_from_each_start", "|a a a z\n", "a[^q]*z", M, F, 1, "a a a z|\n", "a a a z"},
        Search{"closure_that_fails_then_a_later_start", "|a\nb az\n", "a.*z", M, F, 1, "a\nb az|\n", "az"},
        // What a failed closure teaches holds only up to where it stopped.
        Search{"closure_from_just_past_an_earlier_stop", "|abc\n", ".[^b]*c", M, F, 1, "abc|\n", "bc"},
        Search{"run_at_the_start_is_skipped_to", "|abx abcd\n", "abc.", M, F, 1, "abx abcd|\n", "abcd"},
        Search{"second_magic_match", "|a1 a2\n", "a[0-9]", M, F, 2, "a1 a2|\n", "a2"},
        Search{"backward_any", "abc adc|\n", "a.c", M, B, 1, "abc |adc\n", "adc"},
        Search{"backward_closure_is_greedy", "xabbb|\n", "ab*", M, B, 1, "x|abbb\n", "abbb"},
        Search{"backward_line_start", "foo xfoo|\n", "^foo", M, B, 1, "|foo xfoo\n", "foo"},
        Search{"backward_group", "xab|\n", "\\(a\\)b", M, B, 1, "x|ab\n", "ab", "a"},
        Search{"backward_two_groups", "aab|\n", "\\(a*\\)\\(b\\)", M, B, 1, "|aab\n", "aab", "aa", "b"},
        Search{"backward_leading_run", "abcd abx|\n", "abc.", M, B, 1, "|abcd abx\n", "abcd"},
        Search{"backward_trailing_run", "xabc xab|\n", ".abc", M, B, 1, "|xabc xab\n", "xabc"},
        Search{"backward_closure_to_the_start", "ab\ncd|\n", "[^q]*", M, B, 1, "|ab\ncd\n", "ab\rcd"},
        Search{"backward_leading_closure_without_the_rest", "ab\ncd|\n", "z[^q]*", M, B, 1, nullptr}),
    search_name);

TEST(Scan, RecordsTheMatchEndsInMarksAndPlacesThePoint) {
    TestEditor t;
    t.set_text("ab\nxcd|e\n");
    Line* first = curbp()->header_line->next;
    Line* second = first->next;
    set_pattern("b\rxc");
    // Going backward from offset 3 of the second line, the first attempt ends after 'd' and fails;
    // the next ends after 'c' and matches. Hence mark 10 at offset 2, mark 11 on the 'b' of the
    // line before, and a length of 4 with the break counted. As true is passed, the point lands at
    // the higher end despite the direction.
    ASSERT_EQ(scan_for_match(plain_pattern(B), B, true, 1), TRUE);
    // A reference into the window, so the checks after the second scan below read the new marks
    // through the same name.
    const Positions& p = curwp()->pos;
    // Backward: mark 10 where the attempt began (the higher end).
    EXPECT_EQ(p.mark_line[10], second);
    EXPECT_EQ(p.mark_offset[10], 2);
    EXPECT_EQ(p.mark_line[11], first);
    EXPECT_EQ(p.mark_offset[11], 1);
    EXPECT_EQ(t.text_with_point(), "ab\nxc|de\n");
    // The recorded match position is the lower end in both directions, unlike mark 10, which
    // changes ends with the direction.
    EXPECT_EQ(ed->search.match_line, first);
    EXPECT_EQ(ed->search.match_offset, 1);
    EXPECT_EQ(ed->search.match_length, 4);
    EXPECT_NE(curwp()->flags & Hint::move, 0);

    curwp()->pos.dot_line = first;
    curwp()->pos.dot_offset = 0;
    ASSERT_EQ(scan_for_match(plain_pattern(F), F, false, 1), TRUE);
    EXPECT_EQ(p.mark_line[10], first);
    EXPECT_EQ(p.mark_offset[10], 1);
    EXPECT_EQ(p.mark_line[11], second);
    EXPECT_EQ(p.mark_offset[11], 2);
    EXPECT_EQ(t.text_with_point(), "a|b\nxcde\n");
}

TEST(Scan, NoMemoryForTheMatchTextChangesNothing) {
    TestEditor t;
    t.set_text("|ab ab\n");
    curbp()->modes |= Mode::magic;
    set_pattern("\\(a\\)b");
    // Compiled before any failure is set up, so that the failing allocations below belong to the
    // scan.
    const PatternElement* p = search_pattern(F);
    ASSERT_EQ(scan_for_match(p, F, true, 1), TRUE);
    std::string after_first = t.text_with_point();
    Line* mark = curwp()->pos.mark_line[10];
    for (long n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        fail_allocation_after(n);
        // The text has a second "ab" to find, so ABORT here stands for lack of memory and is
        // distinct from FALSE for no match.
        EXPECT_EQ(scan_for_match(p, F, true, 1), ABORT);
        fail_allocation_after(0);
        EXPECT_EQ(t.last_message(), "%%Out of memory");
        EXPECT_EQ(t.text_with_point(), after_first);
        EXPECT_EQ(curwp()->pos.mark_line[10], mark);
        // The first match began at offset 0 and the second would begin at 3, so a mark set too
        // early would show here.
        EXPECT_EQ(curwp()->pos.mark_offset[10], 0);
        EXPECT_EQ(as_string(group_text(0)), "ab");
        EXPECT_EQ(as_string(group_text(1)), "a");
    }
}

// Matches of one pattern one after another, shorter and longer than the one
// before: each match text is whole (the last one's room is reused only when
// the new one fits), and a group pattern after a plain one records its groups.
TEST(Scan, MatchTextsOfSuccessiveMatches) {
    TestEditor t;
    t.set_text("|aay y aaaaay ay\n");
    curbp()->modes |= Mode::magic;
    set_pattern("a*y");
    const PatternElement* p = search_pattern(F);
    // The lengths run 3, 1, 6, 2: one that fits in the room of the match before it, one that needs
    // more than any before, and a short one again. Leftover characters or a cut text would show in
    // the comparison.
    for (const char* expect : {"aay", "y", "aaaaay", "ay"}) {
        ASSERT_EQ(scan_for_match(p, F, true, 1), TRUE) << expect;
        EXPECT_EQ(as_string(group_text(0)), expect);
    }
    t.set_text("|xab\n");
    set_pattern("\\(a\\)b");
    ASSERT_EQ(scan_for_match(search_pattern(F), F, true, 1), TRUE);
    EXPECT_EQ(as_string(group_text(0)), "ab");
    EXPECT_EQ(as_string(group_text(1)), "a");
    t.set_text("|xy\n");
    set_pattern("y");
    ASSERT_EQ(scan_for_match(search_pattern(F), F, true, 1), TRUE);
    EXPECT_EQ(as_string(group_text(0)), "y");
    EXPECT_EQ(as_string(group_text(1)), "") << "no group in the last match";
}

TEST(Scan, GroupTextsOutsideTheLastMatchAreEmpty) {
    TestEditor t;
    // Nothing has matched yet. Numbers outside the range of groups, -1 and 10, are answered like
    // groups that are merely unset: length 0 and an empty text, not a null pointer.
    for (int n : {-1, 0, 1, 10}) EXPECT_EQ(group_text(n).length, 0);
    EXPECT_STREQ(group_text(0).text, "");
    t.set_text("|xay\n");
    curbp()->modes |= Mode::magic;
    set_pattern("\\(a\\)\\(y\\)");
    ASSERT_EQ(scan_for_match(search_pattern(F), F, true, 1), TRUE);
    EXPECT_EQ(as_string(group_text(2)), "y");
    EXPECT_STREQ(group_text(3).text, "");
    // A plain search has no groups: the earlier ones do not stay.
    set_pattern("x");
    // The point is after the earlier match at the end of the line and a forward search does not
    // wrap, so it has to go back to the start for "x" to be found.
    curwp()->pos.dot_line = curbp()->header_line->next;
    curwp()->pos.dot_offset = 0;
    ASSERT_EQ(scan_for_match(plain_pattern(F), F, true, 1), TRUE);
    EXPECT_EQ(as_string(group_text(0)), "x");
    EXPECT_EQ(group_text(1).length, 0);
    EXPECT_STREQ(group_text(1).text, "");
}

TEST(Scan, PatternTextChangedUnderACompiledPatternIsCompiledAgain) {
    TestEditor t;
    t.set_text("|ab xy\n");
    curbp()->modes |= Mode::magic;
    set_pattern("a.");
    ASSERT_NE(search_pattern(F), nullptr);
    // Edited in place, the tables rebuilt, but nothing cleared.
    std::strcpy(ed->search.pattern, "x.");
    build_skip_tables();
    // search_pattern() has to notice that the text differs from what it compiled. With the old
    // list for "a." the scan would stop at "ab" at the start of the line instead of at "xy".
    ASSERT_EQ(scan_for_match(search_pattern(F), F, true, 1), TRUE);
    EXPECT_EQ(t.text_with_point(), "ab xy|\n");
}

TEST(Scan, CaseTablesChangedAfterTheTablesWereBuilt) {
    TestEditor t;
    t.set_text("|abx\n");
    set_pattern("Z");
    // x now folds to Z: the two compare equal, and the skip must not pass x.
    set_upper_of("x", "Z");
    ASSERT_TRUE(chars_equal('x', 'Z'));
    ASSERT_EQ(scan_for_match(plain_pattern(F), F, true, 1), TRUE);
    EXPECT_EQ(t.text_with_point(), "abx|\n");
}

TEST(Scan, NulBytesAndLongLinesAreText) {
    TestEditor t;
    // The length is given because a string made from the literal alone would end at the first NUL.
    // The dot fails on 'a', as a NUL follows it and not 'b', and then matches the NUL itself.
    std::string nul("a\0b\0", 4);
    t.set_text("|" + nul + "\n");
    curbp()->modes |= Mode::magic;
    set_pattern(".b");
    ASSERT_EQ(scan_for_match(search_pattern(F), F, true, 1), TRUE);
    EXPECT_EQ(as_string(group_text(0)), std::string("\0b", 2));

    std::string line(kMaxLineLength, 'a');
    // Both lines end in "xyz", and the pattern needs the break and the 'a' after it. The match
    // therefore starts three characters before the end of the longest line allowed and crosses
    // into the next one.
    line.replace(line.size() - 3, 3, "xyz");
    t.set_text("|" + line + "\n" + line + "\n");
    set_pattern("xyz\ra");
    ASSERT_EQ(scan_for_match(plain_pattern(F), F, true, 1), TRUE);
    EXPECT_EQ(ed->search.match_offset, kMaxLineLength - 3);
    EXPECT_EQ(ed->search.match_line, curbp()->header_line->next);
    set_pattern("[^q]*x");
    // Greedy back to the start of the buffer.
    ASSERT_EQ(scan_for_match(search_pattern(B), B, false, 1), TRUE);
    EXPECT_EQ(ed->search.match_offset, 0);
    // The nearest 'x' before the point is at kMaxLineLength - 3 of the first line, and the class
    // takes everything before it. Offsets 0 to kMaxLineLength - 3 make kMaxLineLength - 2
    // characters.
    EXPECT_EQ(ed->search.match_length, kMaxLineLength - 2);
    EXPECT_EQ(group_text(0).text[kMaxLineLength - 3], 'x');
}

TEST(Scan, PatternsOf127And128Characters) {
    for (int n : {127, 128}) {
        SCOPED_TRACE(n);
        TestEditor t;
        std::string p(static_cast<size_t>(n), 'k');
        p[0] = 'x';
        // The first line lacks the final 'k' and so is a near miss over n - 1 characters. The full
        // text stands on the second line, the one the match must name.
        t.set_text("|" + p.substr(0, static_cast<size_t>(n - 1)) + "\n" + p + "\n");
        std::memcpy(ed->search.pattern, p.c_str(), p.size() + 1);
        build_skip_tables();
        ASSERT_EQ(scan_for_match(plain_pattern(F), F, true, 1), TRUE);
        EXPECT_EQ(ed->search.match_length, n);
        EXPECT_EQ(ed->search.match_line, curbp()->header_line->next->next);
        curbp()->modes |= Mode::magic;
        // A dot in place of the last 'k' makes the pattern magic while it still covers n
        // characters. The backward scan starts at the end of the match just found and must find
        // the same text again.
        p[n - 1] = '.';
        std::memcpy(ed->search.pattern, p.c_str(), p.size() + 1);
        build_skip_tables();
        ASSERT_EQ(scan_for_match(search_pattern(B), B, false, 1), TRUE);
        EXPECT_EQ(ed->search.match_length, n);
    }
}

TEST(StepChar, ReadsLineBreaksAndStopsAtTheEnds) {
    TestEditor t;
    t.set_text("ab\nc\n");
    Line* header = curbp()->header_line;
    Line* first = header->next;
    Line* lp = first;
    int off = 0;
    std::string forward;
    // c is an int so that the negative end value stays apart from each of the 256 byte values.
    // Each call reads one character and moves lp and off past it.
    for (int c; (c = step_char(&lp, &off, F)) >= 0;) forward += static_cast<char>(c);
    EXPECT_EQ(forward, "ab\rc\r");
    // After the last break the position is offset 0 of the header line. The backward walk starts
    // from there without a reset, and so shows that both directions visit the same places.
    EXPECT_EQ(lp, header);
    EXPECT_EQ(off, 0);
    std::string backward;
    for (int c; (c = step_char(&lp, &off, B)) >= 0;) backward += static_cast<char>(c);
    EXPECT_EQ(backward, "\rc\rba");
    EXPECT_EQ(lp, first);
    EXPECT_EQ(off, 0);

    t.set_text("");
    lp = curbp()->header_line;
    off = 0;
    // In an empty buffer the header line is the one line there is. Both directions report the end
    // at once and leave the position alone.
    EXPECT_EQ(step_char(&lp, &off, F), -1);
    EXPECT_EQ(step_char(&lp, &off, B), -1);
    EXPECT_EQ(lp, curbp()->header_line);
}

TEST(CharsEqual, FollowsTheCaseMode) {
    TestEditor t;
    EXPECT_TRUE(chars_equal('a', 'A'));
    EXPECT_TRUE(chars_equal(0xE9, 0xC9));
    EXPECT_FALSE(chars_equal('a', 'b'));
    EXPECT_FALSE(chars_equal('[', '{'));  // 0x5B and 0x7B are not a case pair
    // The mode is looked up at each comparison, so a change counts at once, with no table to
    // rebuild.
    curbp()->modes |= Mode::exact;
    EXPECT_FALSE(chars_equal('a', 'A'));
    EXPECT_TRUE(chars_equal('a', 'a'));
}

// The skip scan against trying every start, on random texts of short and
// empty lines, with line breaks, NULs and both cases in text and patterns.
TEST(Scan, SkipScanFindsWhatTryingEveryStartFinds) {
    // A fixed seed repeats the same rounds on each run, so the round number in a failure's trace
    // is enough to get back to it.
    std::mt19937 rng(20240611);
    const char alphabet[] = {'a', 'b', 'A', 'B', '\r', '\0'};
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 400; ++round) {
        TestEditor t;
        std::vector<std::string> lines(static_cast<size_t>(1 + pick(6)));
        for (std::string& l : lines)
            for (int k = pick(9); k > 0; --k) l += alphabet[pick(5) == 0 ? 4 + pick(2) : pick(4)];
        std::string flat;  // what the matcher reads
        for (const std::string& l : lines) flat += l + '\r';
        size_t point = static_cast<size_t>(pick(static_cast<int>(flat.size()) + 1));

        std::string marked;
        size_t at = 0;
        // The marked text is built from the lines and not from flat, where a '\r' in a line could
        // no longer be told from a line's end. Here at counts positions just as flat does, with
        // one for each break.
        for (const std::string& l : lines) {
            for (char c : l) {
                if (at++ == point) marked += '|';
                marked += c;
            }
            if (at++ == point) marked += '|';
            marked += '\n';
        }
        if (point == flat.size()) marked += '|';
        t.set_text(marked);
        bool exact = pick(2) == 0;
        if (exact) curbp()->modes |= Mode::exact;
        std::string p;
        // pick(5) stops short of the NUL at index 5, as the pattern is stored as a C string and
        // would end there.
        for (int k = 1 + pick(4); k > 0; --k) p += alphabet[pick(5)];
        set_pattern(p);
        Direction d = pick(2) == 0 ? F : B;
        int count = 1 + pick(2);

        // Compares the whole pattern at one start. The caller must make sure that i + p.size() is
        // within flat. The casts to unsigned char keep bytes from 0x80 up from turning into
        // negative arguments of to_upper().
        auto same = [&](size_t i) {
            for (size_t k = 0; k < p.size(); ++k) {
                int a = static_cast<unsigned char>(flat[i + k]), b = static_cast<unsigned char>(p[k]);
                if (exact ? a != b : to_upper(a) != to_upper(b)) return false;
            }
            return true;
        };
        long expected = -1;  // the lower end of the count-th match
        int left = count;
        if (d == F) {
            for (size_t i = point; i + p.size() <= flat.size(); ++i) {
                if (!same(i)) continue;
                if (--left == 0) {
                    expected = static_cast<long>(i);
                    break;
                }
                // With the loop's own ++i the next start is one past the character after the
                // match: two characters matched at 0 are followed by a try at 3. This mirrors what
                // a scan with a count does.
                i += p.size();  // on one character after its end
            }
        } else {
            // e is the higher end of an attempt, not its start. It is signed because e minus the
            // pattern's length may fall below zero, which ends the loop. After a match the next
            // attempt ends one character before the start of that match.
            for (long e = static_cast<long>(point); e - static_cast<long>(p.size()) >= 0; --e) {
                size_t i = static_cast<size_t>(e) - p.size();
                if (!same(i)) continue;
                if (--left == 0) {
                    expected = static_cast<long>(i);
                    break;
                }
                e = static_cast<long>(i);
            }
        }

        SCOPED_TRACE(testing::Message() << "round " << round << " text " << testing::PrintToString(flat)
                                        << " point " << point << " pattern " << testing::PrintToString(p)
                                        << (d == F ? " forward" : " backward") << " count " << count);
        int status = scan_for_match(plain_pattern(d), d, false, count);
        if (expected < 0) {
            EXPECT_EQ(status, FALSE);
            continue;
        }
        ASSERT_EQ(status, TRUE);
        // The lower end, counted as the matcher reads the text.
        long found = 0;
        // Turns the line and offset of the match into an index in flat: each line passed adds its
        // characters and one for its break.
        for (Line* lp = curbp()->header_line->next; lp != ed->search.match_line; lp = lp->next) found += lp->used + 1;
        found += ed->search.match_offset;
        EXPECT_EQ(found, expected);
        EXPECT_EQ(as_string(group_text(0)), flat.substr(static_cast<size_t>(expected), p.size()));
    }
}

}  // namespace

namespace {

// A forward scan for every match from the point on, against trying every
// start, on lines long enough that the scan looks at many starts at once
// (and at the tail left after them), with patterns longer than such a block
// of starts, both case modes, and a case table that folds three bytes
// together.
TEST(Scan, ForwardScanOnLongLinesFindsEveryMatch) {
    std::mt19937 rng(20261222);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char alphabet[] = {'a', 'b', 'A', 'B', 'x', '\0'};
    for (int round = 0; round < 300; ++round) {
        TestEditor t;
        bool exact = pick(2) == 0;
        bool three_fold = pick(4) == 0;  // x then folds to A, as a and A do
        // Done before set_pattern(), so the skip tables are built with 'x', 'a' and 'A' already
        // folding together.
        if (three_fold) set_upper_of("x", "A");
        std::vector<std::string> lines(static_cast<size_t>(1 + pick(5)));
        for (std::string& l : lines)
            for (int k = pick(90); k > 0; --k) l += alphabet[pick(10) == 0 ? 4 + pick(2) : pick(4)];
        std::string flat;
        for (const std::string& l : lines) flat += l + '\r';
        std::string p;
        const std::string& from = lines[static_cast<size_t>(pick(static_cast<int>(lines.size())))];
        // Two patterns in three have 1 to 4 characters, the rest 1 to 24, so short ones that match
        // often and long ones both get their turn.
        int length = 1 + pick(pick(3) == 0 ? 24 : 4);
        if (pick(2) == 0 && static_cast<int>(from.size()) >= length) {
            // A long random pattern would hardly ever occur in the text, so about half are cut
            // from one of the lines. NULs in the cut become 'a' because a pattern cannot hold
            // them, which may leave it without a match.
            p = from.substr(static_cast<size_t>(pick(static_cast<int>(from.size()) - length + 1)),
                            static_cast<size_t>(length));
            for (char& c : p)
                if (c == '\0') c = 'a';
        } else {
            for (int k = 0; k < length; ++k) p += alphabet[pick(5)];
        }
        size_t point = static_cast<size_t>(pick(static_cast<int>(flat.size()) + 1));
        std::string marked;
        for (size_t i = 0; i < flat.size(); ++i) {
            if (i == point) marked += '|';
            // The alphabet here has no '\r', so each one in flat is a line's end and can be turned
            // back directly.
            marked += flat[i] == '\r' ? '\n' : flat[i];
        }
        if (point == flat.size()) marked += '|';
        t.set_text(marked);
        if (exact) curbp()->modes |= Mode::exact;
        set_pattern(p);

        auto same = [&](size_t i) {
            for (size_t k = 0; k < p.size(); ++k) {
                int a = static_cast<unsigned char>(flat[i + k]), b = static_cast<unsigned char>(p[k]);
                if (exact ? a != b : to_upper(a) != to_upper(b)) return false;
            }
            return true;
        };
        std::vector<long> expected;  // the start of each match, in reading order
        for (size_t i = point; i + p.size() <= flat.size(); ++i) {
            if (!same(i)) continue;
            expected.push_back(static_cast<long>(i));
            // Together with ++i this resumes right at the end of the match. The scans below are
            // separate calls with count 1 that start at the point, so they do not pass over the
            // extra character that a single scan with a higher count does.
            i += p.size() - 1;
        }
        SCOPED_TRACE(testing::Message() << "round " << round << " text " << testing::PrintToString(flat) << " point "
                                        << point << " pattern " << testing::PrintToString(p)
                                        << (exact ? " exact" : "") << (three_fold ? " three fold" : ""));
        std::vector<long> found;
        // The size check lets one match too many in, enough to make the lists differ, and then
        // stops. Passing true puts the point after each match, which moves the loop forward.
        while (found.size() <= expected.size() && scan_for_match(plain_pattern(F), F, true, 1) == TRUE) {
            long at = 0;
            for (Line* lp = curbp()->header_line->next; lp != ed->search.match_line; lp = lp->next) at += lp->used + 1;
            found.push_back(at + ed->search.match_offset);
        }
        EXPECT_EQ(found, expected);
    }
}

// One match at every place of lines of every length up to a few blocks of
// starts: the first, the last and the ones between blocks are all found.
TEST(Scan, ForwardScanFindsAMatchAtEveryPlaceOfALine) {
    TestEditor t;
    // The patterns have 1, 3 and 17 characters. The filler 'k' is in none of them, so the match
    // that was put in is the one there is.
    for (const std::string p : {"q", "qRs", "qrstuvwxyzQRSTUVW"}) {
        set_pattern(p);
        for (size_t used = p.size(); used <= 40; ++used) {
            for (size_t at = 0; at + p.size() <= used; ++at) {
                std::string line(used, 'k');
                line.replace(at, p.size(), p);
                // The buffer is not in exact mode, so the first character must be found through
                // case folding at each place, not just by an equal byte.
                line[at] = 'Q';  // the other case
                t.set_text("|" + line + "\n");
                SCOPED_TRACE(testing::Message() << p << " in " << line);
                ASSERT_EQ(scan_for_match(plain_pattern(F), F, false, 1), TRUE);
                // With false the point lands on the start of the match, so its offset can be
                // compared with at directly.
                EXPECT_EQ(curwp()->pos.dot_offset, static_cast<int>(at));
            }
        }
    }
}

}  // namespace
