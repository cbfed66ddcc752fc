// Two windows on one buffer in the real terminal.
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

namespace {

TEST(WindowSession, SplitTypeInOneSeeInBothSelectAndJoin) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("\x18" "2");  // ^X2
    ASSERT_TRUE(s.wait_for([&] { return s.standout_at(10, 0) && s.standout_at(22, 0); })) << s.dump();
    s.type("shared");
    EXPECT_TRUE(s.wait_for([&] { return s.row_text(0) == "shared" && s.row_text(11) == "shared"; })) << s.dump();
    // The current window's mode line is the one filled with "=".
    EXPECT_EQ(s.row(10).substr(0, 2), "=*") << s.dump();
    s.type("\x18" "o");  // ^XO
    ASSERT_TRUE(s.wait_for([&] { return s.row(22).substr(0, 2) == "=*"; })) << s.dump();
    // This window's point stayed at the end of the buffer: to the start of
    // the line first.
    s.type("\x10\x01!");  // ^P ^A !
    EXPECT_TRUE(s.wait_for([&] { return s.row_text(11) == "!shared" && s.row_text(0) == "!shared"; })) << s.dump();
    s.type("\x18" "1");  // ^X1
    EXPECT_TRUE(s.wait_for([&] { return !s.standout_at(10, 0) && s.standout_at(22, 0); })) << s.dump();
    EXPECT_EQ(s.row_text(0), "!shared");
    s.type("\x18\x03y");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

}  // namespace
