// Test fixtures: a fresh Editor per case, with the fake terminal attached
// and the editor's records made as start-up makes them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/editor.h"
#include "fake_terminal.h"

// Makes a fresh Editor current for its lifetime, with the fake terminal
// attached. With `started` it also opens the terminal (its key strings, the
// screens) and makes the editor's records as start-up does (kill ring,
// hooks, bindings, case tables, "main" with its screen and window).
class TestEditor {
public:
    explicit TestEditor(bool started = true, int rows = 24, int cols = 80);
    ~TestEditor();
    TestEditor(const TestEditor&) = delete;
    TestEditor& operator=(const TestEditor&) = delete;

    Editor& editor() { return *editor_; }
    FakeTerminal& terminal() { return *fake_; }

    // Replaces the current buffer's text. '|' marks the point (at the end
    // when absent); "\n" separates lines. A final "\n" ends the last line.
    void set_text(const std::string& marked);
    // The current buffer's text with '|' at the point (of the current window).
    std::string text_with_point() const;
    std::string text() const;
    // Types keys in key-name notation ("^U 3 ^F", "M-5 ^D", "^X^C") through
    // the command loop, until they are all used up.
    void type(const std::string& keys);
    // Types keys into the fake terminal without running the command loop,
    // for a test that calls a prompt or a command itself.
    void push_keys(const std::string& keys);
    std::string last_message() const;
    // Puts the editor in UTF-8 mode, as a UTF-8 locale at start-up does
    // (the locale is C.UTF-8 until this editor goes), with the fake
    // terminal reading what it is sent as UTF-8.
    void use_utf8();

private:
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<FakeTerminal> fake_;
    Editor* previous_;
    bool utf8_ = false;
};

// The raw input a user types for keys in key-name notation: control keys as
// their bytes, ^X and meta keys as their prefix byte and the key, function
// keys as the fake terminal's escape sequences (or whole codes for keys it
// has none for), an escape typed alone followed by a pause. "SPC", "ESC",
// "RET" name the space, escape and return keys; "RESIZE=12x40" makes the
// terminal 12 rows by 40 columns at that point; any other token that is not
// a key name is typed character by character.
std::vector<int> parse_key_script(const std::string& keys);
