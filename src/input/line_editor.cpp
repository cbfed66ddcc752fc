// The line editor on the message line: the keyboard side of every reply.
#include <cstring>
#include <string>

#include "core/editor.h"
#include "core/keycode.h"
#include "display/message_line.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "text/utf8.h"

namespace {

constexpr KeyCode kBackspaceKey = Key::control | 'H';
constexpr KeyCode kDeleteKey = Key::control | '?';
constexpr KeyCode kEraseReplyKey = Key::control | 'U';
constexpr KeyCode kAcceptEmptyKey = Key::control | 'K';

// Echoes a reply character in its visible form. With show FALSE ($disinp
// off) only the believed column moves, by the same amount.
void echo_reply_char(int c, bool show) {
    char text[kEchoFormSize];
    echo_form(c, text);
    for (const char* p = text; *p != '\0'; ++p) {
        if (show)
            echo_put(static_cast<unsigned char>(*p));
        else
            ed->display.message_column++;
    }
}

// The columns a reply character's visible form takes.
int char_columns(const char* bytes, int n) {
    char form[kCharFormSize];
    int columns = 0;
    char_form(bytes, n, form, &columns);
    return columns;
}

// Echoes a reply character given as its bytes, a multi-byte character
// whole; with show FALSE only the believed column moves.
void echo_reply_bytes(const char* bytes, int n, bool show) {
    if (n == 1) {
        echo_reply_char(static_cast<unsigned char>(bytes[0]), show);
        return;
    }
    char form[kCharFormSize];
    int columns = 0;
    int length = char_form(bytes, n, form, &columns);
    if (show)
        message_form(form, length, columns);
    else
        ed->display.message_column += columns;
}

// A reply as the characters it was typed in (one byte each outside UTF-8
// mode): each one's bytes, so that an erase takes back exactly what its
// echo put out, even where stray bytes typed apart would read as one
// character together.
class ReplyChars {
public:
    ReplyChars(char* buf, int limit) : buf_(buf), limit_(limit) {}
    int bytes() const { return pos_; }
    bool empty() const { return lengths_.empty(); }

    // Puts in one character whole, or drops it whole when it does not fit.
    void insert(const char* bytes, int n, bool show) {
        if (pos_ + n > limit_) return;
        std::memcpy(buf_ + pos_, bytes, static_cast<size_t>(n));
        pos_ += n;
        lengths_.push_back(static_cast<char>(n));
        echo_reply_bytes(bytes, n, show);
    }

    // Takes out the last character. A mark drawn on the character before
    // it goes by taking that character off the screen and echoing it again.
    void erase_last(bool show) {
        int n = lengths_.back();
        lengths_.pop_back();
        pos_ -= n;
        if (char_columns(buf_ + pos_, n) > 0 || lengths_.empty()) {
            echo_erase_bytes(buf_ + pos_, n, show);
            return;
        }
        // The mark, and the marks and base before it back to the first
        // character that takes columns.
        echo_erase_bytes(buf_ + pos_, n, show);
        size_t base = lengths_.size();
        int at = pos_;
        do {
            --base;
            at -= lengths_[base];
        } while (base > 0 && char_columns(buf_ + at, lengths_[base]) == 0);
        for (size_t i = lengths_.size(), p = static_cast<size_t>(pos_); i > base; --i) {
            p -= static_cast<size_t>(lengths_[i - 1]);
            echo_erase_bytes(buf_ + p, lengths_[i - 1], show);
        }
        for (size_t i = base, p = static_cast<size_t>(at); i < lengths_.size(); ++i) {
            echo_reply_bytes(buf_ + p, lengths_[i], show);
            p += static_cast<size_t>(lengths_[i]);
        }
    }

private:
    char* buf_;
    int limit_;
    int pos_ = 0;
    std::string lengths_;  // the bytes of each character, in order
};

}  // namespace

int getstring(char* buf, int size, KeyCode terminator) {
    InputState& in = ed->input;
    ReplyChars reply(buf, size - 1);
    bool quoted = false;

    for (;;) {
        KeyCode key = read_key();
        bool show = in.disinp;
        if (!quoted) {
            if (key == terminator) {
                buf[reply.bytes()] = '\0';
                erase_message_line();
                return reply.bytes() != 0 ? TRUE : FALSE;
            }
            if (key == in.abort_key) {
                buf[reply.bytes()] = '\0';
                abort_command(false, 0);
                term().flush();
                return ABORT;
            }
            if (key & (Key::function | Key::mouse)) {
                term().flush();
                continue;
            }
            if (key == kBackspaceKey || key == kDeleteKey) {
                if (!reply.empty()) reply.erase_last(show);
                term().flush();
                continue;
            }
            if (key == kEraseReplyKey) {
                while (!reply.empty()) reply.erase_last(show);
                term().flush();
                continue;
            }
            if (key == kAcceptEmptyKey) {
                buf[0] = '\0';
                write_message("");
                term().flush();
                return TRUE;
            }
            if (key == in.quote_key) {
                quoted = true;
                term().flush();
                continue;
            }
        }
        quoted = false;
        if (key & (Key::function | Key::mouse)) {
            // A quoted function key or mouse event puts in its name.
            char name[16];
            key_name(key, name);
            for (const char* p = name; *p != '\0'; ++p) reply.insert(p, 1, show);
        } else {
            // The rest of a multi-byte character comes with its first byte;
            // bytes that turn out not to make one go in one by one, each
            // echoed in its visible form. A NUL would end the reply where
            // it stands: it is not taken.
            char bytes[4];
            int n = read_char_bytes(key, bytes);
            int32_t code = 0;
            if (n > 1 && utf8_decode(bytes, n, &code) == n)
                reply.insert(bytes, n, show);
            else
                for (int i = 0; i < n; ++i)
                    if (bytes[i] != '\0') reply.insert(bytes + i, 1, show);
        }
        term().flush();
    }
}
