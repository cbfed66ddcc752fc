#include "input/completion.h"

#include <pwd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/command_table.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "term/directory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/utf8.h"
#include "window/window.h"

namespace {

constexpr KeyCode kReturnKey = Key::control | 'M';
constexpr KeyCode kLineFeedKey = Key::control | 'J';
constexpr KeyCode kTabKey = Key::control | 'I';
constexpr KeyCode kBackspaceKey = Key::control | 'H';
constexpr KeyCode kDeleteKey = Key::control | '?';
constexpr KeyCode kEraseReplyKey = Key::control | 'U';
constexpr char kListBufferName[] = "[Completion list]";

// Calls fn with each candidate name of the kind in candidate order, until
// fn returns false.
template <typename Fn>
void each_command(Fn fn) {
    for (int i = 0; i < kCommandCount; ++i)
        if (!fn(kCommandNames[i].name)) return;
}

template <typename Fn>
void each_buffer(Fn fn) {
    for (Buffer* bp = ed->text.buffer_list; bp != nullptr; bp = bp->next)
        if (!fn(static_cast<const char*>(bp->name))) return;
}

bool starts_with(const char* name, const char* reply, int length) {
    return std::strncmp(name, reply, static_cast<size_t>(length)) == 0;
}

void erase_typed(const char* reply, int& length) {
    if (!utf8_mode()) {
        --length;
        echo_erase(static_cast<unsigned char>(reply[length]), true);
        return;
    }
    int start = prev_char_offset(reply, length, length);
    echo_erase_bytes(reply + start, length - start, true);
    length = start;
}

// Echoes reply[from, to) as the characters it holds.
void echo_name_text(const char* reply, int from, int to) {
    for (int i = from; i < to;) {
        int n = next_char_offset(reply, to, i) - i;
        echo_char_bytes(reply + i, n);
        i += n;
    }
}

// Where a name extended up to length has to stop in UTF-8 mode so that it
// ends with a whole character: before a multi-byte character whose bytes
// are not all there yet (the candidates part inside it, or the room ran
// out). Bytes from before `from` stay as they are.
int whole_char_end(const char* reply, int from, int length) {
    if (!utf8_mode()) return length;
    int end = from;
    for (int i = from; i < length;) {
        TextChar ch = char_at(reply, length, i);
        int claimed = ch.stray ? utf8_lead_length(static_cast<unsigned char>(reply[i])) : 0;
        if (claimed > 0 && i + claimed > length) break;
        i += ch.length;
        end = i;
    }
    return end;
}

// In UTF-8 mode a byte typed alone is taken only when it stays a character
// of its own: one that would complete a sequence with the bytes before it
// would make the reply read otherwise than it was echoed.
bool stays_alone(const char* reply, int length, char byte) {
    if (!utf8_mode() || static_cast<unsigned char>(byte) < 0x80 || length == 0) return true;
    char tail[4];
    int keep = std::min(length, 3);
    std::memcpy(tail, reply + length - keep, static_cast<size_t>(keep));
    tail[keep] = byte;
    return prev_char_offset(tail, keep + 1, keep + 1) == keep;
}

// Extends a command or buffer name one common character at a time.
template <typename Each>
void extend_name(char* reply, int& length, Each each) {
    if (length == 0 || length > kCompletionMax) return;
    const bool utf8 = utf8_mode();
    const int start = length;
    bool added = false;
    for (;;) {
        bool matched = false;
        bool agree = true;
        char next = '\0';
        each([&](const char* name) {
            if (!starts_with(name, reply, length)) return true;
            char c = name[length];
            if (!matched) {
                matched = true;
                next = c;
                reply[length] = c;  // stored, not yet counted
                return true;
            }
            agree = c == next;
            return agree;
        });
        if (!matched) {
            if (!added) term().beep();
            break;
        }
        if (!agree) break;
        if (next == '\0') {
            ++length;  // the reply is a whole name that no longer one extends
            break;
        }
        ++length;
        if (!utf8) echochar(static_cast<unsigned char>(next));
        added = true;
        if (length > kCompletionMax) break;
    }
    if (!utf8) return;
    // UTF-8 mode: the characters added are echoed whole once they are all
    // there, and a character the names part inside is not added.
    bool whole = length > 0 && reply[length - 1] == '\0';
    int end = whole ? length - 1 : length;
    int kept = whole ? end : whole_char_end(reply, start, end);
    echo_name_text(reply, start, kept);
    if (kept < end) length = kept;
}

template <typename Each>
void fill_list(const char* reply, int length, Each each) {
    Buffer* bp = find_buffer(kListBufferName, true, BufferFlag::invisible);
    if (bp == nullptr || clear_buffer(bp) != TRUE) {
        abort_command(false, 0);
        term().flush();
        return;
    }
    bool appended = true;
    each([&](const char* name) {
        if (starts_with(name, reply, length)) appended = line_append(bp, name) == TRUE;
        return appended;
    });
    show_list_buffer(bp);
}

void show_prompt(const char* prompt, const char* default_name, NameKind kind, const char* typed) {
    if (!ed->display.discmd) {
        // Nothing is shown, but what is typed is echoed: on the message line.
        move_cursor(term().last_row, 0);
        return;
    }
    if (kind == NameKind::command)
        write_message("%s%s", prompt, typed);
    else if (default_name != nullptr)
        write_message("%s[%s]: %s", prompt, default_name, typed);
    else
        write_message("%s: %s", prompt, typed);
}

void extend(NameKind kind, char* reply, int& length) {
    switch (kind) {
        case NameKind::buffer: complete_buffer_name(reply, length); break;
        case NameKind::command: complete_command_name(reply, length); break;
        case NameKind::file: comp_file(reply, length); break;
    }
}

void list(NameKind kind, char* reply, int length) {
    switch (kind) {
        case NameKind::buffer: list_buffer_completions(reply, length); break;
        case NameKind::command: list_command_completions(reply, length); break;
        case NameKind::file: list_file_completions(reply, length); break;
    }
}

void copy_cut(char* dest, size_t size, const char* src) { std::snprintf(dest, size, "%s", src); }

// "~", "~user" or "$NAME" before a typed "/" becomes the directory it
// names, with a "/" after it.
void expand_file_reply(char* reply, int& length) {
    reply[length] = '\0';
    char value[kScanPathSize] = "";
    if (reply[0] == '~') {
        const char* home = std::getenv("HOME");
        const char* user = reply + 1;
        if (user[0] == '\0') {
            copy_cut(value, sizeof value, home);
        } else if (const passwd* pw = getpwnam(user)) {
            copy_cut(value, sizeof value, pw->pw_dir);
        } else {
            // An unknown user: a sibling of the home directory.
            const char* slash = std::strrchr(home, '/');
            int keep = slash != nullptr ? static_cast<int>(slash - home) + 1 : 0;
            std::snprintf(value, sizeof value, "%.*s%s", keep, home, user);
        }
    } else if (const char* v = std::getenv(reply + 1)) {
        copy_cut(value, sizeof value, v);
    }
    while (length > 0) erase_typed(reply, length);
    if (!utf8_mode()) {
        for (const char* p = value; *p != '\0' && length < kCompletionMax; ++p) {
            reply[length++] = *p;
            echochar(static_cast<unsigned char>(*p));
        }
    } else {
        int n = std::min(static_cast<int>(std::strlen(value)), kCompletionMax);
        std::memcpy(reply, value, static_cast<size_t>(n));
        length = whole_char_end(reply, 0, n);
        echo_name_text(reply, 0, length);
    }
    if ((length == 0 || reply[length - 1] != '/') && length < kCompletionMax) {
        reply[length++] = '/';
        echo_put('/');
    }
    reply[length] = '\0';
}

bool expands_on_slash(const char* reply, int length) {
    if (length >= 1 && reply[0] == '~') return std::getenv("HOME") != nullptr;
    return length >= 2 && reply[0] == '$';
}

}  // namespace

