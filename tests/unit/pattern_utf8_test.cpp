// Searching in UTF-8 mode: a multi-byte letter folds as a whole with EXACT
// off, a byte from 0x80 up never folds through the Latin-1 tables, and in
// MAGIC mode ".", classes and closures take whole characters in both
// directions. Each row runs in UTF-8 mode and without it.
#include <regex.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/editor.h"
#include "search/pattern.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr int M = Mode::magic;
constexpr int E = Mode::exact;
constexpr Direction F = Direction::forward;
constexpr Direction B = Direction::backward;

// What a search finds: the text with the point after it (forward after the
// match, backward at its start) and the match; a null text when nothing
// is found.
struct Found {
    const char* text;
    const char* match = "";
};
constexpr Found kNone{nullptr};

// What Latin-1 mode finds where it finds what UTF-8 mode does.
constexpr const char* kSameText = "(as in UTF-8)";
constexpr Found kSame{kSameText};

// One row: the buffer with '|' at the point, the pattern, the modes and the
// direction; what UTF-8 mode finds, and what Latin-1 mode finds.
struct Row {
    const char* name;
    const char* text;
    const char* pattern;
    int modes;
    Direction d;
    Found utf8;
    Found latin1;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

void set_pattern(const char* text) {
    std::strcpy(ed->search.pattern, text);
    build_skip_tables();
    clear_pattern();
}

void expect_search(const char* pattern, Direction d, const Found& want) {
    set_pattern(pattern);
    const PatternElement* p = search_pattern(d);
    ASSERT_NE(p, nullptr);
    int status = scan_for_match(p, d, d == F, 1);
    if (want.text == nullptr) {
        EXPECT_EQ(status, FALSE);
        return;
    }
    ASSERT_EQ(status, TRUE);
    const MatchedText& m = group_text(0);
    EXPECT_EQ(std::string(m.text, static_cast<size_t>(m.length)), want.match);
    EXPECT_EQ(ed->search.match_length, static_cast<int>(std::strlen(want.match)));
}

class Utf8Searches : public testing::TestWithParam<Row> {};

TEST_P(Utf8Searches, Row) {
    const Row& r = GetParam();
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-1");
        const Found& want = utf8 || r.latin1.text == kSameText ? r.utf8 : r.latin1;
        TestEditor t;
        if (utf8) t.use_utf8();
        t.set_text(r.text);
        curbp()->modes |= r.modes;
        std::string before = t.text_with_point();
        expect_search(r.pattern, r.d, want);
        EXPECT_EQ(t.text_with_point(), want.text != nullptr ? want.text : before);
    }
}

std::string row_name(const testing::TestParamInfo<Row>& info) { return info.param.name; }

