// The line primitives: what they do to the text, and how they repair every
// position that any window holds.
#include "text/line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/editor.h"
#include "term/memory.h"
#include "extra_window.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/kill_ring.h"
#include "text/line_block.h"
#include "text/line_replace.h"
#include "edit/undo.h"
#include "window/screen.h"
#include "window/window.h"

namespace {
using SecondWindow = ExtraWindow;

// The position markers of a marked text, in the order they are drawn when
// two share a place: the other window's point, the current window's mark 0,
// the other window's mark 1, the current window's point.
constexpr char kMarkers[] = "^<>|";

struct Place {
    int line;  // index among the buffer's lines; the line count is the end
    int offset;
};

// The text of a marked string without its markers, and where each marker was.
struct Layout {
    std::string text;
    std::map<char, Place> places;
};

Layout parse(const std::string& marked) {
    Layout out;
    int line = 0, offset = 0;
    for (char c : marked) {
        if (std::strchr(kMarkers, c) != nullptr) {
            out.places[c] = Place{line, offset};
        } else if (c == '\n') {
            out.text += c;
            ++line;
            offset = 0;
        } else {
            out.text += c;
            ++offset;
        }
    }
    return out;
}

Line* nth_line(Buffer* bp, int n) {
    Line* lp = bp->header_line->next;
    while (n-- > 0 && lp != bp->header_line) lp = lp->next;
    return lp;
}

// Where marker c is held.
struct Holder {
    Line** line;
    int16_t* offset;
};

Holder holder(char c, Window* other) {
    Window* cur = curwp();
    switch (c) {
        case '^': return {&other->pos.dot_line, &other->pos.dot_offset};
        case '<': return {&cur->pos.mark_line[0], &cur->pos.mark_offset[0]};
        case '>': return {&other->pos.mark_line[1], &other->pos.mark_offset[1]};
        default: return {&cur->pos.dot_line, &cur->pos.dot_offset};
    }
}

// Replaces every line by a copy with spare room, so that insertions and
// joins take their in-place paths.
void give_room(Buffer* bp) {
    Line* header = bp->header_line;
    for (Line* lp = header->next; lp != header;) {
        Line* np = line_alloc(lp->used + 40);
        ASSERT_NE(np, nullptr);
        std::memcpy(np->text(), lp->text(), static_cast<size_t>(lp->used));
        np->used = lp->used;
        np->prev = lp->prev;
        np->next = lp->next;
        lp->prev->next = np;
        lp->next->prev = np;
        Line* next = lp->next;
        line_release(lp);
        lp = next;
    }
}

// Sets the buffer text and every marker's position.
void lay_out(const std::string& marked, Window* other, bool roomy) {
    Layout l = parse(marked);
    Buffer* bp = curbp();
    const std::string& plain = l.text;
    bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    clear_buffer(bp);
    size_t start = 0;
    while (start < plain.size()) {
        size_t end = plain.find('\n', start);
        line_append(bp, plain.data() + start, static_cast<int>(end - start));
        start = end + 1;
    }
    if (roomy) give_room(bp);
    for (Window* w : {curwp(), other}) {
        w->top_line = bp->header_line->next;
        w->pos.dot_line = bp->header_line;
        w->pos.dot_offset = 0;
        for (int i = 0; i < kMarkCount; ++i) {
            w->pos.mark_line[i] = nullptr;
            w->pos.mark_offset[i] = 0;
        }
    }
    for (auto& [c, place] : l.places) {
        Holder h = holder(c, other);
        *h.line = nth_line(bp, place.line);
        *h.offset = static_cast<int16_t>(place.offset);
    }
    bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
}

bool on_buffer(Buffer* bp, Line* lp) {
    if (lp == bp->header_line) return true;
    for (Line* l = bp->header_line->next; l != bp->header_line; l = l->next)
        if (l == lp) return true;
    return false;
}

// Every position of every window is on a line of its buffer and within it.
void expect_positions_valid() {
    for_each_window([](Window* w) {
        Buffer* bp = w->buffer;
        EXPECT_TRUE(on_buffer(bp, w->top_line)) << "top line left on a freed line";
        ASSERT_TRUE(on_buffer(bp, w->pos.dot_line)) << "point left on a freed line";
        EXPECT_LE(w->pos.dot_offset, w->pos.dot_line->used) << "point past the end of its line";
        EXPECT_GE(w->pos.dot_offset, 0);
        for (int i = 0; i < kMarkCount; ++i) {
            if (w->pos.mark_line[i] == nullptr) continue;
            ASSERT_TRUE(on_buffer(bp, w->pos.mark_line[i])) << "mark " << i << " left on a freed line";
            EXPECT_LE(w->pos.mark_offset[i], w->pos.mark_line[i]->used) << "mark " << i << " past its line";
        }
    });
}

// The buffer text with the markers that `markers` names at their positions.
std::string render(const std::string& markers, Window* other) {
    expect_positions_valid();
    Buffer* bp = curbp();
    auto markers_at = [&](Line* lp, int offset) {
        std::string out;
        for (const char* m = kMarkers; *m != '\0'; ++m) {
            if (markers.find(*m) == std::string::npos) continue;
            Holder h = holder(*m, other);
            if (*h.line == lp && *h.offset == offset) out += *m;
        }
        return out;
    };
    std::string out;
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next) {
        for (int i = 0; i <= lp->used; ++i) {
            out += markers_at(lp, i);
            if (i < lp->used) out += lp->text()[i];
        }
        out += '\n';
    }
    out += markers_at(bp->header_line, 0);
    return out;
}

