// The memory a macro run takes: each allocation of a run's start failing
// in turn ends the run with its report, and gives back everything.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.h"
#include "macro/macro_buffers.h"
#include "macro/variables.h"
#include "term/memory.h"
#include "test_editor.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

TEST(MacroRunMemory, EachAllocationOfTheStartFailing) {
    // In order: the copy of the text, the line index, the loop records,
    // the frame, its entries.
    const char* const reports[] = {
        "\n%Out of Memory during macro execution in < m> at line 1",
        "\n%Out of Memory during macro execution in < m> at line 1",
        "\n%Out of memory during while scan in < m> at line 1",
        "\n%Out of memory allocating locals in < m> at line 1",
        "\n%Out of memory allocating locals in < m> at line 1",
    };
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        TestEditor t;
        t.set_text("|\n");
        Buffer* bp = find_buffer("m", true, 0);
        line_append(bp, "local %x");
        line_append(bp, "!while FALSE");
        line_append(bp, "!endwhile");
        line_append(bp, "insert-string ran");
        fail_allocation_after(n);
        int s = dobuf(bp);
        fail_allocation_after(0);
        EXPECT_EQ(s, FALSE);
        EXPECT_EQ(t.last_message(), reports[n - 1]);
        EXPECT_EQ(t.text_with_point(), "|\n");
        EXPECT_EQ(bp->exec_count, 0);
        EXPECT_EQ(ed->variables.current_frame, &ed->variables.global);
        EXPECT_EQ(ed->macro_buffers.depth, 0);
        EXPECT_TRUE(ed->core.pause_pending);
    }
}

TEST(MacroRunMemory, TheSameRunWithMemory) {
    TestEditor t;
    t.set_text("|\n");
    Buffer* bp = find_buffer("m", true, 0);
    line_append(bp, "local %x");
    line_append(bp, "insert-string ran");
    EXPECT_EQ(dobuf(bp), TRUE);
    EXPECT_EQ(t.text_with_point(), "ran|\n");
}

}  // namespace