const char* complete(const char* prompt, const char* default_name, NameKind kind, int limit) {
    InputState& in = ed->input;
    char* reply = in.completion_reply;
    const int most = std::min(limit, kCompletionMax + 1) - 1;
    // A file name that fills the reply may have lost characters that did
    // not fit (typed, completed or expanded), and would then name some
    // other file: it is refused rather than given.
    auto refused = [&] {
        if (kind != NameKind::file || static_cast<int>(std::strlen(reply)) < most) return false;
        write_message("%%File name too long");
        return true;
    };
    if (in.from_command_line) return take_argument(reply) == TRUE && !refused() ? reply : nullptr;

    if (default_name != nullptr && default_name[0] == '\0') default_name = nullptr;
    int length = 0;
    show_prompt(prompt, default_name, kind, "");

    auto show_candidates = [&] {
        reply[length] = '\0';
        list(kind, reply, length);
        update(true);
        show_prompt(prompt, default_name, kind, reply);
    };

    for (;;) {
        KeyCode key = read_key();
        if (key & (Key::function | Key::mouse)) continue;
        if (key == kReturnKey || key == kLineFeedKey) {
            if (default_name != nullptr && length == 0) {
                copy_cut(reply, sizeof in.completion_reply, default_name);
                return reply;
            }
            reply[length] = '\0';
            return refused() ? nullptr : reply;
        }
        if (key == in.abort_key) {
            abort_command(false, 0);
            term().flush();
            return nullptr;
        }
        if (key == kBackspaceKey || key == kDeleteKey) {
            if (length > 0) erase_typed(reply, length);
        } else if (key == kEraseReplyKey) {
            while (length > 0) erase_typed(reply, length);
        } else if (key == ' ' || key == kTabKey || key == ed->search.sterm) {
            extend(kind, reply, length);
            if (length > 0 && reply[length - 1] == '\0') return reply;
            show_candidates();
        } else if (key == '?') {
            show_candidates();
        } else if (kind == NameKind::file && key == '/' && expands_on_slash(reply, length)) {
            expand_file_reply(reply, length);
        } else if (key > ' ' && key <= 0xFF) {
            // Control characters and spaces never become part of a name.
            // A multi-byte character is read whole, and dropped whole when
            // it does not fit.
            char bytes[4];
            int n = read_char_bytes(key, bytes);
            int32_t code = 0;
            if (n > 1 && utf8_decode(bytes, n, &code) == n) {
                if (length + n <= most) {
                    std::memcpy(reply + length, bytes, static_cast<size_t>(n));
                    echo_char_bytes(reply + length, n);
                    length += n;
                }
            } else {
                for (int i = 0; i < n; ++i) {
                    if (length >= most || !stays_alone(reply, length, bytes[i])) continue;
                    reply[length++] = bytes[i];
                    echochar(static_cast<unsigned char>(bytes[i]));
                }
            }
        }
        term().flush();
    }
}

