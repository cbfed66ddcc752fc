#include "fake_terminal.h"

#include <cwchar>

#include "text/utf8.h"

#include <algorithm>
#include <string>

#include "core/command_loop.h"
#include "term/key_queue.h"
#include "term/key_sequence.h"
#include "core/editor.h"

FakeTerminal::FakeTerminal(int rows, int cols)
    : rows_(rows), cols_(cols), grid_(static_cast<size_t>(rows), std::vector<FakeCell>(static_cast<size_t>(cols))) {}

namespace {

// The key strings of this terminal: those of an xterm.
struct FakeKey {
    const char* capability;
    const char* bytes;
};
constexpr FakeKey kFakeKeys[] = {
    {"ku", "\x1b[A"},   {"kd", "\x1b[B"},   {"kr", "\x1b[C"},   {"kl", "\x1b[D"},   {"kh", "\x1b[H"},
    {"@7", "\x1b[F"},   {"kP", "\x1b[5~"},  {"kN", "\x1b[6~"},  {"kD", "\x1b[3~"},  {"kI", "\x1b[2~"},
    {"k1", "\x1bOP"},   {"k2", "\x1bOQ"},   {"k3", "\x1bOR"},   {"k4", "\x1bOS"},   {"k5", "\x1b[15~"},
    {"k6", "\x1b[17~"}, {"k7", "\x1b[18~"}, {"k8", "\x1b[19~"}, {"k9", "\x1b[20~"}, {"bt", "\x1b[Z"},
};

const char* fake_capability(const char* name) {
    for (const FakeKey& k : kFakeKeys)
        if (std::string(k.capability) == name) return k.bytes;
    return nullptr;
}

}  // namespace

std::string FakeTerminal::sequence_for(int code) {
    // Which capability gives the code is the editor's own table; ask the
    // map by loading into a scratch editor would be overkill: match the
    // codes of the keys this terminal has.
    struct {
        const char* capability;
        int code;
    } const codes[] = {{"ku", 0x0850}, {"kd", 0x084E}, {"kr", 0x0846}, {"kl", 0x0842}, {"kh", 0x083C},
                       {"@7", 0x083E}, {"kP", 0x085A}, {"kN", 0x0856}, {"kD", 0x0844}, {"kI", 0x0843},
                       {"k1", 0x0831}, {"k2", 0x0832}, {"k3", 0x0833}, {"k4", 0x0834}, {"k5", 0x0835},
                       {"k6", 0x0836}, {"k7", 0x0837}, {"k8", 0x0838}, {"k9", 0x0839}, {"bt", 0x2169}};
    for (const auto& c : codes)
        if (c.code == code) return fake_capability(c.capability);
    return "";
}

FakeTerminal& FakeTerminal::self() { return *static_cast<FakeTerminal*>(ed->terminal.device); }

void FakeTerminal::attach() {
    TerminalState& ts = ed->terminal;
    ts.device = this;
    Terminal& t = ts.term;
    t.max_last_row = t.last_row = static_cast<int16_t>(rows_ - 1);
    t.max_cols = t.cols = static_cast<int16_t>(cols_);
    t.open = op_open;
    t.close = op_close;
    t.key_open = op_key_open;
    t.key_close = op_key_close;
    t.get_key = op_get_key;
    t.put_char = op_put_char;
    t.flush = op_flush;
    t.move = op_move;
    t.erase_eol = op_erase_eol;
    t.erase_page = op_erase_page;
    t.clear_desk = op_erase_page;
    t.beep = op_beep;
    t.reverse = op_reverse;
    t.set_resolution = op_set_resolution;
    t.set_fg = op_set_fg;
    t.set_bg = op_set_bg;
    ts.bytes_waiting = op_bytes_waiting;
    ts.read_byte = op_read_byte;
    ts.read_byte_timed = op_read_byte_timed;
    ts.scroll_rows = op_scroll_rows;
    ts.window_size = op_window_size;
    ts.has_reverse = true;
    ts.background_erase = background_erase_ || colors_ == 0;
}

std::string FakeTerminal::row_text(int row) const {
    std::string s;
    for (const FakeCell& c : grid_[static_cast<size_t>(row)]) {
        if (!utf8_)
            s += c.ch;
        else if (!c.wide_tail)
            s += c.text.empty() ? std::string(1, c.ch) : c.text;
    }
    return s;
}

