/*
 * Runs an editor on scripted keys and turns its buffer into strings a test can compare. Key names
 * become a list of integers for the fake terminal, and type() turns the command loop until no
 * source of keys has any left. The fixture swaps the global ed for its own editor and puts the old
 * one back at the end, so nested fixtures must be destroyed in reverse order of creation.
 */
#include "term/key_queue.h"
#include "test_editor.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sstream>

#include "core/command_loop.h"
#include "core/keycode.h"
#include "core/startup.h"
#include "display/virtual_screen.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/line.h"
#include "window/window.h"

namespace {

// A lone "^" is text, while any longer token with one of these beginnings counts as a key name,
// even a word such as "FNORD".
bool is_key_name(const std::string& t) {
    if (t.size() < 2) return false;
    for (const char* prefix : {"^", "M-", "FN", "A-", "S-", "MS"})
        if (t.compare(0, std::strlen(prefix), prefix) == 0) return true;
    return false;
}

// Peels the prefixes off in the order they are typed. ^X^C, code 0x0543, gives 0x18 and then 0x43
// ^ 0x40 = 0x03; M-^F gives 0x1B, a pause and 0x06.
void add_key(std::vector<int>& out, KeyCode code) {
    if (code & Key::ctlx) {
        out.push_back(0x18);
        code &= ~Key::ctlx;
    }
    if (code & Key::meta) {
        out.push_back(0x1B);
        out.push_back(FakeTerminal::kPause);
        code &= ~Key::meta;
    }
    int low = code & 0xFF;
    if (code & (Key::function | Key::mouse | Key::shift | Key::alt)) {
        std::string bytes = FakeTerminal::sequence_for(code);
        if (bytes.empty()) {
            out.push_back(code);  // a key this terminal has no sequence for
        } else {
            for (unsigned char c : bytes) out.push_back(c);
            out.push_back(FakeTerminal::kPause);
        }
    } else if (code == (Key::control | 0x20)) {
        // Control-space needs its own case, as 0x20 ^ 0x40 would give 0x60, a backquote.
        out.push_back(0);  // a typed NUL
    } else if (code & Key::control) {
        // Flipping the one bit also serves ^?, where 0x3F becomes 0x7F.
        out.push_back(low ^ 0x40);
    } else {
        out.push_back(low);
    }
    // An escape typed on its own is followed by a pause, as a person's is,
    // so that the next key is not read as part of a key sequence.
    if (out.back() == 0x1B) out.push_back(FakeTerminal::kPause);
}

// A playing keyboard macro still has keys to give (the loop would otherwise
// read past its end from the terminal).
bool macro_keys_left(const Editor& e) {
    const KeyboardMacro& m = e.core.macro;
    // At the end of a pass, a repeat above 1 means the keys will be played again, unless the macro
    // is empty.
    return m.mode == MacroMode::playing && (m.pos < m.end || (m.repeat > 1 && m.end > 0));
}

}  // namespace

std::vector<int> parse_key_script(const std::string& keys) {
    std::vector<int> out;
    std::istringstream in(keys);
    std::string token;
    while (in >> token) {
        if (token == "SPC") {
            out.push_back(' ');
        } else if (token == "ESC") {
            out.push_back(0x1B);
            out.push_back(FakeTerminal::kPause);
        } else if (token == "RET") {
            out.push_back(0x0D);
        } else if (token.rfind("RESIZE=", 0) == 0) {
            int rows = 0, cols = 0;
            if (std::sscanf(token.c_str() + 7, "%dx%d", &rows, &cols) != 2 || rows < 1 || cols < 1)
                throw std::invalid_argument("bad resize token " + token);
            // The two numbers after the marker are the size, not keys: "RESIZE=12x40" adds
            // kResize, 12, 40.
            out.push_back(FakeTerminal::kResize);
            out.push_back(rows);
            out.push_back(cols);
        } else if (is_key_name(token)) {
            std::vector<char> text(token.begin(), token.end());
            text.push_back('\0');
            add_key(out, key_code_from_name(text.data()));
        } else {
            // Going through unsigned char keeps bytes above 127 positive: 0xE9 is pushed as 233.
            for (unsigned char c : token) out.push_back(c);
        }
    }
    return out;
}

