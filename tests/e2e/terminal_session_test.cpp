// The editor in a real pseudo-terminal: what a user sees from start to quit.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <ostream>

#include "pty_session.h"

namespace {

// An unchanged buffer lets this end the editor at once. After typing, the editor asks first, so
// the tests that change the buffer have to send a "y" as well.
constexpr char kQuit[] = "\x18\x03";  // ^X^C

TEST(TerminalSession, StartShowsTheEmptyMainBufferAndItsModeLine) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    // The mode line is spelled out in full here, fill included, while later tests build it with
    // expected_mode_line. It takes the row above the last, 22 of 24, and row 23 is left for
    // messages.
    EXPECT_EQ(s.row(22), "==== Pondwright 4.00 () == main ================================================");
    EXPECT_TRUE(s.standout_at(22, 0));
    EXPECT_TRUE(s.standout_at(22, 79));
    for (int r = 0; r < 22; ++r) EXPECT_EQ(s.row_text(r), "") << "row " << r << "\n" << s.dump();
    EXPECT_FALSE(s.standout_at(0, 0));
    EXPECT_EQ(s.cursor_row(), 0);
    EXPECT_EQ(s.cursor_col(), 0);
}

TEST(TerminalSession, TypingChangesTheRowAndMarksTheBufferChanged) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("hello");
    // The "*" in the second place of the mode line is the mark of a changed buffer. Waiting for
    // it, then for the output to settle, keeps the checks below from reading a half-drawn screen.
    ASSERT_TRUE(s.wait_for_row(22, expected_mode_line("=*==", 80))) << s.dump();
    EXPECT_TRUE(s.settle());
    EXPECT_EQ(s.row_text(0), "hello");
    EXPECT_EQ(s.row_text(1), "");
    EXPECT_EQ(s.cursor_row(), 0);
    EXPECT_EQ(s.cursor_col(), 5);
}

// Keys as the terminal encodes them, which arrive as the editor's key codes.
struct KeyCase {
    const char* name;
    // Text put on row 0 before the keys are pressed. It must still read the same afterwards, since
    // none of these keys edits.
    const char* typed_first;
    std::vector<VTermKey> keys;
    // What row 23 must read after the last key; an empty string means that no message is showing.
    const char* message_line;
    int cursor_col;
};

// Lets GoogleTest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& o, const KeyCase& c) { return o << c.name; }

class TerminalKeys : public ::testing::TestWithParam<KeyCase> {};

// Types the starting text, presses the keys one at a time, then judges them by the message line,
// the cursor and the unchanged text.
TEST_P(TerminalKeys, ArriveAsTheirKeyCodes) {
    const KeyCase& k = GetParam();
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type(k.typed_first);
    ASSERT_TRUE(s.wait_for_row(0, k.typed_first)) << s.dump();
    for (VTermKey key : k.keys) {
        s.press(key);
        s.settle(100);
    }
    EXPECT_TRUE(s.wait_for_row(23, k.message_line)) << s.dump();
    // An empty message row may match before the key has been handled, so for the arrow cases this
    // wait is what shows that the key took effect.
    EXPECT_TRUE(s.wait_for([&] { return s.cursor_row() == 0 && s.cursor_col() == k.cursor_col; })) << s.dump();
    EXPECT_EQ(s.row_text(0), k.typed_first) << "a key sequence was inserted as text\n" << s.dump();
}