// Opening the terminal loads its key strings, as the real driver does.
int FakeTerminal::op_open() {
    load_terminal_keys(fake_capability);
    return 0;
}
int FakeTerminal::op_close() { return 0; }
int FakeTerminal::op_key_open() { return 0; }
int FakeTerminal::op_key_close() { return 0; }

void FakeTerminal::set_colors(int count) {
    colors_ = count;
    ed->terminal.background_erase = background_erase_ || colors_ == 0;
}

void FakeTerminal::set_background_erase(bool on) {
    background_erase_ = on;
    ed->terminal.background_erase = background_erase_ || colors_ == 0;
}

// What clearing leaves in a cell: a space in the pen's colours, or in the
// default ones on a terminal that does not erase in the background colour.
FakeCell FakeTerminal::blank_cell() const {
    FakeCell blank;
    if (background_erase_) {
        blank.fg = fg_;
        blank.bg = bg_;
    }
    return blank;
}

void FakeTerminal::push_resize(int rows, int cols) {
    script_.push_back(kResize);
    resizes_.emplace_back(rows, cols);
}

void FakeTerminal::push_script(const std::vector<int>& script) {
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == kResize && i + 2 < script.size()) {
            push_resize(script[i + 1], script[i + 2]);
            i += 2;
        } else {
            push_input(script[i]);
        }
    }
}

// The grid takes the new size; what fits of the old one stays, as on a
// terminal whose window is dragged to another size.
void FakeTerminal::apply_resize() {
    auto [rows, cols] = resizes_.front();
    resizes_.pop_front();
    grid_.resize(static_cast<size_t>(rows));
    for (auto& row : grid_) row.resize(static_cast<size_t>(cols));
    rows_ = rows;
    cols_ = cols;
    row_ = std::min(row_, rows_ - 1);
    col_ = std::min(col_, cols_ - 1);
    wrap_pending_ = false;
    ed->terminal.window_size_changed = 1;
}

bool FakeTerminal::op_window_size(int* rows, int* cols) {
    *rows = self().rows_;
    *cols = self().cols_;
    return true;
}

int FakeTerminal::next_byte(bool timed) {
    if (resized_) {
        resized_ = false;
        Snapshot s{{}, row_, col_};
        for (int r = 0; r < rows_; ++r) {
            std::string text = row_text(r);
            text.erase(text.find_last_not_of(' ') + 1);
            s.rows.push_back(text);
        }
        after_resizes_.push_back(s);
    }
    for (;;) {
        if (script_.empty()) {
            if (timed) return 255;
            // Nobody is left to type: give up as a user would, and ask the
            // editor to stop so a test that wanted more keys cannot hang.
            ran_dry_ = true;
            request_exit(99);
            return 0x07;
        }
        int c = script_.front();
        if (c == kResize) {
            script_.pop_front();
            apply_resize();
            resized_ = true;
            return kReadResized;
        }
        if (c == kPause) {
            script_.pop_front();
            if (timed) return 255;
            continue;
        }
        if (c > 0xFF) return timed ? 255 : -1;  // a whole code: not a byte
        script_.pop_front();
        return c;
    }
}

int FakeTerminal::op_read_byte() { return self().next_byte(false); }
int FakeTerminal::op_read_byte_timed() { return self().next_byte(true); }

int FakeTerminal::op_get_key() {
    FakeTerminal& t = self();
    op_flush();
    while (key_queue_empty()) {
        while (!t.script_.empty() && t.script_.front() == kPause) t.script_.pop_front();
        if (!t.script_.empty() && t.script_.front() > 0xFF) {
            queue_key(t.script_.front());
            t.script_.pop_front();
            break;
        }
        read_key_sequence();
    }
    return key_queue_take();
}

