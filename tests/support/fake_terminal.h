// FakeTerminal: the Terminal operations on an in-memory grid, with the
// cursor, reverse video and colours, counting what a real terminal would
// have been sent, and taking its keys from a script.
#pragma once
#include <deque>
#include <string>
#include <vector>

struct FakeCell {
    char ch = ' ';       // the byte shown; in UTF-8 mode the first byte of text
    std::string text;    // UTF-8 mode: the character shown, with any combining marks
    bool wide_tail = false;  // UTF-8 mode: the right half of a wide character
    bool reverse = false;
    int fg = -1;
    int bg = -1;
};

class FakeTerminal {
public:
    FakeTerminal(int rows, int cols);

    // Fills in the current editor's Terminal record with this terminal.
    void attach();

    // Raw input: bytes as a terminal sends them (read through the editor's
    // own sequence reader), kPause for a moment with nothing typed, or a
    // whole key code above 255 that no byte sequence makes (delivered to the
    // key queue as it stands).
    static constexpr int kPause = -1;
    void push_input(int code) { script_.push_back(code); }
    // The window becomes rows by cols at this point of the script: the read
    // that reaches it is interrupted, as a window-size signal does to a real
    // read, and the terminal reports the new size from then on.
    void push_resize(int rows, int cols);
    // A script from parse_key_script: bytes, pauses, whole codes and
    // resizes (kResize followed by the rows and the columns).
    static constexpr int kResize = -2;
    void push_script(const std::vector<int>& script);
    // The byte sequence this terminal sends for a key code, or "" when it
    // has none.
    static std::string sequence_for(int code);
    // True when nothing but pauses is left to type (or to resize).
    bool script_empty() const {
        for (int c : script_)
            if (c != kPause) return false;
        return true;
    }
    // What the terminal showed when the read that a resize interrupted went
    // on: every row without trailing blanks, and the cursor. One for each
    // resize of the script, in order.
    struct Snapshot {
        std::vector<std::string> rows;
        int cursor_row, cursor_col;
    };
    const std::vector<Snapshot>& after_resizes() const { return after_resizes_; }
    // True once a read found the script used up (the read was answered with
    // the abort key).
    bool ran_dry() const { return ran_dry_; }

    // A row as it reads: one byte a cell, or in UTF-8 mode each cell's
    // character (the right half of a wide one adds nothing, a stray byte
    // the terminal could not read shows as U+FFFD).
    std::string row_text(int row) const;
    const FakeCell& cell(int row, int col) const { return grid_[row][col]; }
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // What has been sent so far: bytes as an ANSI terminal would need
    // them, and calls per operation.
    long bytes() const { return bytes_; }
    int beeps() const { return beeps_; }
    int scrolls() const { return scrolls_; }
    // Times a line feed at the bottom moved the whole screen up.
    int screen_scrolls() const { return screen_scrolls_; }
    int flushes() const { return flushes_; }
    int moves() const { return moves_; }
    void reset_counts() { bytes_ = 0, beeps_ = 0, flushes_ = 0, moves_ = 0, scrolls_ = 0; }
    // Whether keys still in the script count as typed ahead (on by default;
    // off for a user who waits to see each screen before typing).
    void set_typeahead_visible(bool on) { typeahead_visible_ = on; }
    // Whether the terminal can scroll a region of rows (on by default).
    void set_can_scroll(bool on) { can_scroll_ = on; }
    // How many colours the terminal has: 8 (the default, as the real driver
    // gives every terminal with colour strings: a colour number goes out as
    // number AND 7) or 0 (no colour strings: nothing is sent, and cells keep
    // the terminal's default colours).
    void set_colors(int count);
    // Whether clearing fills with the current background (on by default);
    // off, cleared cells show the default background, as on "screen".
    void set_background_erase(bool on);
    // Whether the bytes sent are read as UTF-8, as a UTF-8 terminal reads
    // them (off by default: one byte, one cell).
    void set_utf8(bool on) { utf8_ = on; }

private:
    static FakeTerminal& self();
    static int op_open();
    static int op_close();
    static int op_key_open();
    static int op_key_close();
    static int op_get_key();
    static int op_put_char(int c);
    static int op_flush();
    static int op_move(int row, int col);
    static int op_erase_eol();
    static int op_erase_page();
    static int op_beep();
    static int op_reverse(int on);
    static int op_set_resolution(const char* name);
    static int op_set_fg(int color);
    static int op_set_bg(int color);
    static int op_bytes_waiting();
    static int op_read_byte();
    static int op_read_byte_timed();
    int next_byte(bool timed);
    void line_feed();
    void put_cell(const std::string& glyph, int width);
    void put_utf8_byte(int c);
    std::string pending_;  // UTF-8 mode: bytes of a character not yet complete
    int pending_need_ = 0;
    static bool op_scroll_rows(int top, int bottom, int n);
    static bool op_window_size(int* rows, int* cols);
    void apply_resize();

    int rows_, cols_;
    std::vector<std::vector<FakeCell>> grid_;
    int row_ = 0, col_ = 0;
    bool reverse_ = false;
    int fg_ = -1, bg_ = -1;            // the pen: colours 0..7, -1 for the default
    int sent_fg_ = -1, sent_bg_ = -1;  // the colour numbers last asked for, as the driver keeps them
    int colors_ = 8;
    bool background_erase_ = true;
    bool utf8_ = false;
    FakeCell blank_cell() const;
    std::deque<int> script_;
    std::deque<std::pair<int, int>> resizes_;  // sizes for the kResize entries, in order
    bool resized_ = false;  // a resize was delivered; the next read takes a snapshot
    std::vector<Snapshot> after_resizes_;
    bool ran_dry_ = false;
    bool can_scroll_ = true;
    bool typeahead_visible_ = true;
    bool wrap_pending_ = false;  // the last column was written
    int screen_scrolls_ = 0;
    long bytes_ = 0;
    int beeps_ = 0, flushes_ = 0, moves_ = 0, scrolls_ = 0;
};
