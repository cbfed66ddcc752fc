// Choosing how to move the terminal's cursor: of all the ways the
// terminal's description offers, the one that sends the fewest bytes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// A place on the terminal, row and column from 0.
struct CursorPos {
    int row;
    int col;
    bool operator==(const CursorPos&) const = default;
};

// The strings a terminal moves its cursor with, as its description gives
// them (the parameterised ones not yet expanded); an empty string is one the
// terminal does not have, or that the line would not pass as it stands.
struct MoveStrings {
    std::string cm;    // to a row and column
    std::string ho;    // to the top left corner
    std::string cr;    // to the start of the row
    std::string down;  // one row down, same column ("do")
    std::string up;
    std::string left;  // one column left ("le")
    std::string right; // one column right ("nd")
    std::string down_n, up_n, left_n, right_n;  // the same by a count ("DO", "UP", "LE", "RI")
    std::string column;  // to a column of the same row ("ch")
    std::string row;     // to a row, same column ("cv")
    // A line feed reaches the terminal as carriage return and line feed (the
    // line adds the return): to the start of the next row, in two bytes.
    bool newline = false;
};

// The bytes that take the cursor from `from` (nullopt when it is not known)
// to `to`, the fewest the terminal allows; empty when it is there already,
// nullopt when the terminal has no way there. `shown` holds, from column 0,
// the characters of the target row that writing again in place leaves as
// they are ('\0' for a cell that is not known or not in the attributes in
// force); moving right over them may write them. Padding is left out: the
// driver sends none.
std::optional<std::string> cheapest_move(const MoveStrings& m, std::optional<CursorPos> from, CursorPos to,
                                         std::string_view shown = {});

// What bytes cost on the line: each line feed is two where the line adds the
// carriage return.
int line_cost(const MoveStrings& m, std::string_view bytes);

// A terminal string without its padding ("$<5>", "$<2*/>").
std::string without_padding(std::string_view s);