int FakeTerminal::op_put_char(int c) {
    FakeTerminal& t = self();
    t.bytes_++;
    // Control characters act on the cursor as a terminal's do.
    switch (c) {
        case 7: t.beeps_++; return 0;
        case '\b':
            if (t.col_ > 0) t.col_--;
            t.wrap_pending_ = false;
            return 0;
        case '\r':
            t.col_ = 0;
            t.wrap_pending_ = false;
            return 0;
        case '\n':
            t.line_feed();
            return 0;
        default: break;
    }
    if (t.utf8_) {
        t.put_utf8_byte(c);
        return 0;
    }
    if (t.wrap_pending_) {
        // The last column was written: this character goes on the next row.
        t.col_ = 0;
        t.line_feed();
    }
    if (t.row_ >= 0 && t.row_ < t.rows_ && t.col_ >= 0 && t.col_ < t.cols_) {
        FakeCell& cell = t.grid_[static_cast<size_t>(t.row_)][static_cast<size_t>(t.col_)];
        cell.ch = static_cast<char>(c);
        cell.reverse = t.reverse_;
        cell.fg = t.fg_;
        cell.bg = t.bg_;
    }
    if (t.col_ < t.cols_ - 1)
        t.col_++;
    else
        t.wrap_pending_ = true;
    return 0;
}

// A UTF-8 terminal: bytes gather into characters; a byte that cannot be
// part of one shows as U+FFFD, as on a real terminal.
void FakeTerminal::put_utf8_byte(int c) {
    static const std::string kReplacement = "\xef\xbf\xbd";
    auto b = static_cast<unsigned char>(c);
    if (pending_need_ > 0 && (b & 0xC0) == 0x80) {
        pending_ += static_cast<char>(b);
        if (static_cast<int>(pending_.size()) < pending_need_) return;
        std::string glyph = pending_;
        pending_.clear();
        pending_need_ = 0;
        int32_t code = 0;
        if (utf8_decode(glyph.data(), static_cast<int>(glyph.size()), &code) != static_cast<int>(glyph.size())) {
            put_cell(kReplacement, 1);
            return;
        }
        int w = wcwidth(static_cast<wchar_t>(code));
        put_cell(glyph, w < 0 ? 1 : w);
        return;
    }
    if (pending_need_ > 0) {
        pending_.clear();
        pending_need_ = 0;
        put_cell(kReplacement, 1);
    }
    if (b < 0x80) {
        put_cell(std::string(1, static_cast<char>(b)), 1);
        return;
    }
    int need = utf8_lead_length(b);
    if (need == 0) {
        put_cell(kReplacement, 1);
        return;
    }
    pending_ = std::string(1, static_cast<char>(b));
    pending_need_ = need;
}

void FakeTerminal::put_cell(const std::string& glyph, int width) {
    if (width == 0) {
        // A combining mark joins the cell before the cursor.
        int col = wrap_pending_ ? col_ : col_ - 1;
        if (row_ >= 0 && row_ < rows_ && col >= 0 && col < cols_) {
            FakeCell& cell = grid_[static_cast<size_t>(row_)][static_cast<size_t>(col)];
            if (cell.wide_tail && col > 0) --col;
            grid_[static_cast<size_t>(row_)][static_cast<size_t>(col)].text += glyph;
        }
        return;
    }
    if (wrap_pending_ || (width == 2 && col_ == cols_ - 1)) {
        // Written past the last column (or a wide character that does not
        // fit there): it goes on the next row, as a terminal that wraps does.
        col_ = 0;
        line_feed();
    }
    for (int i = 0; i < width; ++i) {
        if (row_ < 0 || row_ >= rows_ || col_ + i >= cols_) break;
        FakeCell& cell = grid_[static_cast<size_t>(row_)][static_cast<size_t>(col_ + i)];
        cell.ch = glyph[0];
        cell.text = i == 0 ? glyph : std::string();
        cell.wide_tail = i > 0;
        cell.reverse = reverse_;
        cell.fg = fg_;
        cell.bg = bg_;
    }
    if (col_ + width < cols_)
        col_ += width;
    else {
        col_ = cols_ - 1;
        wrap_pending_ = true;
    }
}

void FakeTerminal::line_feed() {
    wrap_pending_ = false;
    if (row_ < rows_ - 1) {
        row_++;
        return;
    }
    // At the bottom a line feed scrolls the whole screen.
    grid_.erase(grid_.begin());
    grid_.emplace_back(static_cast<size_t>(cols_), blank_cell());
    screen_scrolls_++;
}

int FakeTerminal::op_flush() {
    self().flushes_++;
    return 0;
}

