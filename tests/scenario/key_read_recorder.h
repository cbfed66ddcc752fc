// Records what the terminal showed each time the editor read a key: the
// screen as a person waiting to type the next key sees it.
#pragma once
#include <string>
#include <vector>

#include "test_editor.h"

// While it lives, wraps the terminal's get_key; before each key is read it
// notes the believed message-line column (where the next output would go)
// and every row of the fake terminal without trailing blanks.
class KeyReadRecorder {
public:
    explicit KeyReadRecorder(TestEditor& t) {
        self_ = this;
        fake_ = &t.terminal();
        inner_ = term().get_key;
        term().get_key = get_key;
    }
    ~KeyReadRecorder() {
        term().get_key = inner_;
        self_ = nullptr;
    }
    KeyReadRecorder(const KeyReadRecorder&) = delete;
    KeyReadRecorder& operator=(const KeyReadRecorder&) = delete;

    std::vector<int> columns;
    std::vector<std::vector<std::string>> screens;

    // The message line at each read.
    std::vector<std::string> message_rows() const {
        std::vector<std::string> out;
        for (const auto& s : screens) out.push_back(s.back());
        return out;
    }

private:
    static int get_key() {
        KeyReadRecorder& r = *self_;
        r.columns.push_back(ed->display.message_column);
        std::vector<std::string> screen;
        for (int row = 0; row < r.fake_->rows(); ++row) {
            std::string text = r.fake_->row_text(row);
            text.erase(text.find_last_not_of(' ') + 1);
            screen.push_back(text);
        }
        r.screens.push_back(screen);
        return r.inner_();
    }
    static inline KeyReadRecorder* self_ = nullptr;
    FakeTerminal* fake_ = nullptr;
    int (*inner_)() = nullptr;
};