void complete_command_name(char* reply, int& length) {
    extend_name(reply, length, [](auto fn) { each_command(fn); });
}

void complete_buffer_name(char* reply, int& length) {
    extend_name(reply, length, [](auto fn) { each_buffer(fn); });
}

void comp_file(char* reply, int& length) {
    if (length == 0) return;
    reply[length] = '\0';
    char common[kScanPathSize];
    int matches = 0;
    for (const char* entry = first_file(reply); entry != nullptr; entry = next_file()) {
        if (!starts_with(entry, reply, length)) continue;
        if (matches++ == 0) {
            copy_cut(common, sizeof common, entry);
            continue;
        }
        // Two entries that part right after the reply: nothing to add.
        if (common[length] != entry[length]) return;
        int i = length;
        while (common[i] != '\0' && common[i] == entry[i]) ++i;
        common[i] = '\0';
    }
    if (matches == 0) {
        term().beep();
        return;
    }
    int i = length;
    if (!utf8_mode()) {
        while (common[i] != '\0' && length < kCompletionMax) {
            reply[length++] = common[i];
            echochar(static_cast<unsigned char>(common[i++]));
        }
    } else {
        // Whole characters only: not one the entries part inside, nor one
        // the room would cut.
        int from = length;
        while (common[i] != '\0' && length < kCompletionMax) reply[length++] = common[i++];
        int kept = whole_char_end(reply, from, length);
        i -= length - kept;
        length = kept;
        echo_name_text(reply, from, length);
    }
    reply[length] = '\0';
    term().flush();
    // A single file is the answer; a single directory leaves the prompt open
    // for the rest of the path. A name cut at the reply's limit is not the
    // file's name, so it is not given as the answer either.
    if (matches == 1 && reply[length - 1] != '/' && common[i] == '\0') ++length;
}

void list_command_completions(char* reply, int length) {
    fill_list(reply, length, [](auto fn) { each_command(fn); });
}

void list_buffer_completions(char* reply, int length) {
    fill_list(reply, length, [](auto fn) { each_buffer(fn); });
}

void list_file_completions(char* reply, int length) {
    reply[length] = '\0';
    fill_list(reply, length, [reply](auto fn) {
        for (const char* entry = first_file(reply); entry != nullptr; entry = next_file())
            if (!fn(entry)) return;
    });
}

CommandFn prompt_command_name(const char* prompt) {
    const char* name = complete(prompt, nullptr, NameKind::command, 128);
    return name != nullptr ? find_command(name) : nullptr;
}

Buffer* prompt_buffer(const char* prompt, const char* default_name, bool create) {
    const char* name = complete(prompt, default_name, NameKind::buffer, 128);
    // An empty name is no answer: no buffer could be asked for by it again.
    if (name == nullptr || name[0] == '\0') return nullptr;
    return find_buffer(name, create, 0);
}

const char* prompt_file_name(const char* prompt) {
    const char* current = curbp()->file_name;
    return complete(prompt, current[0] != '\0' ? current : nullptr, NameKind::file, 256);
}