int FakeTerminal::op_move(int row, int col) {
    FakeTerminal& t = self();
    t.row_ = row;
    t.col_ = col;
    t.wrap_pending_ = false;
    t.moves_++;
    // ESC [ row ; col H
    t.bytes_ += 4 + static_cast<long>(std::to_string(row + 1).size() + std::to_string(col + 1).size());
    return 0;
}

int FakeTerminal::op_erase_eol() {
    FakeTerminal& t = self();
    t.bytes_ += 3;  // ESC [ K
    if (t.row_ < 0 || t.row_ >= t.rows_) return 0;
    for (int c = t.col_; c < t.cols_; ++c) t.grid_[static_cast<size_t>(t.row_)][static_cast<size_t>(c)] = t.blank_cell();
    return 0;
}

int FakeTerminal::op_erase_page() {
    FakeTerminal& t = self();
    // Clearing uses the global colours, as the real driver's does.
    op_set_fg(ed->edit.fg_color);
    op_set_bg(ed->edit.bg_color);
    t.bytes_ += 7;  // ESC [ H ESC [ 2 J
    FakeCell blank = t.blank_cell();
    for (auto& row : t.grid_)
        for (FakeCell& cell : row) cell = blank;
    t.row_ = t.col_ = 0;
    t.wrap_pending_ = false;
    return 0;
}

int FakeTerminal::op_beep() { return op_put_char(7); }

int FakeTerminal::op_reverse(int on) {
    FakeTerminal& t = self();
    t.reverse_ = on != 0;
    t.bytes_ += on ? 4 : 3;  // ESC [ 7 m / ESC [ m
    if (!on) {
        // As the driver does: ending standout may end the colours too, so
        // the last ones are sent again.
        int fg = t.sent_fg_, bg = t.sent_bg_;
        t.sent_fg_ = t.sent_bg_ = -1;
        if (fg >= 0) op_set_fg(fg);
        if (bg >= 0) op_set_bg(bg);
    }
    return 0;
}

int FakeTerminal::op_set_resolution(const char*) { return 0; }

// The driver sends a colour only when the number differs from the last one
// it sent, and then the string of (number AND 7).
int FakeTerminal::op_set_fg(int color) {
    FakeTerminal& t = self();
    if (t.colors_ == 0 || color == t.sent_fg_) return 0;
    t.bytes_ += 5;  // ESC [ 3 n m
    t.fg_ = color & 7;
    t.sent_fg_ = color;
    return 0;
}

int FakeTerminal::op_set_bg(int color) {
    FakeTerminal& t = self();
    if (t.colors_ == 0 || color == t.sent_bg_) return 0;
    t.bytes_ += 5;  // ESC [ 4 n m
    t.bg_ = color & 7;
    t.sent_bg_ = color;
    return 0;
}

// What has been typed ahead: the script up to its first pause.
int FakeTerminal::op_bytes_waiting() {
    FakeTerminal& t = self();
    if (!t.typeahead_visible_) return 0;
    int n = 0;
    for (int c : t.script_) {
        if (c == kPause || c == kResize) break;
        ++n;
    }
    return n;
}

bool FakeTerminal::op_scroll_rows(int top, int bottom, int n) {
    FakeTerminal& t = self();
    if (!t.can_scroll_ || top < 0 || bottom >= t.rows_ || top > bottom) return false;
    t.scrolls_++;
    // ESC [ top ; bottom r, a move, n index or reverse-index bytes, ESC [ r
    int count = n > 0 ? n : -n;
    t.bytes_ += 8 + 6 + count + 3;
    FakeCell blank = t.blank_cell();
    auto& g = t.grid_;
    for (int i = 0; i < count; ++i) {
        if (n > 0) {
            for (int r = top; r < bottom; ++r) g[static_cast<size_t>(r)] = g[static_cast<size_t>(r) + 1];
            g[static_cast<size_t>(bottom)].assign(static_cast<size_t>(t.cols_), blank);
        } else {
            for (int r = bottom; r > top; --r) g[static_cast<size_t>(r)] = g[static_cast<size_t>(r) - 1];
            g[static_cast<size_t>(top)].assign(static_cast<size_t>(t.cols_), blank);
        }
    }
    return true;
}
