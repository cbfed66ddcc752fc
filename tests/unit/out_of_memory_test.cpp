// Running out of memory while making windows, screens and the screen
// images: the request fails, nothing made half-way is kept or leaked, and
// what existed before stays exactly as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "core/startup.h"
#include "display/virtual_screen.h"
#include "heap_in_use.h"
#include "term/memory.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "window/screen.h"
#include "window/window.h"


namespace {

// A forced message is written as it stands, so the text is the one the
// line primitives force too (tests/unit/line_test.cpp).
constexpr char kForcedOutOfMemory[] = "%%Out of memory";

// One window as the layout knows it.
struct WindowShape {
    Window* wp;
    Buffer* buffer;
    Line* top_line;
    int top_row, rows;
    bool operator==(const WindowShape&) const = default;
};

std::vector<WindowShape> window_layout() {
    std::vector<WindowShape> out;
    for (Window* wp = first_window(); wp != nullptr; wp = wp->next)
        out.push_back({wp, wp->buffer, wp->top_line, wp->top_row, wp->rows});
    return out;
}

std::vector<Screen*> screen_list() {
    std::vector<Screen*> out;
    for (Screen* sp = first_screen(); sp != nullptr; sp = sp->next) out.push_back(sp);
    return out;
}

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// --- Splitting a window ---------------------------------------------------------

TEST(WindowOutOfMemory, SplitLeavesTheWindowsAsTheyWere) {
    const struct {
        const char* name;
        const char* keys;   // typed first
        int splits_before;  // successful splits next
        bool f;
        int n;
        bool persist;
    } cases[] = {
        {"one_window", "", 0, false, 1, false},
        {"one_window_persisting", "", 0, false, 1, true},
        {"a_window_already_split", "", 1, false, 1, false},
        {"twice_split_with_an_argument", "", 2, true, 2, false},
        // The new window would go above the old one.
        {"point_low_in_the_window", "^U 15 ^N", 0, false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        t.set_text(numbered_lines(40));
        t.type(c.keys);
        for (int i = 0; i < c.splits_before; ++i) ASSERT_EQ(split_current_window(false, 1), TRUE);
        Buffer* bp = curbp();
        const std::vector<WindowShape> before = window_layout();
        Window* current = curwp();
        Window* first = first_screen()->first_window;
        const int shown_in = bp->window_count;
        const long heap_before = heap_in_use();

        fail_allocation_after(1, c.persist);
        int s = split_current_window(c.f, c.n);
        fail_allocation_after(0);
        const long heap_after = heap_in_use();

        EXPECT_EQ(s, FALSE);
        EXPECT_EQ(t.last_message(), kForcedOutOfMemory);
        EXPECT_EQ(t.terminal().row_text(23).rfind(kForcedOutOfMemory, 0), 0u) << "on the message line";
        EXPECT_TRUE(window_layout() == before) << "the window list or a window's rows changed";
        EXPECT_EQ(curwp(), current);
        EXPECT_EQ(first_screen()->first_window, first);
        EXPECT_EQ(bp->window_count, shown_in);
        if (heap_before >= 0) {
            EXPECT_EQ(heap_after, heap_before);
        }
    }
}

// --- Making a screen ------------------------------------------------------------

// The screen, its name and its window are three allocations: each one
// failing in turn gives no screen and changes nothing.
TEST(ScreenOutOfMemory, CreateScreenFailsWholeAtEachAllocation) {
    const struct {
        const char* name;
        long failing;  // which allocation of create_screen fails
        bool persist;
        bool another_screen;  // a second screen exists before
    } cases[] = {
        {"the_screen", 1, false, false},
        {"its_name", 2, false, false},
        {"its_window", 3, false, false},
        {"the_screen_persisting", 1, true, false},
        {"its_name_persisting", 2, true, false},
        {"its_window_persisting", 3, true, false},
        {"its_name_behind_another_screen", 2, false, true},
        {"its_window_behind_another_screen", 3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        Buffer* bp = find_buffer("shown", true, 0);
        ASSERT_NE(bp, nullptr);
        if (c.another_screen) {
            ASSERT_NE(create_screen("OTHER", bp), nullptr);
        }
        const std::vector<Screen*> screens = screen_list();
        const std::vector<WindowShape> windows = window_layout();
        const int shown_in = bp->window_count;
        const long heap_before = heap_in_use();

        fail_allocation_after(c.failing, c.persist);
        Screen* sp = create_screen("NEW SCREEN", bp);
        fail_allocation_after(0);
        const long heap_after = heap_in_use();

        EXPECT_EQ(sp, nullptr);
        EXPECT_EQ(screen_list(), screens);
        EXPECT_EQ(find_screen_by_name("NEW SCREEN"), nullptr);
        EXPECT_TRUE(window_layout() == windows);
        EXPECT_EQ(bp->window_count, shown_in);
        if (heap_before >= 0) {
            EXPECT_EQ(heap_after, heap_before) << "a part made before the failure was kept";
        }
    }
}

// --- The screen images at start-up ------------------------------------------------

struct ImagesCase {
    const char* name;
    int rows, cols;
    bool persist;
};

const ImagesCase kImagesCases[] = {
    {"24_by_80", 24, 80, false},
    {"24_by_80_persisting", 24, 80, true},
    {"smallest", 3, 3, false},
    {"smallest_persisting", 3, 3, true},
};

// What vt_init left when its n-th allocation failed.
struct ImagesOutcome {
    bool made;
    bool no_images;  // both images and their size cleared
    long heap_before, heap_after;
};

ImagesOutcome init_failing(const ImagesCase& c, long n) {
    TestEditor t(false, c.rows, c.cols);
    ImagesOutcome o{};
    o.heap_before = heap_in_use();
    fail_allocation_after(n, c.persist);
    o.made = vt_init();
    fail_allocation_after(0);
    o.heap_after = heap_in_use();
    const DisplayState& d = ed->display;
    o.no_images = d.vscreen == nullptr && d.pscreen == nullptr && d.screen_rows == 0 && d.screen_cols == 0;
    return o;
}

// How many allocations the images take: the first n that lets vt_init
// through, less one. 0 when none up to the bound does.
long allocations_for_images(const ImagesCase& c) {
    for (long n = 1; n <= 1000; ++n)
        if (init_failing(c, n).made) return n - 1;
    return 0;
}

// Every allocation of the two images failing in turn.
TEST(ScreenImagesOutOfMemory, VtInitFailsWithNothingHalfMade) {
    for (const auto& c : kImagesCases) {
        SCOPED_TRACE(c.name);
        long failures = 0;
        bool made = false;
        for (long n = 1; n <= 1000 && !made; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
            ImagesOutcome o = init_failing(c, n);
            made = o.made;
            if (made) break;
            ++failures;
            EXPECT_TRUE(o.no_images);
            if (o.heap_before >= 0) {
                EXPECT_EQ(o.heap_after, o.heap_before) << "rows made before the failure were kept";
            }
        }
        EXPECT_TRUE(made);
        // The two row tables and at least a row of each image.
        EXPECT_GE(failures, 4);
    }
}

void no_driver_to_install() {}  // the fake terminal is attached already

// The editor cannot start without its screen images: it ends with status
// 1 having made no records, and what it took is given back.
TEST(ScreenImagesOutOfMemory, EditorMainEndsWithStatusOne) {
    for (const auto& c : kImagesCases) {
        SCOPED_TRACE(c.name);
        const long last = allocations_for_images(c);
        ASSERT_GE(last, 4);
        for (long n : {1L, 2L, 3L, last - 1, last}) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
            TestEditor t(false, c.rows, c.cols);
            char program[] = "pondwright";
            char* argv[] = {program, nullptr};
            const long heap_before = heap_in_use();
            fail_allocation_after(n, c.persist);
            int status = editor_main(1, argv, no_driver_to_install);
            fail_allocation_after(0);
            const long heap_after = heap_in_use();
            EXPECT_EQ(status, 1);
            EXPECT_EQ(ed->text.buffer_list, nullptr);
            EXPECT_EQ(first_screen(), nullptr);
            EXPECT_EQ(ed->display.vscreen, nullptr);
            EXPECT_EQ(ed->display.pscreen, nullptr);
            if (heap_before >= 0) {
                EXPECT_EQ(heap_after, heap_before);
            }
        }
    }
}

}  // namespace
