// The startup file and the help file through the real editor: a .vodixrc
// in the home directory that changes a setting and binds a key to a
// procedure, and the help key of a build that was never installed.
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

namespace {

// Sets the fill column and binds ^XQ to a stored procedure that writes it
// into the buffer.
constexpr char kStartupFile[] =
    "; set up for the session\n"
    "set $fillcol 33\n"
    "store-procedure show-fill\n"
    "insert-string &cat \"fill=\" $fillcol\n"
    "!endm\n"
    "macro-to-key show-fill ^XQ\n";

TEST(StartupFileSession, ItsSettingAndKeyAreThereInTheSession) {
    SessionOptions o;
    o.files = {{".vodixrc", kStartupFile}};
    PtySession s(o);
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("\x18q");  // ^X then q: the key ^XQ
    EXPECT_TRUE(s.wait_for_row(0, "fill=33" + std::string(73, ' '))) << s.dump();
    s.type("\x1b" "8\x18\x03");  // M-8 ^X^C: leave with status 8, unsaved text and all
    EXPECT_EQ(s.wait_exit(), 8) << s.dump();
}

TEST(StartupFileSession, TheHelpKeyShowsTheHelpFile) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("\x1b?");  // M-?
    const std::string title = "Pondwright: a first guide";
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(0).find(title) != std::string::npos; })) << s.dump();
    // The help is in the upper window, in VIEW mode; the text stays below.
    EXPECT_TRUE(s.wait_for([&] { return s.row_text(10).find("(VIEW) == vodix.hlp ==") != std::string::npos; }))
        << s.dump();
    EXPECT_NE(s.row_text(22).find(" main"), std::string::npos) << s.dump();
}

}  // namespace
