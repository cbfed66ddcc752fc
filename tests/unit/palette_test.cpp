// $palette's directives: "KEYMAP name bytes" teaches the sequence reader a
// key, "CLRMAP n string" gives the real driver's colour n a string of the
// user's own; anything malformed is ignored.
#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/keycode.h"
#include "display/update.h"
#include "term/key_queue.h"
#include "term/tty_device.h"
#include "term/tty_driver.h"
#include "test_editor.h"

namespace {

// The keys the editor reads for bytes typed on the fake terminal.
std::vector<int> keys_read(TestEditor& t, const std::string& bytes) {
    for (unsigned char b : bytes) t.terminal().push_input(b);
    t.terminal().push_input(FakeTerminal::kPause);
    std::vector<int> keys;
    while (!t.terminal().script_empty() || !key_queue_empty()) keys.push_back(term().get_key());
    return keys;
}

std::vector<int> keys_read_without_palette(const std::string& bytes) {
    TestEditor t;
    return keys_read(t, bytes);
}

TEST(Palette, KeymapAddsAKeySequence) {
    const struct {
        const char* name;
        const char* directive;
        const char* typed;
        std::vector<int> keys;
    } cases[] = {
        {"function_key", "KEYMAP FN1 \x1b[99~", "\x1b[99~", {Key::function | '1'}},
        {"shifted_function_key", "KEYMAP S-FN2 \x1b[1;2Q", "\x1b[1;2Q", {Key::shift | Key::function | '2'}},
        {"meta_key_named_in_lower_case", "KEYMAP M-f \x1b[88~", "\x1b[88~", {Key::meta | 'F'}},
        // Everything after the name is the sequence, spaces included.
        {"sequence_with_a_space", "KEYMAP FN3 \x1b[9 9~", "\x1b[9 9~", {Key::function | '3'}},
        {"ordinary_keys_after_it", "KEYMAP FN1 \x1b[99~", "\x1b[99~ab", {Key::function | '1', 'a', 'b'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor t;
        apply_palette(c.directive);
        EXPECT_EQ(keys_read(t, c.typed), c.keys);
    }
}

TEST(Palette, MalformedKeymapIsIgnored) {
    const struct {
        const char* name;
        const char* directive;
        const char* typed;  // read as without the directive
    } cases[] = {
        {"no_bytes", "KEYMAP FN1", "\x1b[99~"},
        {"nothing_after_the_name", "KEYMAP FN1 ", "\x1b[99~"},
        {"no_name", "KEYMAP  \x1b[99~", "\x1b[99~"},
        {"one_byte_is_no_sequence", "KEYMAP FN1 q", "q"},
        {"not_the_directive_word", "keymap FN1 \x1b[99~", "\x1b[99~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> plain = keys_read_without_palette(c.typed);
        TestEditor t;
        const int nodes = ed->sequences.used;
        apply_palette(c.directive);
        EXPECT_EQ(ed->sequences.used, nodes);
        EXPECT_EQ(keys_read(t, c.typed), plain);
    }
}

// A fresh editor with the real terminal driver installed but the terminal
// never opened: nothing is written to standard output and the terminal's
// modes are never touched. The signal handlers the driver installs are
// taken away again and the dispositions found before are put back.
class RealDriverEditor {
public:
    RealDriverEditor() : editor_(std::make_unique<Editor>()), previous_(ed) {
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
        ed = editor_.get();
        install_tty_driver();
    }
    ~RealDriverEditor() {
        delete static_cast<TtyDevice*>(ed->terminal.device);
        ed->terminal.device = nullptr;
        remove_tty_signals();
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
        ed = previous_;
    }
    RealDriverEditor(const RealDriverEditor&) = delete;
    RealDriverEditor& operator=(const RealDriverEditor&) = delete;

private:
    static constexpr int kSignals[] = {SIGWINCH, SIGHUP, SIGTERM};
    std::unique_ptr<Editor> editor_;
    Editor* previous_;
    struct sigaction saved_[std::size(kSignals)] {};
};

struct Colour {
    int n;  // 0..7 foreground, 8..15 background
    const char* text;
};

TEST(Palette, ClrmapReplacesAColourStringOfTheRealDriver) {
    const struct {
        const char* name;
        std::vector<const char*> directives;
        std::vector<Colour> colours;  // the strings replaced; every other stays unset
    } cases[] = {
        {"first_foreground", {"CLRMAP 0 \x1b[30m"}, {{0, "\x1b[30m"}}},
        {"last_foreground", {"CLRMAP 7 \x1b[37m"}, {{7, "\x1b[37m"}}},
        {"first_background", {"CLRMAP 8 \x1b[40m"}, {{8, "\x1b[40m"}}},
        {"last_background", {"CLRMAP 15 \x1b[47m"}, {{15, "\x1b[47m"}}},
        {"string_with_spaces", {"CLRMAP 4 \x1b[34m \x1b[1m"}, {{4, "\x1b[34m \x1b[1m"}}},
        {"replaced_again", {"CLRMAP 2 one", "CLRMAP 2 two"}, {{2, "two"}}},
        {"two_colours", {"CLRMAP 1 red", "CLRMAP 9 on red"}, {{1, "red"}, {9, "on red"}}},
        {"followed_by_one_ignored", {"CLRMAP 3 kept", "CLRMAP 16 lost"}, {{3, "kept"}}},
        // Ignored: nothing changes, not even the colours last sent.
        {"sixteen", {"CLRMAP 16 \x1b[30m"}, {}},
        {"far_past_fifteen", {"CLRMAP 150 \x1b[30m"}, {}},
        {"nothing_after_the_number", {"CLRMAP 3"}, {}},
        {"only_a_space_after_the_number", {"CLRMAP 3 "}, {}},
        {"no_number", {"CLRMAP  \x1b[30m"}, {}},
        {"not_a_number", {"CLRMAP 1x \x1b[31m"}, {}},
        {"negative", {"CLRMAP -1 \x1b[31m"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RealDriverEditor real;
        TtyDevice* d = tty_device();
        ASSERT_NE(d, nullptr);
        d->last_fg = 3;
        d->last_bg = 4;
        for (const char* directive : c.directives) apply_palette(directive);

        for (int n = 0; n < 16; ++n) {
            SCOPED_TRACE("colour " + std::to_string(n));
            const Capability& shown = n < 8 ? d->fg[n] : d->bg[n - 8];
            const Capability& kept = n < 8 ? d->fg_override[n] : d->bg_override[n - 8];
            const char* want = nullptr;
            for (const Colour& colour : c.colours)
                if (colour.n == n) want = colour.text;
            EXPECT_EQ(shown.present, want != nullptr);
            EXPECT_EQ(shown.text, want != nullptr ? want : "");
            // Kept apart as well, for the strings read again at a reopen.
            EXPECT_EQ(kept.present, want != nullptr);
            EXPECT_EQ(kept.text, want != nullptr ? want : "");
        }
        // A replaced colour may be the one in use: it is sent anew.
        const bool replaced = !c.colours.empty();
        EXPECT_EQ(d->last_fg, replaced ? -1 : 3);
        EXPECT_EQ(d->last_bg, replaced ? -1 : 4);
    }
}

// A background colour string on a terminal that had none: unless the
// terminal clears in the current background, the display must write its
// blanks from then on.
TEST(Palette, ABackgroundStringWhereThereWasNoneEndsBackgroundErase) {
    for (bool bce : {false, true}) {
        SCOPED_TRACE(bce ? "clears in the background" : "clears in its default");
        RealDriverEditor real;
        TtyDevice* d = tty_device();
        ASSERT_NE(d, nullptr);
        d->bce = bce;
        ed->terminal.background_erase = true;  // no colour strings yet
        apply_palette("CLRMAP 1 \x1b[31m");
        EXPECT_TRUE(ed->terminal.background_erase) << "a foreground string changes nothing";
        apply_palette("CLRMAP 12 \x1b[44m");
        EXPECT_EQ(ed->terminal.background_erase, bce);
    }
}

// Another driver's device is not the real driver's: CLRMAP leaves it alone
// (the fake terminal keeps its own object there).
TEST(Palette, ClrmapWithAnotherDriverDoesNothing) {
    TestEditor t;
    t.set_text("text|\n");
    apply_palette("CLRMAP 2 \x1b[32m");
    apply_palette("CLRMAP 10 \x1b[42m");
    EXPECT_EQ(t.terminal().rows(), 24);
    EXPECT_EQ(t.terminal().cols(), 80);
    update(true);
    EXPECT_EQ(t.terminal().row_text(0).substr(0, 4), "text");
}

// On a terminal whose default colours go out as "op", which sets both at
// once, the other colour in use is sent again after it; repeats are still
// left out.
TEST(RealDriverColours, OpForTheDefaultsSendsTheOtherColourAgain) {
    RealDriverEditor real;
    TtyDevice* d = tty_device();
    ASSERT_NE(d, nullptr);
    d->op.set("<op>");
    for (int i = 0; i < 8; ++i) {
        d->fg[i].set(("<f" + std::to_string(i) + ">").c_str());
        d->bg[i].set(("<b" + std::to_string(i) + ">").c_str());
    }
    d->fg[7] = d->op;
    d->bg[0] = d->op;
    const struct {
        bool fg;
        int colour;
        const char* sent;
    } steps[] = {
        {true, 2, "<f2>"},       {false, 4, "<b4>"}, {true, 7, "<op><b4>"}, {false, 0, "<op>"},
        {true, 3, "<f3>"},       {false, 0, ""},     {false, 5, "<b5>"},    {false, 0, "<op><f3>"},
        {true, 7, "<op>"},       {true, 7, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.fg ? "fg " : "bg ") + std::to_string(step.colour));
        d->out_used = 0;
        if (step.fg)
            term().set_fg(step.colour);
        else
            term().set_bg(step.colour);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->out), static_cast<size_t>(d->out_used)), step.sent);
    }
}

}  // namespace
