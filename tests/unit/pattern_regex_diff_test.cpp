// The MAGIC matcher against two oracles on random texts and patterns with
// fixed seeds: the C library's POSIX extended regular expressions on the
// subset both languages share, and a plain backtracking matcher (every
// start tried, nothing skipped or remembered) for what POSIX cannot say.
//
// Where the two languages part, the patterns are kept to where they agree:
// - A line break is byte 13 to the matcher and '\n' in the POSIX subject;
//   patterns hold no line break of their own.
// - `.` never matches a line break in either. A negated class matches one
//   here but not under REG_NEWLINE, which the anchors need: a pattern with
//   a negated class has no anchor, and is given to regcomp without
//   REG_NEWLINE, `.` written as a class without the newline.
// - Both find the leftmost start. POSIX then takes the longest match, the
//   matcher the first its greedy closures reach; with at most one closure
//   the rest is of fixed length, so the two are the same match and have
//   the same groups. With more closures only the start is compared.
// - The matcher never starts an attempt at the end of the buffer, where
//   POSIX can still find an empty match (`^$` after the last line break).
// - The case tables fold Latin-1 too: the texts are ASCII, so REG_ICASE
//   stands for EXACT off.
#include <regex.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/editor.h"
#include "search/pattern.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "window/window.h"

namespace {

struct Generated {
    std::string ours;   // the pattern in this editor's language
    std::string posix;  // the same as a POSIX extended expression
    std::string posix_dot_free;  // with `.` as [^\n], for use without REG_NEWLINE
    int closures = 0;
    int groups = 0;
    bool negated = false;
};

class PatternMaker {
public:
    explicit PatternMaker(unsigned seed) : rng_(seed) {}
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    Generated make() {
        Generated g;
        bool start = pick(6) == 0;
        if (start) add(g, "^", "^");
        int items = 1 + pick(4);
        for (int i = 0; i < items; ++i) {
            if (g.groups < 3 && pick(5) == 0) {
                ++g.groups;
                add(g, "\\(", "(");
                for (int k = 1 + pick(2); k > 0; --k) single(g);
                add(g, "\\)", ")");
            } else {
                single(g);
            }
        }
        if (pick(6) == 0 && !g.negated) add(g, "$", "$");
        // An anchor and a negated class cannot share a pattern (see above).
        if (g.negated && start) return make();
        return g;
    }

private:
    void add(Generated& g, const std::string& ours, const std::string& posix) {
        g.ours += ours;
        g.posix += posix;
        g.posix_dot_free += posix == "." ? "[^\n]" : posix;
    }
    void single(Generated& g) {
        switch (pick(6)) {
            case 0: add(g, ".", "."); break;
            case 1: add(g, "[a-b]", "[a-b]"); break;
            case 2:
                g.negated = true;
                add(g, "[^a]", "[^a]");
                break;
            case 3: add(g, "[cA]", "[cA]"); break;
            default: {
                std::string c(1, "abcA"[pick(4)]);
                add(g, c, c);
                break;
            }
        }
        if (pick(3) == 0) {
            ++g.closures;
            const char* closure[] = {"*", "+", "?"};
            const char* c = closure[pick(3)];
            add(g, c, c);
        }
    }
    std::mt19937 rng_;
};

std::string random_text(PatternMaker& r, std::vector<std::string>* lines_out) {
    std::vector<std::string> lines(static_cast<size_t>(1 + r.pick(4)));
    std::string text;
    for (std::string& l : lines) {
        for (int k = r.pick(10); k > 0; --k) l += "abcA "[r.pick(5)];
        text += l + "\n";
    }
    *lines_out = lines;
    return text;
}

// Where the last match's lower end is, counted as the matcher reads the text.
long match_index() {
    long n = 0;
    for (Line* lp = curbp()->header_line->next; lp != ed->search.match_line; lp = lp->next) n += lp->used + 1;
    return n + ed->search.match_offset;
}

std::string group(int n) {
    const MatchedText& t = group_text(n);
    std::string s(t.text, static_cast<size_t>(t.length));
    for (char& c : s)
        if (c == '\r') c = '\n';
    return s;
}

TEST(PatternRegexDiff, FirstMatchAndGroupsAsTheCLibraryFindsThem) {
    PatternMaker r(7919);
    int compared_groups = 0;
    for (int round = 0; round < 3000; ++round) {
        Generated g = r.make();
        std::vector<std::string> lines;
        std::string text = random_text(r, &lines);
        bool exact = r.pick(2) == 0;
        // From the start of a line: POSIX sees the text from there on.
        size_t from_line = static_cast<size_t>(r.pick(static_cast<int>(lines.size())));
        size_t from = 0;
        for (size_t i = 0; i < from_line; ++i) from += lines[i].size() + 1;
        std::string subject = text.substr(from);

        regex_t re;
        int flags = REG_EXTENDED | (exact ? 0 : REG_ICASE) | (g.negated ? 0 : REG_NEWLINE);
        const std::string& expr = g.negated ? g.posix_dot_free : g.posix;
        ASSERT_EQ(regcomp(&re, expr.c_str(), flags), 0) << expr;
        regmatch_t m[10];
        bool posix_found = regexec(&re, subject.c_str(), 10, m, 0) == 0;
        regfree(&re);
        if (posix_found && static_cast<size_t>(m[0].rm_so) == subject.size()) posix_found = false;

        TestEditor t;
        t.set_text(text);
        Line* lp = curbp()->header_line->next;
        for (size_t i = 0; i < from_line; ++i) lp = lp->next;
        curwp()->pos.dot_line = lp;
        curwp()->pos.dot_offset = 0;
        curbp()->modes |= Mode::magic | (exact ? Mode::exact : 0);
        std::strcpy(ed->search.pattern, g.ours.c_str());
        build_skip_tables();
        clear_pattern();
        const PatternElement* p = search_pattern(Direction::forward);
        ASSERT_NE(p, nullptr) << g.ours;
        int status = scan_for_match(p, Direction::forward, true, 1);

        SCOPED_TRACE(testing::Message() << "round " << round << " pattern " << g.ours << " as " << expr
                                        << " text " << testing::PrintToString(subject) << (exact ? " exact" : ""));
        ASSERT_EQ(status == TRUE, posix_found);
        if (!posix_found) continue;
        EXPECT_EQ(match_index(), static_cast<long>(from) + m[0].rm_so);
        if (g.closures > 1) continue;
        EXPECT_EQ(group(0), subject.substr(static_cast<size_t>(m[0].rm_so), static_cast<size_t>(m[0].rm_eo - m[0].rm_so)));
        for (int k = 1; k <= g.groups; ++k) {
            ++compared_groups;
            EXPECT_EQ(group(k), subject.substr(static_cast<size_t>(m[k].rm_so), static_cast<size_t>(m[k].rm_eo - m[k].rm_so)))
                << "group " << k;
        }
    }
    // The generator reaches the groups at all.
    EXPECT_GT(compared_groups, 100);
}

// The reference: the elements of a compiled list matched on the flat text
// (line breaks as 13) by plain recursion, from every start in turn.
struct Reference {
    const std::string& s;
    bool forward;
    bool exact;
    long groups_start[10] = {};
    long groups_end[10] = {};

