// Regressions in replies: erasing past the right edge, keys that end a
// pop-up inside a keyboard macro, and NUL typed into a reply.
#include "core/editor.h"
#include "key_read_recorder.h"
#include "scenario.h"
#include "text/buffer.h"

namespace {

TEST(ReplyRegression, ErasingPastTheRightEdgeKeepsTheScreenStill) {
    TestEditor t;
    std::string keys = "M-^N";
    for (int i = 0; i < 74; ++i) keys += " a";
    keys += " ^H ^H Z RET";
    t.push_keys(keys);
    t.type("");
    EXPECT_EQ(std::string(curbp()->name), std::string(72, 'a') + "Z");
    // Nothing ever reached the last column of the bottom row.
    EXPECT_EQ(t.terminal().screen_scrolls(), 0);
    EXPECT_EQ(t.terminal().cell(23, 79).ch, ' ');
    EXPECT_FALSE(t.terminal().ran_dry());
}

TEST(ReplyRegression, EraseNearTheEdgeLeavesNoStaleCharacter) {
    TestEditor t;
    // "Change buffer name to: " is 23 columns; 60 more run past column 79.
    std::string keys = "M-^N";
    for (int i = 0; i < 60; ++i) keys += " b";
    for (int i = 0; i < 10; ++i) keys += " ^H";
    keys += " Z RET";
    KeyReadRecorder recorder(t);
    t.type(keys);
    // The screen as the user saw it before pressing RET.
    std::string row = recorder.message_rows().back();
    EXPECT_EQ(row, "Change buffer name to: " + std::string(50, 'b') + "Z");
    EXPECT_EQ(recorder.columns.back(), 74);
    EXPECT_EQ(std::string(curbp()->name), std::string(50, 'b') + "Z");
}

TEST(ReplyRegression, KeyEndingAPopupIsReplayedOnce) {
    TestEditor t;
    t.set_text("|\n");
    t.type("^X ( ^X^B x ^X )");
    EXPECT_EQ(t.text_with_point(), "x|\n");
    t.type("^X e");
    EXPECT_EQ(t.text_with_point(), "xx|\n");
    EXPECT_FALSE(t.terminal().ran_dry());
}

TEST(ReplyRegression, NulTypedIntoAReplyIsNotTaken) {
    TestEditor t;
    t.type("M-^N a ^@ b RET");
    EXPECT_STREQ(curbp()->name, "ab");
    t.type("M-^N ^@ RET");
    EXPECT_STREQ(curbp()->name, "ab");
    EXPECT_FALSE(t.terminal().ran_dry());
}

}  // namespace
