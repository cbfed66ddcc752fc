// A scenario row: the text with the point marked, the keys typed, and what
// must come out; a row that needs a setting of its own names a function
// that makes it.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "test_editor.h"

struct Scenario {
    const char* name;
    const char* start;    // text with '|' at the point; each line ends with "\n"
    const char* keys;     // key-name notation, separated by spaces
    const char* expect;   // text with '|' at the point
    const char* message;  // $lastmesg afterwards, or nullptr when it does not matter
    void (*setup)() = nullptr;  // settings made once the text is in, before the keys
};

inline std::ostream& operator<<(std::ostream& os, const Scenario& s) { return os << s.name; }

// Runs one row on a fresh editor prepared by setup (what every row of a
// table needs), then by the row's own setup.
template <typename Setup>
void run_scenario(const Scenario& s, Setup setup) {
    TestEditor t;
    t.set_text(s.start);
    setup(t);
    if (s.setup != nullptr) s.setup();
    t.type(s.keys);
    EXPECT_EQ(t.text_with_point(), s.expect) << "keys: " << s.keys;
    if (s.message != nullptr) {
        EXPECT_EQ(t.last_message(), s.message) << "keys: " << s.keys;
    }
    EXPECT_FALSE(t.terminal().ran_dry()) << "the keys ran out while the editor still wanted one";
}

inline void run_scenario(const Scenario& s) {
    run_scenario(s, [](TestEditor&) {});
}

// A row run in both text modes: the same text and keys, with the text and
// point each mode must give.
struct TwoModeScenario {
    const char* name;
    const char* start;
    const char* keys;
    const char* latin1;  // expected without a UTF-8 locale
    const char* utf8;    // expected in UTF-8 mode
    void (*setup)() = nullptr;
};

inline std::ostream& operator<<(std::ostream& os, const TwoModeScenario& s) { return os << s.name; }

inline void run_in_both_modes(const TwoModeScenario& s) {
    for (bool utf8 : {false, true}) {
        TestEditor t;
        if (utf8) t.use_utf8();
        t.set_text(s.start);
        if (s.setup != nullptr) s.setup();
        t.type(s.keys);
        EXPECT_EQ(t.text_with_point(), utf8 ? s.utf8 : s.latin1) << (utf8 ? "UTF-8" : "Latin-1") << ", keys: " << s.keys;
        EXPECT_FALSE(t.terminal().ran_dry()) << "the keys ran out while the editor still wanted one";
    }
}

inline std::string two_mode_name(const testing::TestParamInfo<TwoModeScenario>& info) { return info.param.name; }

inline std::string scenario_name(const testing::TestParamInfo<Scenario>& info) { return info.param.name; }