// The starting text leaves the cursor after its last character. "abc" puts it at column 3, so one
// left gives 2, and two lefts and a right go 3, 2, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    FunctionAndCursorKeys, TerminalKeys,
    ::testing::Values(KeyCase{"UnboundF1ReportsKeyNotBound", "", {VTermKey(VTERM_KEY_FUNCTION(1))}, "[Key not bound]", 0},
                      KeyCase{"LeftArrowIsBackwardCharacter", "abc", {VTERM_KEY_LEFT}, "", 2},
                      KeyCase{"RightArrowIsForwardCharacter", "abc", {VTERM_KEY_LEFT, VTERM_KEY_LEFT, VTERM_KEY_RIGHT}, "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResizeCase {
    const char* name;
    int rows, cols;
};

std::ostream& operator<<(std::ostream& o, const ResizeCase& c) { return o << c.name; }

class TerminalResize : public ::testing::TestWithParam<ResizeCase> {};

// Changes the size while the buffer holds text, then expects the mode line on the row above the
// new last one: row 28 for 30 rows, row 10 for 12.
TEST_P(TerminalResize, RedrawsOneWindowForTheNewSize) {
    const ResizeCase& c = GetParam();
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("hello");
    ASSERT_TRUE(s.wait_for_row(22, expected_mode_line("=*==", 80))) << s.dump();
    s.settle();

    s.resize(c.rows, c.cols);
    EXPECT_TRUE(s.wait_for_row(c.rows - 2, expected_mode_line("=*==", c.cols))) << s.dump();
    EXPECT_TRUE(s.settle());
    EXPECT_EQ(s.row_text(0), "hello") << s.dump();
    // With 30 rows this range takes in row 22, where the old mode line stood, so a leftover of the
    // former layout fails here.
    for (int r = 1; r < c.rows - 2; ++r) EXPECT_EQ(s.row_text(r), "") << "row " << r << "\n" << s.dump();
    EXPECT_TRUE(s.standout_at(c.rows - 2, c.cols - 1));

    // Still editing at the new size.
    s.type("!");
    EXPECT_TRUE(s.wait_for_row(0, "hello!")) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(PseudoTerminal, TerminalResize,
                         ::testing::Values(ResizeCase{"Larger", 30, 100}, ResizeCase{"Smaller", 12, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalSession, QuitRestoresTheTerminalAttributesAndTheShellScreen) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    // While editing the line is raw: no echo, no line editing, no signals.
    termios raw = s.attributes();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u) << attributes_text(raw);
    // With ICRNL set, a typed carriage return would arrive as a newline; with IXON set, the driver
    // would keep ^S and ^Q for flow control.
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u) << attributes_text(raw);
    // A read can return as soon as one byte is there, so single keys are not held back.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    // Without a literal-next character the driver passes ^V on as an ordinary key.
    EXPECT_EQ(raw.c_cc[VLNEXT], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_oflag, s.initial_attributes().c_oflag) << "output processing must stay as it was";

    s.type(kQuit);
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
    termios after = s.attributes();
    EXPECT_TRUE(same_attributes(after, s.initial_attributes()))
        << "before: " << attributes_text(s.initial_attributes()) << "\nafter:  " << attributes_text(after);
    // Leaving full-screen mode brings back what was there before the editor.
    EXPECT_EQ(s.row_text(22), "") << s.dump();
}

TEST(TerminalSession, QuitWithAChangedBufferAsksFirst) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("x");
    ASSERT_TRUE(s.wait_for_row(22, expected_mode_line("=*==", 80))) << s.dump();
    s.type(kQuit);
    EXPECT_TRUE(s.wait_for_row(23, "Modified buffers exist. Leave anyway [y/n]?")) << s.dump();
    // No value means the editor is still running after half a second, so the question really holds
    // up the exit.
    EXPECT_EQ(s.wait_exit(500), std::nullopt) << "left without an answer";
    s.type("y");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

struct TerminalTypeCase {
    const char* term;
};

std::ostream& operator<<(std::ostream& o, const TerminalTypeCase& c) { return o << c.term; }

class OtherTerminalTypes : public ::testing::TestWithParam<TerminalTypeCase> {};

// Runs one short session, from start to answered quit, under another terminal type. The checks
// cover standout, text, the left arrow and the restored attributes.
TEST_P(OtherTerminalTypes, ShowTypeAndQuit) {
    SessionOptions o;
    o.term = GetParam().term;
    PtySession s(o);
    ASSERT_TRUE(started(s)) << s.dump();
    // Column 5 is the first letter of the name on the mode line, after four "=" and a space.
    EXPECT_TRUE(s.standout_at(22, 5));
    s.type("hi there");
    EXPECT_TRUE(s.wait_for_row(22, expected_mode_line("=*==", 80))) << s.dump();
    EXPECT_TRUE(s.wait_for_row(0, "hi there")) << s.dump();
    s.press(VTERM_KEY_LEFT);
    // "hi there" is eight characters, so the cursor goes from column 8 to 7.
    EXPECT_TRUE(s.wait_for([&] { return s.cursor_col() == 7; })) << s.dump();
    s.type(kQuit);
    EXPECT_TRUE(s.wait_for_row(23, "Modified buffers exist. Leave anyway [y/n]?")) << s.dump();
    s.type("y");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
    termios after = s.attributes();
    EXPECT_TRUE(same_attributes(after, s.initial_attributes())) << attributes_text(after);
}

// The type doubles as the test name, and GoogleTest accepts just letters, digits and underscores
// there. A type with a hyphen would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Termcap, OtherTerminalTypes,
                         ::testing::Values(TerminalTypeCase{"vt100"}, TerminalTypeCase{"screen"}),
                         [](const auto& info) { return std::string(info.param.term); });

