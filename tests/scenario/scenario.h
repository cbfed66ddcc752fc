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

inline std::string scenario_name(const testing::TestParamInfo<Scenario>& info) { return info.param.name; }