// "é" is C3 A9 and "É" C3 89: in Latin-1 C3 is "Ã" (lower case E3), and
// A9 and 89 are no letters.
INSTANTIATE_TEST_SUITE_P(
    Plain, Utf8Searches,
    testing::Values(
        Row{"letter_finds_its_upper_case", "|xÉy\n", "é", 0, F, {"xÉ|y\n", "É"}, kNone},
        Row{"upper_case_finds_the_lower", "|xéy\n", "É", 0, F, {"xé|y\n", "é"}, kNone},
        Row{"exact_keeps_the_case", "|xÉy\n", "é", E, F, kNone, kSame},
        Row{"word_with_a_folded_letter", "|CAFÉ au lait\n", "café", 0, F, {"CAFÉ| au lait\n", "CAFÉ"}, kNone},
        Row{"backward_to_the_start_of_a_folded_match", "aé xAÉx|\n", "aé", 0, B, {"aé x|AÉx\n", "AÉ"},
            {"|aé xAÉx\n", "aé"}},
        Row{"folded_match_after_a_line_break", "|x\nÀÉ\n", "\ràé", 0, F, {"x\nÀÉ|\n", "\rÀÉ"}, kNone},
        Row{"cyrillic", "|дом ДОМ\n", "ДОМ", 0, F, {"дом| ДОМ\n", "дом"}, {"дом ДОМ|\n", "ДОМ"}},
        // Not the Latin-1 tables: E3 A9 (no character in UTF-8) is "ã©" in
        // Latin-1, and folds to "é".
        Row{"no_latin1_fold_of_a_lead_byte", "|\xe3\xa9\n", "é", 0, F, kNone, {"\xe3\xa9|\n", "\xe3\xa9"}},
        Row{"no_latin1_fold_of_a_stray_byte", "|\xc9\n", "\xe9", 0, F, kNone, {"\xc9|\n", "\xc9"}},
        // A letter whose other case has another length keeps its case.
        Row{"dotless_i_does_not_fold_to_i", "|I\n", "ı", 0, F, kNone, kSame},
        Row{"ascii_text_among_letters", "|café au LAIT\n", "lait", 0, F, {"café au LAIT|\n", "LAIT"}, kSame},
        Row{"a_symbol_is_its_bytes", "|a → b\n", "→ B", 0, F, {"a → b|\n", "→ b"}, kSame}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    Magic, Utf8Searches,
    testing::Values(
        Row{"any_takes_a_whole_character", "|é\n", ".", M, F, {"é|\n", "é"}, {"\xc3|\xa9\n", "\xc3"}},
        Row{"any_between_letters", "|aéc\n", "a.c", M, F, {"aéc|\n", "aéc"}, kNone},
        Row{"four_byte_character", "|x😀y\n", "x.y", M, F, {"x😀y|\n", "x😀y"}, kNone},
        Row{"any_never_ends_inside_a_character", "|xé\n", "x.", M, F, {"xé|\n", "xé"}, {"x\xc3|\xa9\n", "x\xc3"}},
        Row{"backward_any", "aé|\n", ".", M, B, {"a|é\n", "é"}, {"a\xc3|\xa9\n", "\xa9"}},
        Row{"backward_any_before_a_letter", "éx|\n", ".x", M, B, {"|éx\n", "éx"}, {"\xc3|\xa9x\n", "\xa9x"}},
        Row{"any_takes_a_stray_byte", "|\xff" "a\n", ".a", M, F, {"\xff" "a|\n", "\xff" "a"}, kSame},
        Row{"class_member_of_two_bytes", "|xé\n", "[é]", M, F, {"xé|\n", "é"}, {"x\xc3|\xa9\n", "\xc3"}},
        Row{"class_folds_a_letter", "|É\n", "[é]", M, F, {"É|\n", "É"}, {"\xc3|\x89\n", "\xc3"}},
        Row{"class_exact", "|É\n", "[é]", M | E, F, kNone, {"\xc3|\x89\n", "\xc3"}},
        Row{"class_range_of_code_points", "|xλογοςy\n", "[α-ω]+", M, F, {"xλογος|y\n", "λογος"},
            {"xλογο\xcf|\x82y\n", "λογο\xcf"}},
        Row{"class_range_folds", "|xλ\n", "[Α-Ω]", M, F, {"xλ|\n", "λ"}, {"x\xce|\xbb\n", "\xce"}},
        Row{"class_range_from_ascii", "|é\n", "[a-é]", M | E, F, {"é|\n", "é"}, {"\xc3|\xa9\n", "\xc3"}},
        Row{"negated_class_takes_a_whole_character", "|éx\n", "[^x]", M, F, {"é|x\n", "é"},
            {"\xc3|\xa9x\n", "\xc3"}},
        Row{"attempts_start_on_whole_characters", "|ééa\n", "[^é]", M, F, {"ééa|\n", "a"}, kSame},
        // É is é's other case, so neither is taken; then the line break is.
        Row{"negated_class_folds_a_letter", "|É\n", "[^é]", M, F, {"É\n|", "\r"}, {"\xc3\x89|\n", "\x89"}},
        Row{"closure_over_a_letter", "|ééx\n", "é*x", M, F, {"ééx|\n", "ééx"}, {"\xc3\xa9\xc3\xa9x|\n", "\xc3\xa9x"}},
        Row{"closure_over_any", "|aéé\n", "a.*", M, F, {"aéé|\n", "aéé"}, {"aéé|\n", "aéé"}},
        Row{"closure_backs_off_whole_characters", "|aééb\n", "a.*é", M, F, {"aéé|b\n", "aéé"}, kSame},
        Row{"closure_at_most_one_character", "|aé\n", "a.?$", M, F, {"aé|\n", "aé"}, kNone},
        Row{"backward_closure", "xéé|\n", "xé+", M, B, {"|xéé\n", "xéé"}, {"|xéé\n", "xé"}},
        Row{"backward_closure_backs_off", "éa é|\n", "[^x]*a", M, B, {"|éa é\n", "éa"}, {"|éa é\n", "éa"}},
        // Backward the closure is read first and the text before it must
        // go on with the run's last character, or with the letter.
        Row{"backward_closure_then_a_run", "xaéaé|\n", "aé.*", M, B, {"x|aéaé\n", "aéaé"}, kSame},
        Row{"backward_closure_then_a_letter", "xÉéé|\n", "é.*", M, B, {"x|Ééé\n", "Ééé"}, {"xÉ|éé\n", "éé"}},
        Row{"folded_run_before_any", "|XÉy\n", "xé.", M, F, {"XÉy|\n", "XÉy"}, kNone},
        Row{"folded_run_after_any", "|yXÉ\n", ".xé", M, F, {"yXÉ|\n", "yXÉ"}, kNone},
        Row{"group_of_letters", "|aééb\n", "a\\(é*\\)b", M, F, {"aééb|\n", "aééb"}, kNone},
        // A letter of several bytes is a word character.
        Row{"word_start_after_a_letter", "|été tu\n", "\\<t", M, F, {"été t|u\n", "t"}, {"\xc3\xa9t|\xc3\xa9 tu\n", "t"}}),
    row_name);

TEST(Utf8Scan, TheScanFollowsAChangeOfCaseMode) {
    TestEditor t;
    t.use_utf8();
    t.set_text("|É\n");
    set_pattern("é");
    EXPECT_EQ(scan_for_match(plain_pattern(F), F, true, 1), TRUE);
    curwp()->pos.dot_offset = 0;
    curbp()->modes |= E;
    EXPECT_EQ(scan_for_match(plain_pattern(F), F, true, 1), FALSE);
    curbp()->modes &= ~E;
    EXPECT_EQ(scan_for_match(plain_pattern(F), F, true, 1), TRUE);
}

TEST(Utf8Scan, GroupTextIsWholeCharacters) {
    TestEditor t;
    t.use_utf8();
    t.set_text("|xaÉéb\n");
    curbp()->modes |= M;
    set_pattern("a\\([é]*\\)b");
    ASSERT_EQ(scan_for_match(search_pattern(F), F, true, 1), TRUE);
    const MatchedText& g = group_text(1);
    EXPECT_EQ(std::string(g.text, static_cast<size_t>(g.length)), "Éé");
    // Backward the same group.
    t.set_text("xaÉéb|\n");
    ASSERT_EQ(scan_for_match(search_pattern(B), B, false, 1), TRUE);
    const MatchedText& back = group_text(1);
    EXPECT_EQ(std::string(back.text, static_cast<size_t>(back.length)), "Éé");
}

// Every start the character-wise scan tries is a start the plain skip scan
// would try: on a longer text with the letter at each place, both
// directions find each occurrence in turn.
TEST(Utf8Scan, FoldedScanFindsEveryOccurrenceInTurn) {
    TestEditor t;
    t.use_utf8();
    std::string line = "aÉb éÉ xé\n";
    t.set_text("|" + line + line);
    set_pattern("é");
    std::string found;
    while (scan_for_match(plain_pattern(F), F, true, 1) == TRUE) {
        const MatchedText& m = group_text(0);
        found += std::string(m.text, static_cast<size_t>(m.length));
    }
    EXPECT_EQ(found, "ÉéÉéÉéÉé");
    found.clear();
    while (scan_for_match(plain_pattern(B), B, false, 1) == TRUE) {
        const MatchedText& m = group_text(0);
        found += std::string(m.text, static_cast<size_t>(m.length));
    }
    EXPECT_EQ(found, "éÉéÉéÉéÉ");
}

TEST(Utf8Text, MatchesAtComparesWholeCharacters) {
    struct Case {
        const char* buffer;
        const char* text;
        int modes;
        bool utf8;
        bool latin1;
    };
    const Case cases[] = {
        {"É x", "é", 0, true, false},
        {"É x", "é", E, false, false},
        {"é x", "é", E, true, true},
        {"\xc9", "\xe9", 0, false, true},
        {"ab", "AB", 0, true, true},
        {"a", "a\r", 0, true, true},
    };
    for (const Case& c : cases) {
        for (bool utf8 : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.buffer << " / " << c.text << (utf8 ? " UTF-8" : " Latin-1"));
            TestEditor t;
            if (utf8) t.use_utf8();
            t.set_text(std::string("|") + c.buffer + "\n");
            curbp()->modes |= c.modes;
            Line* lp = curwp()->pos.dot_line;
            int offset = 0;
            auto length = static_cast<int>(std::strlen(c.text));
            bool matched = text_matches_at(&lp, &offset, c.text, length);
            EXPECT_EQ(matched, utf8 ? c.utf8 : c.latin1);
            if (matched && c.text[length - 1] != '\r') {
                EXPECT_EQ(offset, length);
            }
        }
    }
}