struct SizeCase {
    const char* name;
    int rows, cols;
    // These equal the real size until a dimension passes 1000: a terminal of 1200 by 1100 is used
    // as 1000 by 1000.
    int used_rows, used_cols;  // what the editor draws on
};

std::ostream& operator<<(std::ostream& o, const SizeCase& c) { return o << c.name; }

class TerminalSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TerminalSizes, StartUsingTheWholeTerminalUpToTheLimit) {
    const SizeCase& c = GetParam();
    SessionOptions o;
    o.rows = c.rows;
    o.cols = c.cols;
    PtySession s(o);
    // The mode line is placed by the rows in use, not the rows there are: row 2 of 4, but row 998
    // when the terminal has 1200.
    int mode_row = c.used_rows - 2;
    std::string mode = expected_mode_line("====", c.used_cols);
    // Compares just the start of the row, as the terminal can be wider than the part drawn on. The
    // longer limit leaves time for the big screens.
    ASSERT_TRUE(s.wait_for([&] { return s.row(mode_row).compare(0, mode.size(), mode) == 0; }, 10000)) << s.dump();
    EXPECT_TRUE(s.settle());
    if (c.used_cols < c.cols) {
        // The columns past the limit must stay blank, 1000 to 1099 in the largest case.
        EXPECT_EQ(s.row(mode_row).substr(static_cast<size_t>(c.used_cols)).find_first_not_of(' '), std::string::npos);
    }
    s.type("abc");
    EXPECT_TRUE(s.wait_for_row(0, "abc")) << s.dump();
    // The answer is sent along with the quit keys, so it is already waiting when the question
    // about the changed buffer comes.
    s.type("\x18\x03y");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(PseudoTerminal, TerminalSizes,
                         ::testing::Values(SizeCase{"FourRows", 4, 80, 4, 80},
                                           SizeCase{"ThreeHundredByOneThousand", 300, 1000, 300, 1000},
                                           SizeCase{"BeyondTheLimit", 1200, 1100, 1000, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalSession, ThreeColumnsIsEnoughToStartAndQuit) {
    SessionOptions o;
    o.cols = 3;
    PtySession s(o);
    // Three columns are too few to recognise the mode line by its text, so its standout in the
    // first column serves as the sign that the editor is up.
    ASSERT_TRUE(s.wait_for([&] { return s.standout_at(22, 0); })) << s.dump();
    s.settle();
    // Twice as wide as the screen. What is drawn is not checked, just that the editor still quits
    // normally afterwards.
    s.type("abcdef");
    s.settle();
    s.type("\x18\x03y");
    EXPECT_EQ(s.wait_exit(), 0) << s.dump();
}

// Losing the terminal: the editor must leave with status 1, not spin on a
// dead input.
TEST(LostTerminal, HangUpEndsTheEditorWithStatusOne) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("unsaved");
    ASSERT_TRUE(s.wait_for_row(0, "unsaved")) << s.dump();
    s.hang_up();
    // The buffer has unsaved text, yet nobody is left to answer a question, so the editor has to
    // go without asking.
    EXPECT_EQ(s.wait_exit(5000), 1);
}

class LostTerminalSignals : public ::testing::TestWithParam<int> {};

// Unlike a hang-up of the terminal itself, a signal leaves the terminal in place, so its
// attributes and screen can be checked after the exit.
TEST_P(LostTerminalSignals, RestoreTheTerminalAndExitWithStatusOne) {
    PtySession s;
    ASSERT_TRUE(started(s)) << s.dump();
    s.type("unsaved");
    ASSERT_TRUE(s.wait_for_row(0, "unsaved")) << s.dump();
    s.send_signal(GetParam());
    EXPECT_EQ(s.wait_exit(5000), 1) << s.dump();
    termios after = s.attributes();
    EXPECT_TRUE(same_attributes(after, s.initial_attributes()))
        << "before: " << attributes_text(s.initial_attributes()) << "\nafter:  " << attributes_text(after);
    // Row 0 held "unsaved" a moment ago, so an empty row shows that the editor's screen is gone.
    EXPECT_EQ(s.row_text(0), "") << "still in full-screen mode\n" << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, LostTerminalSignals, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Terminate" : "HangUp"); });

}  // namespace