std::string markers_of(const std::string& marked) {
    std::string out;
    for (char c : marked)
        if (std::strchr(kMarkers, c) != nullptr) out += c;
    return out;
}

struct EditCase {
    const char* name;
    const char* start;  // markers: ^ other point, < mark 0, > other's mark 1, | point
    std::function<int()> edit;
    int status;
    const char* expect;
};

std::ostream& operator<<(std::ostream& os, const EditCase& c) { return os << c.name; }

// Runs a case on lines of exact size (every growth reallocates) and on lines
// with room (growth in place): the positions must come out the same.
class PrimitiveFixup : public testing::TestWithParam<EditCase> {};

TEST_P(PrimitiveFixup, InPlaceAndReallocated) {
    const EditCase& c = GetParam();
    for (bool roomy : {false, true}) {
        SCOPED_TRACE(roomy ? "line with room" : "line of exact size");
        TestEditor t;
        SecondWindow other;
        lay_out(c.start, other.get(), roomy);
        EXPECT_EQ(c.edit(), c.status);
        EXPECT_EQ(render(markers_of(c.start), other.get()), c.expect);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Insert, PrimitiveFixup,
    testing::Values(
        EditCase{"other_point_at_insertion_stays_in_front", "ab^|c\n", [] { return linsert(2, 'x'); }, TRUE,
                 "ab^xx|c\n"},
        EditCase{"other_point_after_moves_with_text", "a|bc^\n", [] { return linsert(2, 'x'); }, TRUE,
                 "axx|bc^\n"},
        EditCase{"other_point_before_stays", "^a|bc\n", [] { return linsert(1, 'x'); }, TRUE, "^ax|bc\n"},
        EditCase{"mark_at_insertion_stays_in_front", "ab<|c\n", [] { return linsert(2, 'x'); }, TRUE,
                 "ab<xx|c\n"},
        EditCase{"mark_after_moves", "a|b<c\n", [] { return linsert(2, 'x'); }, TRUE, "axx|b<c\n"},
        EditCase{"other_window_mark_after_moves", "a|b>c\n", [] { return linsert(1, 'x'); }, TRUE, "ax|b>c\n"},
        EditCase{"other_lines_untouched", "ab\nc^d\n|e\n", [] { return linsert(1, 'x'); }, TRUE, "ab\nc^d\nx|e\n"},
        EditCase{"end_of_buffer_makes_a_line", "ab\n^|", [] { return linsert(3, 'x'); }, TRUE, "ab\nxxx|\n^"},
        EditCase{"zero_count_does_nothing", "a^|b\n", [] { return linsert(0, 'x'); }, TRUE, "a^|b\n"},
        EditCase{"negative_count_refused", "a^|b\n", [] { return linsert(-1, 'x'); }, FALSE, "a^|b\n"},
        EditCase{"string_with_line_break", "a^|b<\n", [] { return line_insert_string("x\ry"); }, TRUE,
                 "a^x\ny|b<\n"}),
    [](const testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Split, PrimitiveFixup,
    testing::Values(
        EditCase{"other_point_at_split_goes_down", "ab^|c\n", line_split, TRUE, "ab\n^|c\n"},
        EditCase{"other_point_before_stays_up", "a^b|c\n", line_split, TRUE, "a^b\n|c\n"},
        EditCase{"marks_follow_their_half", "<ab|c>\n", line_split, TRUE, "<ab\n|c>\n"},
        EditCase{"at_start_makes_empty_line_above", "|abc^\n", line_split, TRUE, "\n|abc^\n"},
        EditCase{"at_end_makes_empty_line_below", "abc|\n", line_split, TRUE, "abc\n|\n"},
        EditCase{"at_end_of_buffer_appends_empty_line", "abc\n^|", line_split, TRUE, "abc\n\n^|"}),
    [](const testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Delete, PrimitiveFixup,
    testing::Values(
        EditCase{"forward_over_other_point", "a|b^cd\n", [] { return line_delete(2, false); }, TRUE, "a^|d\n"},
        EditCase{"forward_moves_later_positions_back", "a|bcd^e<\n", [] { return line_delete(2, false); }, TRUE,
                 "a|d^e<\n"},
        EditCase{"backward_over_other_point_and_mark", "ab^c<d|e\n", [] { return line_delete(-3, false); }, TRUE,
                 "a^<|e\n"},
        EditCase{"backward_moves_later_positions_back", "abc|de^>\n", [] { return line_delete(-2, false); }, TRUE,
                 "a|de^>\n"},
        EditCase{"backward_to_start_of_range", "^abc|\n", [] { return line_delete(-3, false); }, TRUE, "^|\n"},
        EditCase{"forward_over_line_break", "ab|\ncd^\n", [] { return line_delete(2, false); }, TRUE, "ab|d^\n"},
        EditCase{"backward_over_line_break", "ab>\n|cd^\n", [] { return line_delete(-2, false); }, TRUE,
                 "a>|cd^\n"},
        EditCase{"forward_into_end_of_buffer", "ab\n|\n^", [] { return line_delete(2, false); }, FALSE, "ab\n^|"},
        EditCase{"forward_at_end_of_buffer", "ab\n|", [] { return line_delete(1, false); }, FALSE, "ab\n|"},
        EditCase{"backward_at_start_of_buffer", "|ab\n", [] { return line_delete(-1, false); }, FALSE, "|ab\n"},
        EditCase{"backward_stops_at_start_of_buffer", "a|b\n", [] { return line_delete(-5, false); }, FALSE,
                 "|b\n"},
        EditCase{"backward_from_end_of_buffer", "ab^\n|", [] { return line_delete(-2, false); }, TRUE, "a^|\n"},
        EditCase{"empty_last_line_goes", "ab\n^|\n", [] { return line_delete(1, false); }, TRUE, "ab\n^|"},
        // The break after the last line is the end of the file, not text:
        // nothing goes, however large the count.
        EditCase{"last_line_break_stays", "a|b^\n", [] { return line_delete(1000000000L, false); }, TRUE,
                 "a^|\n"}),
    [](const testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Join, PrimitiveFixup,
    testing::Values(
        EditCase{"positions_on_second_line_move_up", "a|b\nc^d>\n", line_join, TRUE, "a|bc^d>\n"},
        EditCase{"positions_on_first_line_stay", "<a|b\n^cd\n", line_join, TRUE, "<a|b^cd\n"},
        EditCase{"non_empty_last_line_stays", "ab|\n", line_join, TRUE, "ab|\n"},
        EditCase{"empty_last_line_goes_to_end", "ab\n^<|\n", line_join, TRUE, "ab\n^<|"},
        EditCase{"at_end_of_buffer_refused", "ab\n|", line_join, FALSE, "ab\n|"}),
    [](const testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

// Replacing the characters at the point with "xyz" (or the text given) in
// one step; FALSE where the two steps are needed and nothing changed.
std::function<int()> replace_chars(int count, const char* text = "xyz") {
    return [=] { return line_replace_chars(count, text, static_cast<int>(std::strlen(text))) ? TRUE : FALSE; };
}

INSTANTIATE_TEST_SUITE_P(
    Replace, PrimitiveFixup,
    testing::Values(
        EditCase{"positions_inside_stay_in_front", "a|b^c<d\n", replace_chars(2), TRUE, "a^<xyz|d\n"},
        EditCase{"positions_after_move_by_the_difference", "a|bc^d>e\n", replace_chars(2), TRUE, "a^xyz|d>e\n"},
        EditCase{"earlier_positions_and_other_lines_stay", "<ab|cd\n^ef\n", replace_chars(1, "xy"), TRUE,
                 "<abxy|d\n^ef\n"},
        EditCase{"shorter_text_moves_positions_back", "a|bcde^f>\n", replace_chars(3, "x"), TRUE, "ax|e^f>\n"},
        EditCase{"whole_line_end_stays_in_front", "|abc^\n", replace_chars(3), TRUE, "^xyz|\n"},
        EditCase{"past_the_line_end_left_to_two_steps", "a|b^\ncd\n", replace_chars(2), FALSE, "a|b^\ncd\n"},
        EditCase{"line_break_in_text_left_to_two_steps", "a|bc^\n", replace_chars(1, "x\ry"), FALSE, "a|bc^\n"},
        EditCase{"nothing_to_remove_left_to_two_steps", "a|bc^\n", replace_chars(0), FALSE, "a|bc^\n"},
        EditCase{"empty_text_left_to_two_steps", "a|bc^\n", replace_chars(1, ""), FALSE, "a|bc^\n"},
        EditCase{"end_of_buffer_left_to_two_steps", "ab\n^|", replace_chars(1), FALSE, "ab\n^|"}),
    [](const testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

struct UndoEntry {
    int kind, line_number, offset, count;
    std::string text;
    bool operator==(const UndoEntry&) const = default;
};

std::vector<UndoEntry> undo_entries() {
    std::vector<UndoEntry> out;
    for (const UndoRecord* u = curbp()->undo_list; u != nullptr; u = u->next)
        out.push_back({u->kind, u->line_number, u->offset, u->count,
                       u->kind == UndoKind::DSTR ? std::string(u->data, static_cast<size_t>(u->count)) : ""});
    return out;
}

// The one step leaves the undo list, the text, the changed flag and the
// redraw hints as the deletion and insertion do, and undoing gives the
// text back.
TEST(LinePrimitives, ReplaceCharsRecordsWhatTheTwoStepsRecord) {
    struct Case {
        const char* start;
        int count;
        const char* text;
    };
    for (const Case& c : {Case{"ab|cdef\ngh\n", 2, "XYZ"}, Case{"x\n|abc\n", 3, "Q"}, Case{"ab|c\n", 1, "c"}}) {
        for (bool roomy : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.start << (roomy ? " with room" : " exact size"));
            std::vector<UndoEntry> entries[2];
            std::string text[2];
            uint8_t flags[2];
            for (int one_step = 0; one_step < 2; ++one_step) {
                TestEditor t;
                SecondWindow other;
                lay_out(c.start, other.get(), roomy);
                curwp()->flags = 0;
                record_undo(UndoKind::CMND, 0, 0);
                if (one_step == 1) {
                    ASSERT_TRUE(line_replace_chars(c.count, c.text, static_cast<int>(std::strlen(c.text))));
                } else {
                    ASSERT_EQ(line_delete(c.count, false), TRUE);
                    ASSERT_EQ(line_insert_string(c.text), TRUE);
                }
                entries[one_step] = undo_entries();
                text[one_step] = render("|^", other.get());
                flags[one_step] = static_cast<uint8_t>(curwp()->flags | (curbp()->flags & BufferFlag::changed));
                while (curbp()->undo_list != nullptr && curbp()->undo_list->kind != UndoKind::CMND) undo_one();
                EXPECT_EQ(render("", other.get()), parse(c.start).text) << "undo gives the text back";
            }
            EXPECT_EQ(entries[1], entries[0]);
            EXPECT_EQ(text[1], text[0]);
            EXPECT_EQ(flags[1], flags[0]);
        }
    }
}

// Windows on other screens are repaired too.
TEST(LinePrimitives, WindowOnAnotherScreenIsRepaired) {
    TestEditor t;
    t.set_text("ab|cd\nef\n");
    Buffer* bp = curbp();
    Line* first = bp->header_line->next;
    Screen* sp = create_screen("OTHER", bp);
    ASSERT_NE(sp, nullptr);
    Window* far = sp->first_window;
    far->top_line = first;
    far->pos.dot_line = first;
    far->pos.dot_offset = 3;
    ASSERT_EQ(linsert(1, 'x'), TRUE);  // reallocates the line
    EXPECT_EQ(far->top_line, bp->header_line->next);
    EXPECT_EQ(far->pos.dot_line, bp->header_line->next);
    EXPECT_EQ(far->pos.dot_offset, 4);
    ASSERT_EQ(line_delete(-3, false), TRUE);
    EXPECT_EQ(far->pos.dot_offset, 1);
    EXPECT_EQ(t.text_with_point(), "|cd\nef\n");
}

TEST(LinePrimitives, GrowthInSixteenByteSteps) {
    TestEditor t;
    t.set_text("");
    t.type("a");
    Line* lp = curbp()->header_line->next;
    ASSERT_NE(lp, curbp()->header_line);
    EXPECT_EQ(curwp()->pos.dot_line, lp);
    EXPECT_EQ(curwp()->pos.dot_offset, 1);
    EXPECT_EQ(lp->size, 16);
    t.type("bcdefghijklmnop");  // 16 characters fill the line exactly
    lp = curbp()->header_line->next;
    EXPECT_EQ(lp->used, 16);
    EXPECT_EQ(lp->size, 16);
    t.type("q");
    lp = curbp()->header_line->next;
    EXPECT_EQ(lp->size, 32);
    EXPECT_EQ(linsert(20, 'z'), TRUE);  // 17 + 20 = 37 rounds up to 48
    EXPECT_EQ(curbp()->header_line->next->size, 48);

    // A split gives the first half exactly its length and leaves the second
    // half its storage.
    curwp()->pos.dot_offset = 5;
    Line* before = curwp()->pos.dot_line;
    ASSERT_EQ(line_split(), TRUE);
    EXPECT_EQ(curbp()->header_line->next->size, 5);
    EXPECT_EQ(curwp()->pos.dot_line, before);
    EXPECT_EQ(before->size, 48);
}

// Replacements that lengthen a line again and again, as a replace over it
// does, move it a number of times that grows with the log of its growth:
// a line eight times as long moves about as often.
TEST(LinePrimitives, ReplaceGrowthIsGeometric) {
    auto moves_doubling = [](int length) {
        TestEditor t;
        std::string marked = "|";
        marked.append(static_cast<size_t>(length), 'a');
        t.set_text(marked + "\n");
        int moves = 0;
        for (int i = 0; i < length; ++i) {
            Line* before = curwp()->pos.dot_line;
            EXPECT_TRUE(line_replace_chars(1, "bb", 2));
            if (curwp()->pos.dot_line != before) ++moves;
        }
        EXPECT_EQ(t.text_with_point(), std::string(static_cast<size_t>(2 * length), 'b') + "|\n");
        return moves;
    };
    const int short_moves = moves_doubling(200);
    const int long_moves = moves_doubling(1600);
    EXPECT_GT(short_moves, 0);
    EXPECT_LE(long_moves, short_moves + 3) << short_moves << " moves for 200 bytes";
}

// A line carved from a block may have more room than its text, from the
// rounding of its record; filling that room touches no other line.
TEST(LinePrimitives, CarvedLinesOwnTheirRoom) {
    TestEditor t;
    line_block_finish();
    std::vector<Line*> lines;
    for (int n = 0; n < 20; ++n) {
        Line* lp = line_alloc_in_block(n, 64);
        ASSERT_NE(lp, nullptr);
        EXPECT_EQ(lp->used, n);
        EXPECT_GE(lp->size, n);
        EXPECT_LE(lp->size, n + 7);
        lines.push_back(lp);
    }
    auto filler = [&](size_t i) { return std::string(static_cast<size_t>(lines[i]->size), static_cast<char>('a' + i)); };
    for (size_t i = 0; i < lines.size(); ++i) std::memcpy(lines[i]->text(), filler(i).data(), filler(i).size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(std::string(lines[i]->text(), static_cast<size_t>(lines[i]->size)), filler(i)) << "line " << i;
        EXPECT_EQ(lines[i]->next, nullptr) << "line " << i;
    }
    for (Line* lp : lines) line_release(lp);
    line_block_finish();
    EXPECT_EQ(ed->line_blocks.count, 0);
}

// A replacement whose line grows into room already carved meets the
// allocation hook too: refused, it changes nothing and records nothing.
TEST(LinePrimitives, ReplaceGrowthRefusedChangesNothing) {
    TestEditor t;
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next) bp->use_stamp = 0;  // no history to give
    t.set_text("|abc\nxyz\n");  // lines of exact size
    ASSERT_TRUE(line_replace_chars(1, "PP", 2));  // a block with room is made
    curwp()->pos.dot_line = curbp()->header_line->next->next;
    curwp()->pos.dot_offset = 0;
    const int entries = curbp()->undo_count;
    fail_allocation_after(1, true);
    EXPECT_FALSE(line_replace_chars(1, "QQ", 2));
    fail_allocation_after(0);
    EXPECT_EQ(t.text_with_point(), "PPbc\n|xyz\n");
    EXPECT_EQ(curbp()->undo_count, entries);
}

TEST(LinePrimitives, LineLengthLimit) {
    TestEditor t;
    std::string big(kMaxLineLength - 7, 'a');
    t.set_text(big + "|\n");
    ASSERT_EQ(linsert(7, 'b'), TRUE);
    Line* lp = curwp()->pos.dot_line;
    EXPECT_EQ(lp->used, kMaxLineLength);
    EXPECT_EQ(lp->size, kMaxLineLength) << "grown size is capped at the limit";

    curbp()->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    EXPECT_EQ(linsert(1, 'c'), FALSE);
    EXPECT_EQ(t.last_message(), "%Line too long");
    EXPECT_EQ(curwp()->pos.dot_line->used, kMaxLineLength);
    EXPECT_EQ(curbp()->flags & BufferFlag::changed, 0) << "a refused insertion changes nothing";

    // At the end of the buffer the new line obeys the same limit.
    t.set_text("x\n|");
    EXPECT_EQ(linsert(kMaxLineLength + 1, 'd'), FALSE);
    EXPECT_EQ(t.text_with_point(), "x\n|");
    EXPECT_EQ(linsert(kMaxLineLength, 'd'), TRUE);
    EXPECT_EQ(curbp()->header_line->prev->size, kMaxLineLength);

    // A join whose line would pass the limit is refused and keeps both lines.
    std::string half(20000, 'h');
    t.set_text(half + "|\n" + half + "\n");
    t.editor().display.last_message[0] = '\0';
    EXPECT_EQ(line_join(), FALSE);
    EXPECT_EQ(t.last_message(), "%Line too long");
    EXPECT_EQ(t.text_with_point(), half + "|\n" + half + "\n");
    // Deleting the line break runs into the same refusal.
    EXPECT_EQ(line_delete(1, false), FALSE);
    EXPECT_EQ(t.text(), half + "\n" + half + "\n");
}

struct RefusalCase {
    const char* name;
    std::function<int()> edit;
};

// Each primitive refuses in VIEW mode before it records or changes anything.
TEST(LinePrimitives, ViewModeRefuses) {
    const RefusalCase cases[] = {
        {"linsert", [] { return linsert(1, 'x'); }},
        {"line_split", line_split},
        {"delete_forward", [] { return line_delete(1, true); }},
        {"delete_backward", [] { return line_delete(-1, true); }},
        {"line_join", line_join},
        {"overwrite", [] { return line_overwrite_char('x'); }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        t.set_text("ab|c\nd\n");
        kill_new();
        curbp()->modes |= Mode::view;
        curwp()->flags = 0;
        int beeps = t.terminal().beeps();
        EXPECT_EQ(c.edit(), FALSE);
        EXPECT_EQ(t.last_message(), "[Key illegal in VIEW mode]");
        EXPECT_GT(t.terminal().beeps(), beeps);
        EXPECT_EQ(t.text_with_point(), "ab|c\nd\n");
        EXPECT_EQ(curbp()->flags & BufferFlag::changed, 0);
        EXPECT_EQ(curwp()->flags, 0) << "no redraw hint for a refused change";
        EXPECT_TRUE(kill_slot_empty(ed->kill.slots[ed->kill.current]));
    }
}

// With no memory to be had, a primitive forces "%%Out of memory" (written as
// it stands: a forced message is not a format) and leaves the text, the point
// and the changed flag as they were.
TEST(LinePrimitives, OutOfMemoryChangesNothing) {
    const struct {
        const char* name;
        const char* start;
        std::function<int()> edit;
        const char* message;
    } cases[] = {
        {"linsert_growing", "ab|c\n", [] { return linsert(1, 'x'); }, "%%Out of memory"},
        {"linsert_at_end_of_buffer", "abc\n|", [] { return linsert(1, 'x'); }, "%%Out of memory"},
        {"line_split", "ab|c\n", line_split, "%%Out of memory"},
        {"line_join", "ab|\ncd\n", line_join, "%%Out of memory"},
        {"delete_line_break", "ab|\ncd\n", [] { return line_delete(1, false); }, "%%Out of memory"},
        {"delete_line_break_backward", "ab\n|cd\n", [] { return line_delete(-1, false); }, "%%Out of memory"},
        {"insert_string", "ab|c\n", [] { return line_insert_string("xy"); }, "%Can not insert string"},
        {"overwrite_string", "ab|\n", [] { return line_overwrite_string("xy"); },
         "%Out of memory while overwriting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        t.set_text(c.start);  // lines of exact size: every growth allocates
        curbp()->flags &= static_cast<uint8_t>(~BufferFlag::changed);
        fail_allocation_after(1, true);
        int s = c.edit();
        fail_allocation_after(0);
        EXPECT_EQ(s, FALSE);
        EXPECT_EQ(t.last_message(), c.message);
        EXPECT_EQ(t.text_with_point(), c.start);
        EXPECT_EQ(curbp()->flags & BufferFlag::changed, 0);
        expect_positions_valid();
    }
}

TEST(LinePrimitives, OverwriteChar) {
    const struct {
        const char* start;
        int hardtab;
        const char* expect;
    } cases[] = {
        {"a|bc\n", 8, "ax|c\n"},
        {"ab|\n", 8, "abx|\n"},                 // at the end of the line it inserts
        {"|\tz\n", 8, "x|\tz\n"},               // a tab before its stop stays
        {"abcdefg|\tz\n", 8, "abcdefgx|z\n"},   // the tab at offset 7 ends at the stop
        {"abc|\tz\n", 4, "abcx|z\n"},
        {"ab|\tz\n", 4, "abx|\tz\n"},
        {"|\tz\n", 0, "x|z\n"},                 // no stops: a tab is like any character
        {"|\tz\n", 1, "x|z\n"},
        {"abc\n|", 8, "abc\nx|\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " with $hardtab " + std::to_string(c.hardtab));
        TestEditor t;
        t.editor().edit.hardtab = c.hardtab;
        t.set_text(c.start);
        EXPECT_EQ(line_overwrite_char('x'), TRUE);
        EXPECT_EQ(t.text_with_point(), c.expect);
    }
}

TEST(LinePrimitives, OverwriteString) {
    TestEditor t;
    t.set_text("a|bcd\n");
    EXPECT_EQ(line_overwrite_string("x\ry"), TRUE);
    EXPECT_EQ(t.text_with_point(), "ax\ny|d\n");
    EXPECT_EQ(line_overwrite_string(nullptr), TRUE);
    EXPECT_EQ(t.text_with_point(), "ax\ny|d\n");
}

TEST(LinePrimitives, GetTextCutsAt127) {
    TestEditor t;
    std::string long_line(200, 'q');
    long_line[126] = 'L';
    long_line[127] = 'N';
    t.set_text(long_line + "\nshort|\n\n");
    char dest[200];
    std::memset(dest, 'Z', sizeof dest);
    line_get_text(dest);
    EXPECT_EQ(std::string(dest), "short");

    curwp()->pos.dot_line = curbp()->header_line->next;
    std::memset(dest, 'Z', sizeof dest);
    line_get_text(dest);
    EXPECT_EQ(std::strlen(dest), 127u);
    EXPECT_EQ(dest[126], 'L');

    curwp()->pos.dot_line = curbp()->header_line->prev;
    line_get_text(dest);
    EXPECT_EQ(std::string(dest), "");
}

TEST(LinePrimitives, SetText) {
    const struct {
        const char* start;
        const char* text;
        const char* expect;
        const char* killed;
    } cases[] = {
        {"a\nb|c\nd\n", "XY", "a\n|XY\nd\n", "bc\r"},
        {"a\nb|c\n", "XY", "a\n|XY\n", "bc\r"},  // the last line: no empty line left behind
        {"|bc\n", "XY", "|XY\n", "bc\r"},
        {"a\nb|c\n", "", "a\n|\n", "bc\r"},
        {"a\n|\nd\n", "XY", "a\n|XY\nd\n", "\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        TestEditor t;
        t.set_text(c.start);
        EXPECT_EQ(line_set_text(c.text), TRUE);
        EXPECT_EQ(t.text_with_point(), c.expect);
        std::string killed;
        kill_slot_for_each(ed->kill.slots[ed->kill.current], [&](int ch) { killed += static_cast<char>(ch); });
        EXPECT_EQ(killed, c.killed);
    }
}

// After a line motion the goal column stays: the point lands on it in the
// rewritten line, as the previous-line that ends the rewrite puts it, and
// the rewrite counts as a line motion for the command after it.
TEST(LinePrimitives, SetTextKeepsTheGoalColumnOfALineMotion) {
    TestEditor t;
    t.set_text("a\nb|c\nd\n");
    ed->core.last_command_flags = CommandFlag::line_motion;
    ed->motion.goal_column = 2;
    EXPECT_EQ(line_set_text("WXYZ"), TRUE);
    EXPECT_EQ(t.text_with_point(), "a\nWX|YZ\nd\n");
    EXPECT_NE(ed->core.this_command_flags & CommandFlag::line_motion, 0);
}

TEST(LinePrimitives, AppendFillsAnotherBuffer) {
    TestEditor t;
    t.set_text("ma|in\n");
    Buffer* list = find_buffer("list", true, BufferFlag::invisible);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(line_append(list, "one"), TRUE);
    EXPECT_EQ(list->pos.dot_line, list->header_line->next) << "the saved point moves onto the first line";
    EXPECT_EQ(line_append(list, ""), TRUE);
    EXPECT_EQ(line_append(list, "three"), TRUE);
    EXPECT_EQ(list->pos.dot_line, list->header_line->next) << "later lines leave the saved point alone";
    EXPECT_EQ(list->flags & BufferFlag::changed, 0);
    std::vector<std::string> lines;
    for (Line* lp = list->header_line->next; lp != list->header_line; lp = lp->next) {
        EXPECT_EQ(lp->size, lp->used) << "appended lines have their exact length";
        lines.emplace_back(lp->text(), static_cast<size_t>(lp->used));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "three"}));
    EXPECT_EQ(t.text_with_point(), "ma|in\n");

    fail_allocation_after(1, true);
    EXPECT_EQ(line_append(list, "four"), FALSE);
    fail_allocation_after(0);
    EXPECT_EQ(list->header_line->prev->used, 5);
}

TEST(LinePrimitives, ChangedGivesRedrawHints) {
    TestEditor t;
    t.set_text("a|b\n");
    curbp()->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    curwp()->flags = 0;
    line_changed(Hint::edit);
    EXPECT_EQ(curwp()->flags, Hint::edit | Hint::mode) << "the first change also redraws the mode line";
    EXPECT_NE(curbp()->flags & BufferFlag::changed, 0);
    curwp()->flags = 0;
    line_changed(Hint::edit);
    EXPECT_EQ(curwp()->flags, Hint::edit);

    SecondWindow other;
    other->flags = 0;
    curwp()->flags = 0;
    line_changed(Hint::edit);
    EXPECT_EQ(curwp()->flags, Hint::hard) << "with two windows on the buffer each redraws whole";
    EXPECT_EQ(other->flags, Hint::hard);
}

}  // namespace
