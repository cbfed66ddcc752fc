// The cursor-move chooser. A move is made of at most three parts: an
// optional start somewhere known (the start of the row, or the top left
// corner), a vertical part that keeps the column (or line feeds that return
// to column 0 as they go down), and a horizontal part along the target row.
// The cost of the parts adds up, so the cheapest of each part, for each
// start, makes the cheapest move; an absolute address competes with them
// all.
#include "term/cursor_moves.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include <termcap.h>

// The counted strings take their number as a parameter; see tty_output.cpp
// for why only this declaration is taken from term.h.
extern "C" char* tiparm(const char* format, ...);

namespace {

constexpr int kNoWay = std::numeric_limits<int>::max() / 4;

// One part of a move, or a whole one: what it sends and what that costs.
struct Way {
    int cost = kNoWay;
    std::string bytes;
    bool found() const { return cost < kNoWay; }
};

// A parameterised string expanded for one number, without its padding;
// empty when the terminal lacks the string.
std::string expanded(const std::string& s, int n) {
    if (s.empty()) return {};
    const char* out = tiparm(s.c_str(), n);
    return out == nullptr ? std::string() : without_padding(out);
}

// Keeps the cheapest of the ways offered to it. A string that comes out
// empty (an expansion that failed, a step that was all padding) is no way.
class Cheapest {
public:
    explicit Cheapest(const MoveStrings& m) : m_(m) {}

    void offer(std::string bytes) {
        int cost = line_cost(m_, bytes);
        if (cost < way_.cost) way_ = {cost, std::move(bytes)};
    }
    // A single step taken n times, built only when it would be the cheapest.
    void offer_steps(const std::string& step, int n) {
        if (step.empty()) return;
        std::string one = without_padding(step);
        if (one.empty() || static_cast<long>(line_cost(m_, one)) * n >= way_.cost) return;
        std::string bytes;
        for (int i = 0; i < n; ++i) bytes += one;
        offer(std::move(bytes));
    }
    void offer_expanded(const std::string& s, int n) {
        std::string bytes = expanded(s, n);
        if (!bytes.empty()) offer(std::move(bytes));
    }
    const Way& way() const { return way_; }

private:
    const MoveStrings& m_;
    Way way_;
};

// From one row to another in the same column.
Way vertical(const MoveStrings& m, int from, int to) {
    if (from == to) return {0, {}};
    Cheapest c(m);
    int n = std::abs(to - from);
    bool down = to > from;
    c.offer_steps(down ? m.down : m.up, n);
    c.offer_expanded(down ? m.down_n : m.up_n, n);
    c.offer_expanded(m.row, to);
    return c.way();
}

// From one column to another along the target row.
Way horizontal(const MoveStrings& m, int from, int to, std::string_view shown) {
    if (from == to) return {0, {}};
    Cheapest c(m);
    int n = std::abs(to - from);
    bool right = to > from;
    c.offer_steps(right ? m.right : m.left, n);
    c.offer_expanded(right ? m.right_n : m.left_n, n);
    c.offer_expanded(m.column, to);
    if (right && static_cast<int>(shown.size()) >= to && n < c.way().cost) {
        std::string_view again = shown.substr(static_cast<size_t>(from), static_cast<size_t>(n));
        if (again.find('\0') == std::string_view::npos) c.offer(std::string(again));
    }
    return c.way();
}

}  // namespace

std::string without_padding(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 2 < s.size() && s[i + 1] == '<') {
            // "$<" digits, a decimal part, "*" or "/" flags, ">".
            size_t j = i + 2;
            while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
            bool delay = j > i + 2;
            while (j < s.size() && (s[j] == '*' || s[j] == '/')) ++j;
            if (delay && j < s.size() && s[j] == '>') {
                i = j;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

int line_cost(const MoveStrings& m, std::string_view bytes) {
    int cost = static_cast<int>(bytes.size());
    if (m.newline)
        for (char b : bytes) cost += b == '\n';
    return cost;
}

std::optional<std::string> cheapest_move(const MoveStrings& m, std::optional<CursorPos> from, CursorPos to,
                                         std::string_view shown) {
    if (from && *from == to) return std::string();
    Cheapest best(m);
    // tgoto takes the column first.
    if (!m.cm.empty()) {
        const char* address = tgoto(m.cm.c_str(), to.col, to.row);
        std::string bytes = address == nullptr ? std::string() : without_padding(address);
        if (!bytes.empty()) best.offer(std::move(bytes));
    }
    auto from_start = [&](const std::string& start_bytes, CursorPos start) {
        Way v = vertical(m, start.row, to.row);
        Way h = horizontal(m, start.col, to.col, shown);
        if (v.found() && h.found()) best.offer(start_bytes + v.bytes + h.bytes);
        if (m.newline && to.row > start.row) {
            Way h0 = horizontal(m, 0, to.col, shown);
            std::string feeds(static_cast<size_t>(to.row - start.row), '\n');
            if (h0.found()) best.offer(start_bytes + feeds + h0.bytes);
        }
    };
    std::string cr = without_padding(m.cr);
    std::string ho = without_padding(m.ho);
    if (from) {
        from_start({}, *from);
        if (!cr.empty()) from_start(cr, {from->row, 0});
    }
    if (!ho.empty()) from_start(ho, {0, 0});
    if (!best.way().found()) return std::nullopt;
    return best.way().bytes;
}