TestEditor::TestEditor(bool started, int rows, int cols)
    : editor_(std::make_unique<Editor>()), fake_(std::make_unique<FakeTerminal>(rows, cols)), previous_(ed) {
    ed = editor_.get();
    fake_->attach();
    if (started) {
        if (!vt_init()) request_exit(1);
        init_editor("main");
        init_case_tables();
    }
}

TestEditor::~TestEditor() {
    // Both calls take no editor argument, so they run while ed still points at this one.
    free_editor_records();
    vt_free();
    ed = previous_;
    if (utf8_) std::setlocale(LC_CTYPE, "C");
}

void TestEditor::use_utf8() {
    // The locale is tried first, so a failure leaves every UTF-8 flag as it was.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) throw std::runtime_error("no C.UTF-8 locale");
    utf8_ = true;
    editor_->text.utf8 = true;
    fake_->set_utf8(true);
    for (Window* wp = first_window(); wp != nullptr; wp = wp->next) wp->flags |= Hint::hard | Hint::mode;
}

void TestEditor::set_text(const std::string& marked) {
    Buffer* bp = curbp();
    Window* wp = curwp();
    bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    clear_buffer(bp);

    std::string text = marked;
    // Only the first '|' is the mark; later ones stay in the text.
    size_t point = text.find('|');
    if (point != std::string::npos) text.erase(point, 1);
    // With a newline at the end, the find in the loop below succeeds for every line.
    if (!text.empty() && text.back() != '\n') text += '\n';

    Line* point_line = bp->header_line;
    int point_offset = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        line_append(bp, text.data() + start, static_cast<int>(end - start));
        // A point equal to end sits after the line's last character. In "ab|\ncd" it is 2, offset
        // 2 of the first line; in "ab\n|cd" it is 3, offset 0 of the second.
        if (point != std::string::npos && point >= start && point <= end && point_line == bp->header_line) {
            point_line = bp->header_line->prev;
            point_offset = static_cast<int>(point - start);
        }
        start = end + 1;
    }
    if (point == std::string::npos) point_line = bp->header_line;
    // A mark after the final newline matches no line, so the dot stays on the header line, the end
    // of the buffer.
    wp->pos.dot_line = point_line;
    wp->pos.dot_offset = static_cast<int16_t>(point_offset);
    wp->top_line = bp->header_line->next;
    bp->pos.dot_line = bp->header_line;
    bp->pos.dot_offset = 0;
    wp->flags |= Hint::hard | Hint::mode;
}

std::string TestEditor::text() const {
    std::string out;
    Buffer* bp = curbp();
    // The lines form a ring closed by the header line, which holds no text.
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next) {
        out.append(lp->text(), static_cast<size_t>(lp->used));
        out += '\n';
    }
    return out;
}

std::string TestEditor::text_with_point() const {
    std::string out;
    Buffer* bp = curbp();
    Window* wp = curwp();
    for (Line* lp = bp->header_line->next; lp != bp->header_line; lp = lp->next) {
        if (lp == wp->pos.dot_line) {
            out.append(lp->text(), static_cast<size_t>(wp->pos.dot_offset));
            out += '|';
            out.append(lp->text() + wp->pos.dot_offset, static_cast<size_t>(lp->used - wp->pos.dot_offset));
        } else {
            out.append(lp->text(), static_cast<size_t>(lp->used));
        }
        out += '\n';
    }
    // Mirrors set_text: a dot on the header line shows as '|' after the last newline.
    if (wp->pos.dot_line == bp->header_line) out += '|';
    return out;
}

void TestEditor::push_keys(const std::string& keys) { fake_->push_script(parse_key_script(keys)); }

void TestEditor::type(const std::string& keys) {
    push_keys(keys);
    Editor& e = *editor_;
    // Keys can wait in several places besides the script, and stopping while one still holds a key
    // would leave it for the next call.
    while (!e.core.exit_requested &&
           (!fake_->script_empty() || !key_queue_empty() || macro_keys_left(e) || e.input.has_pushed_back ||
            e.search.isearch_pushed_key != -1)) {
        if (!command_loop_turn()) break;
    }
}

std::string TestEditor::last_message() const { return editor_->display.last_message; }