// The C library's POSIX matcher under C.UTF-8 as the oracle for ".",
// classes with multi-byte members and ranges, negated classes and closures
// on random texts of one- to three-byte characters. As in the Latin-1
// comparison, a negated class takes a line break here, so patterns go to
// regcomp without REG_NEWLINE and "." as a class without the newline; with
// at most one closure the first match is the same match in both.
TEST(Utf8RegexDiff, FirstMatchAsTheCLibraryFindsIt) {
    std::mt19937 rng(4099);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* chars[] = {"a", "é", "É", "ü", "中", " ", "x"};
    struct Item {
        const char* ours;
        const char* posix;
    };
    // (The C library refuses ranges of multi-byte characters under
    // C.UTF-8: the table rows above hold those.)
    const Item items[] = {{".", "[^\n]"}, {"[é]", "[é]"}, {"[^a]", "[^a]"}, {"[éü中]", "[éü中]"},
                          {"[^é中]", "[^é中]"}, {"é", "é"}, {"a", "a"}, {"中", "中"}, {"[a-cé]", "[a-cé]"}};
    const char* closures[] = {"*", "+", "?"};
    int found_count = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string ours, posix;
        int closure_count = 0;
        for (int k = 1 + pick(3); k > 0; --k) {
            const Item& it = items[pick(static_cast<int>(std::size(items)))];
            ours += it.ours;
            posix += it.posix;
            if (pick(3) == 0) {
                const char* c = closures[pick(3)];
                ours += c;
                posix += c;
                ++closure_count;
            }
        }
        std::string text;
        for (int line = 1 + pick(3); line > 0; --line) {
            for (int k = pick(8); k > 0; --k) text += chars[pick(static_cast<int>(std::size(chars)))];
            text += "\n";
        }

        TestEditor t;
        t.use_utf8();
        regex_t re;
        ASSERT_EQ(regcomp(&re, posix.c_str(), REG_EXTENDED), 0) << posix;
        regmatch_t m[1];
        bool posix_found = regexec(&re, text.c_str(), 1, m, 0) == 0;
        regfree(&re);
        if (posix_found && static_cast<size_t>(m[0].rm_so) == text.size()) posix_found = false;

        t.set_text("|" + text);
        curbp()->modes |= Mode::magic | Mode::exact;
        set_pattern(ours.c_str());
        const PatternElement* p = search_pattern(F);
        ASSERT_NE(p, nullptr) << ours;
        int status = scan_for_match(p, F, true, 1);
        SCOPED_TRACE(testing::Message() << "round " << round << " pattern " << ours << " text "
                                        << testing::PrintToString(text));
        ASSERT_EQ(status == TRUE, posix_found);
        if (!posix_found) continue;
        ++found_count;
        long at = 0;
        for (Line* lp = curbp()->header_line->next; lp != ed->search.match_line; lp = lp->next) at += lp->used + 1;
        at += ed->search.match_offset;
        EXPECT_EQ(at, static_cast<long>(m[0].rm_so));
        if (closure_count > 1) continue;
        std::string match(group_text(0).text, static_cast<size_t>(group_text(0).length));
        for (char& c : match)
            if (c == '\r') c = '\n';
        EXPECT_EQ(match, text.substr(static_cast<size_t>(m[0].rm_so), static_cast<size_t>(m[0].rm_eo - m[0].rm_so)));
    }
    EXPECT_GT(found_count, 500);  // the generator reaches matches at all
}

}  // namespace
