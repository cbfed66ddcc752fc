// Bracketed paste through the real editor: switched on with the terminal,
// a long paste arriving unchanged in a WRAP buffer, one undo taking it
// out, and the terminal given back with paste mode off.
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"
#include "scratch_dir.h"

namespace {

constexpr char kPasteOn[] = "\x1b[?2004h";
constexpr char kPasteOff[] = "\x1b[?2004l";

TEST(PasteSession, TenThousandLinesArriveUnchangedAndOneUndoTakesThemOut) {
    ScratchDir dir;
    write_file(dir.file("doc.txt"), "end\n");
    SessionOptions o;
    o.files = {{".vodixrc", "set $fillcol 20\nadd-global-mode wrap\n"}};
    o.args = {dir.file("doc.txt")};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(23) == "[Read 1 line]"; })) << s.dump();
    ASSERT_TRUE(s.settle());
    ASSERT_NE(s.output().find(kPasteOn), std::string::npos) << "paste mode not switched on";
    ASSERT_NE(s.row_text(22).find("(WRAP)"), std::string::npos) << s.dump();

    std::string text;
    for (int i = 0; i < 10000; ++i) text += "line " + std::to_string(i) + " has words well past the fill column\n";
    s.type("\x1b[200~" + text + "\x1b[201~");
    s.type("\x18\x13");  // ^X^S
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(23) == "[Wrote 10001 lines]"; }, 20000)) << s.dump();
    EXPECT_EQ(read_file(dir.file("doc.txt")), text + "end\n");

    s.type("\x1f");  // ^_
    s.type("\x18\x13");
    ASSERT_TRUE(s.wait_for([&] { return s.row_text(23) == "[Wrote 1 line]"; }, 20000)) << s.dump();
    EXPECT_EQ(read_file(dir.file("doc.txt")), "end\n");

    s.type("\x18\x03");  // ^X^C
    ASSERT_EQ(s.wait_exit(), 0) << s.dump();
    EXPECT_TRUE(same_attributes(s.attributes(), s.initial_attributes())) << attributes_text(s.attributes());
    const std::string& out = s.output();
    ASSERT_NE(out.rfind(kPasteOff), std::string::npos) << "paste mode left on";
    EXPECT_GT(out.rfind(kPasteOff), out.rfind(kPasteOn)) << "paste mode left on";
}

// A terminal that is no xterm is never asked for paste mode.
TEST(PasteSession, OtherTerminalsAreNotAsked) {
    SessionOptions o;
    o.term = "vt100";
    PtySession s(o);
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("\x18\x03");
    ASSERT_EQ(s.wait_exit(), 0) << s.dump();
    EXPECT_EQ(s.output().find("\x1b[?2004"), std::string::npos);
}

}  // namespace