    bool fold_equal(int a, int b) const { return exact ? a == b : to_upper(a) == to_upper(b); }
    bool in_class(const uint8_t* bits, int c) const {
        auto has = [bits](int b) { return (bits[b >> 3] >> (b & 7)) & 1; };
        return has(c) || (!exact && is_letter(c) && has(flip_case(c) & 0xFF));
    }
    bool single(const PatternElement& e, int c) const {
        switch (e.kind & Element::kind_mask) {
            case Element::literal_char: return fold_equal(c, e.value.c);
            case Element::any: return c != 13;
            case Element::char_class: return in_class(e.value.bitmap, c);
            case Element::negated_class: return !in_class(e.value.bitmap, c);
            default: return false;
        }
    }
    int read(long& pos) const {
        if (forward) return pos < static_cast<long>(s.size()) ? static_cast<unsigned char>(s[static_cast<size_t>(pos++)]) : -1;
        return pos > 0 ? static_cast<unsigned char>(s[static_cast<size_t>(--pos)]) : -1;
    }
    bool match(const PatternElement* e, long pos, long* end) {
        for (;; ++e) {
            int kind = e->kind & Element::kind_mask;
            if (e->kind & Element::closure_mask) {
                long most = (e->kind & Element::zero_or_one) ? 1 : 1L << 30;
                long least = (e->kind & Element::one_or_more) ? 1 : 0;
                std::vector<long> at{pos};
                long p = pos;
                for (int c; static_cast<long>(at.size()) - 1 < most && (c = read(p)) >= 0 && single(*e, c);) at.push_back(p);
                for (long k = static_cast<long>(at.size()) - 1; k >= least; --k)
                    if (match(e + 1, at[static_cast<size_t>(k)], end)) return true;
                return false;
            }
            switch (kind) {
                case Element::end: *end = pos; return true;
                case Element::literal_run:
                case Element::skip_literal: {
                    const char* t = kind == Element::literal_run ? e->value.text : e->value.table->text;
                    for (; *t != '\0'; ++t) {
                        int c = read(pos);
                        if (c < 0 || !fold_equal(c, static_cast<unsigned char>(*t))) return false;
                    }
                    break;
                }
                case Element::line_start:
                    if (pos != 0 && s[static_cast<size_t>(pos - 1)] != '\r') return false;
                    break;
                case Element::line_end:
                    if (pos != static_cast<long>(s.size()) && s[static_cast<size_t>(pos)] != '\r') return false;
                    break;
                case Element::group_start: groups_start[e->value.c] = pos; break;
                case Element::group_end: groups_end[e->value.c] = pos; break;
                default: {
                    int c = read(pos);
                    if (c < 0 || !single(*e, c)) return false;
                }
            }
        }
    }
};

TEST(PatternRegexDiff, BothDirectionsAndCountsAsPlainBacktrackingFindsThem) {
    PatternMaker r(104729);
    for (int round = 0; round < 3000; ++round) {
        Generated g = r.make();
        // Longer texts with a character the classes all take, so that the
        // closures run far and the remembered failures are put to use.
        std::vector<std::string> lines(static_cast<size_t>(1 + r.pick(5)));
        std::string text, flat;
        for (std::string& l : lines) {
            for (int k = r.pick(14); k > 0; --k) l += "abcAAc "[r.pick(7)];
            text += l + "\n";
            flat += l + "\r";
        }
        bool exact = r.pick(2) == 0;
        Direction d = r.pick(2) == 0 ? Direction::forward : Direction::backward;
        int count = 1 + r.pick(2);
        long point = r.pick(static_cast<int>(flat.size()) + 1);

        TestEditor t;
        t.set_text(text);
        Line* lp = curbp()->header_line->next;
        long left = point;
        while (lp != curbp()->header_line && left > lp->used) {
            left -= lp->used + 1;
            lp = lp->next;
        }
        curwp()->pos.dot_line = lp;
        curwp()->pos.dot_offset = static_cast<int16_t>(lp == curbp()->header_line ? 0 : left);
        curbp()->modes |= Mode::magic | (exact ? Mode::exact : 0);
        std::strcpy(ed->search.pattern, g.ours.c_str());
        build_skip_tables();
        clear_pattern();
        const PatternElement* p = search_pattern(d);
        ASSERT_NE(p, nullptr) << g.ours;
        if (!ed->search.magic) continue;  // a plain text: the skip scan test's ground

        // The reference scan.
        Reference ref{flat, d == Direction::forward, exact};
        long found_low = -1, found_length = 0;
        long pos = point;
        long end_of_scan = d == Direction::forward ? static_cast<long>(flat.size()) : 0;
        for (int wanted = count; pos != end_of_scan;) {
            long end = 0;
            if (ref.match(p, pos, &end)) {
                if (--wanted == 0) {
                    found_low = std::min(pos, end);
                    found_length = std::max(pos, end) - found_low;
                    break;
                }
                pos = d == Direction::forward ? end + 1 : end - 1;
                if (pos < 0 || pos > static_cast<long>(flat.size())) break;
            } else {
                pos += d == Direction::forward ? 1 : -1;
            }
        }

        int status = scan_for_match(p, d, false, count);
        SCOPED_TRACE(testing::Message() << "round " << round << " pattern " << g.ours << " text "
                                        << testing::PrintToString(flat) << " point " << point
                                        << (d == Direction::forward ? " forward" : " backward") << " count " << count
                                        << (exact ? " exact" : ""));
        ASSERT_EQ(status == TRUE, found_low >= 0);
        if (found_low < 0) continue;
        EXPECT_EQ(match_index(), found_low);
        EXPECT_EQ(ed->search.match_length, found_length);
        for (int k = 1; k <= g.groups; ++k) {
            long a = std::min(ref.groups_start[k], ref.groups_end[k]);
            long b = std::max(ref.groups_start[k], ref.groups_end[k]);
            std::string expected = flat.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
            for (char& c : expected)
                if (c == '\r') c = '\n';
            EXPECT_EQ(group(k), expected) << "group " << k;
        }
    }
}

}  // namespace
