// UTF-8 mode at the edges of characters: no command leaves the point inside
// a character, a plain search never matches part of one, texts are shown and
// cut whole, and a multi-byte character is never bound as its lead byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/editor.h"
#include "display/update.h"
#include "scenario.h"
#include "text/buffer.h"
#include "window/window.h"

namespace {

const std::string kEAcuteEscaped = "^!C^!)";  // how "é" (C3 A9) shows as two stray bytes

// The query-replace question shows the match and the replacement as
// characters, not as escaped bytes.
TEST(Utf8Boundaries, QueryReplaceQuestionShowsCharacters) {
    TestEditor t(true, 8, 60);
    t.use_utf8();
    t.set_text("|un caf\xc3\xa9\n");
    update(true);  // the screen is up before the command, as in a session
    // The resize is only a snapshot point while the question waits.
    t.type("M-^R caf\xc3\xa9 ESC th\xc3\xa9 ESC RESIZE=8x60 ^G");
    ASSERT_EQ(t.terminal().after_resizes().size(), 1u);
    const std::string& row = t.terminal().after_resizes()[0].rows[7];
    EXPECT_EQ(row, "Replace 'caf\xc3\xa9' with 'th\xc3\xa9'?") << row;
    EXPECT_EQ(row.find(kEAcuteEscaped), std::string::npos) << row;
}

class Utf8BoundaryRows : public testing::TestWithParam<TwoModeScenario> {};
TEST_P(Utf8BoundaryRows, Run) { run_in_both_modes(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    PointAndMatches, Utf8BoundaryRows,
    testing::Values(
        // Undo of a case change whose first letter changes its lead byte
        // (Cyrillic р D1 80 -> Р D0 A0) gives the bytes back one at a time:
        // the point goes on past the whole letter, as in Latin-1 mode.
        TwoModeScenario{"undo_upper_russian_point_stays_whole", "|\xd1\x80\xd1\x83\xd0\xba\xd0\xb0\n", "M-U ^_ z",
                        "z|\xd1\x80\xd1\x83\xd0\xba\xd0\xb0\n", "\xd1\x80z|\xd1\x83\xd0\xba\xd0\xb0\n"},
        // The same after overwrite-string over wide characters.
        TwoModeScenario{"undo_overwrite_string_point_stays_whole", "|\xe4\xb8\xad\xe4\xb8\xadx\n",
                        "M-^X overwrite-string SPC \xc3\xa9\xc3\xa9 RET ^_ z",
                        "\xe4z|\xb8\xad\xe4\xb8\xadx\n", "\xe4\xb8\xadz|\xe4\xb8\xadx\n"},
        // A plain search for a stray byte skips the same byte inside a
        // valid character...
        TwoModeScenario{"stray_lead_search_skips_valid_characters", "|x\xc3\xa9 \xc3y\n", "^S \xc3 ESC",
                        "x\xc3|\xa9 \xc3y\n", "x\xc3\xa9 \xc3|y\n"},
        TwoModeScenario{"stray_lead_isearch_skips_valid_characters", "|x\xc3\xa9 \xc3y\n", "^XS \xc3 ESC",
                        "x\xc3|\xa9 \xc3y\n", "x\xc3\xa9 \xc3|y\n"},
        // ...and replacing a stray continuation byte leaves "é" whole.
        TwoModeScenario{"stray_replace_keeps_valid_characters", "|\xc3\xa9 \xa9\n", "M-R \xa9 ESC Z ESC",
                        "\xc3Z Z|\n", "\xc3\xa9 Z|\n"},
        // Deleting what stands between a stray lead byte and a stray
        // continuation byte joins them into "é": the point goes after it.
        TwoModeScenario{"join_by_delete_point_not_inside", "\xc3x|\xa9y\n", "^H z", "\xc3z|\xa9y\n",
                        "\xc3\xa9z|y\n"}),
    two_mode_name);

// list-undos cuts a long deleted text where a character ends.
TEST(Utf8Boundaries, ListUndosCutsWholeCharacters) {
    TestEditor t(true, 50, 80);
    t.use_utf8();
    t.set_text("|\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\n");
    t.type("M-^X set SPC $popflag SPC FALSE RET ^K ^XU");
    update(true);
    bool found = false;
    for (int r = 0; r < t.terminal().rows(); ++r) {
        std::string row = t.terminal().row_text(r);
        if (row.find("DSTR") == std::string::npos) continue;
        found = true;
        EXPECT_EQ(row.find("^!"), std::string::npos) << row;
    }
    EXPECT_TRUE(found);
}

// The "+" and the cut of a listed deleted text count characters: ten "é"
// (twenty bytes) show whole, twenty show their first nineteen and a "+".
TEST(Utf8Boundaries, ListUndosCountsCharacters) {
    for (int letters : {10, 20}) {
        TestEditor t(true, 50, 100);
        t.use_utf8();
        std::string text;
        for (int i = 0; i < letters; ++i) text += "\xc3\xa9";
        t.set_text("|" + text + "\n");
        t.type("M-^X set SPC $popflag SPC FALSE RET ^K ^XU");
        update(true);
        std::string shown;
        for (int i = 0; i < std::min(letters, 19); ++i) shown += "\xc3\xa9";
        std::string expect = "\"" + shown + (letters >= 19 ? "+\"" : "\"");
        bool found = false;
        for (int r = 0; r < t.terminal().rows(); ++r) {
            std::string row = t.terminal().row_text(r);
            if (row.find("DSTR") != std::string::npos && row.find(expect) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << letters << " letters";
    }
}

// $hscroll FALSE on a narrow screen (change-screen-width: margin 2): the
// point on a wide character in the next-to-last column shifts the line so
// that the character shows right of the "$", with the cursor on it.
TEST(Utf8Boundaries, ExtendedRowNeverPutsTheCursorLeftOfTheScreen) {
    TestEditor t(true, 6, 20);
    t.use_utf8();
    t.set_text("|abcdefghijklmnopqr\xe4\xb8\xadxyz\n");
    t.type("M-^X change-screen-width RET M-^X set SPC $hscroll SPC FALSE RET ^U 18 ^F");
    update(true);
    EXPECT_GE(t.terminal().cursor_col(), 1);
    EXPECT_NE(t.terminal().row_text(0).find("\xe4\xb8\xad"), std::string::npos)
        << t.terminal().row_text(0);
}

// A binding holds a key code, which has room for a byte, not a character:
// bind-to-key of "é" would take its lead byte, and with it every letter
// that starts with that byte. It is refused, and "é" still types itself.
TEST(Utf8Boundaries, AMultiByteCharacterIsNotBound) {
    TestEditor t;
    t.use_utf8();
    t.set_text("|abc\n");
    t.type("M-K forward-character RET \xc3\xa9");
    EXPECT_EQ(t.last_message(), "%A multi-byte character cannot be bound");
    t.type("\xc3\xa8 \xc3\xa9");
    EXPECT_EQ(t.text_with_point(), "\xc3\xa8\xc3\xa9|abc\n");
}

}  // namespace
