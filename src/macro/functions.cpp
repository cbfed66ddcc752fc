#include "macro/functions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/bindings.h"
#include "core/editor.h"
#include "core/keycode.h"
#include "core/support_files.h"
#include "display/message_line.h"
#include "edit/abbrev.h"
#include "file/file_layer.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "macro/command_line.h"
#include "macro/macro_buffers.h"
#include "macro/procedure.h"
#include "macro/values.h"
#include "macro/variables.h"
#include "search/pattern.h"
#include "text/buffer.h"
#include "text/case_table.h"
#include "text/columns.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr char kError[] = "ERROR";
constexpr KeyCode kReturnKey = Key::control | 'M';
constexpr char kListBufferName[] = "Function list";
// The most a result may hold: &group, &reverse, &find and &indirect give
// up to this many characters, everything else at most kValueSize - 1.
constexpr size_t kLongValueMax = kLongValueSize - 1;
constexpr size_t kValueMax = kValueSize - 1;
// A buffer line read with "#" gives at most this many characters.
constexpr int kBufferLineMax = 128;

// A function's arguments, each already evaluated, and the area its result
// may be built in (kLongValueSize bytes).
using FunctionFn = const char* (*)(const char* const* arg, char* out);

struct FunctionEntry {
    const char* name;
    int args;
    FunctionFn fn;
};

// All macro arithmetic is 32 bits and wraps.
int wrap(int64_t v) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int num(const char* text) { return text_to_number(text); }

const char* number(int64_t v, char* out) { return number_to_text(wrap(v), out); }

const char* truth(bool t) { return truth_to_text(t); }

// At most limit characters of text into out; text may be out itself.
const char* copy_out(const char* text, char* out, size_t limit) {
    size_t n = std::strlen(text);
    if (n > limit) n = limit;
    std::memmove(out, text, n);
    out[n] = '\0';
    return out;
}

const char* division_by_zero() {
    write_message("%%Division by Zero is illegal");
    return kError;
}

// Characters compare as a search does: exactly in EXACT mode, otherwise
// with lower-case letters taken as their upper-case partners.
bool same_char(int a, int b) {
    if (curbp()->modes & Mode::exact) return a == b;
    return to_upper(a) == to_upper(b);
}

// The mark of the current window that a names, or -1 (after the message)
// when there is no such mark or it is not set.
int window_mark(const char* a) {
    int n = num(a);
    if (n < 0 || n >= kMarkCount || curwp()->pos.mark_line[n] == nullptr) {
        write_message("No mark %d in this window", n);
        return -1;
    }
    return n;
}

// The text of a buffer from the point to the end of its line, and the point
// on to the next line; "<END>" at the end of the buffer. The current buffer
// reads at the current window's point. A buffer that another window shows
// reads at that window's point: the copy the buffer keeps is not kept up to
// date while it is shown.
const char* read_buffer_line(Buffer* bp, char* out) {
    Window* shown = nullptr;
    if (bp == curbp()) {
        shown = curwp();
    } else if (bp->window_count > 0) {
        for_each_window([&](Window* wp) {
            if (shown == nullptr && wp->buffer == bp) shown = wp;
        });
    }
    Positions& pos = shown != nullptr ? shown->pos : bp->pos;
    Line* lp = pos.dot_line;
    if (lp == nullptr || lp == bp->header_line) return "<END>";
    int offset = pos.dot_offset;
    if (offset < 0 || offset > lp->used) offset = lp->used;
    int n = lp->used - offset;
    if (n > kBufferLineMax) n = kBufferLineMax;
    std::memcpy(out, lp->text() + offset, static_cast<size_t>(n));
    out[n] = '\0';
    pos.dot_line = lp->next;
    pos.dot_offset = 0;
    if (shown != nullptr) shown->flags |= Hint::move;
    return out;
}

// The functions, a to c standing for the first to third argument.

// The text of the abbreviation named a, "" when there is none.
const char* f_abbrev(const char* const* arg, char* out) {
    const char* text = abbrev_lookup(arg[0]);
    return text != nullptr ? copy_out(text, out, kValueMax) : "";
}

const char* f_abs(const char* const* arg, char* out) {
    int64_t a = num(arg[0]);
    return number(a < 0 ? -a : a, out);
}

const char* f_add(const char* const* arg, char* out) { return number(int64_t{num(arg[0])} + num(arg[1]), out); }

const char* f_and(const char* const* arg, char*) { return truth(text_to_truth(arg[0]) && text_to_truth(arg[1])); }

const char* f_ascii(const char* const* arg, char* out) { return number(static_cast<signed char>(arg[0][0]), out); }

const char* f_band(const char* const* arg, char* out) { return number(num(arg[0]) & num(arg[1]), out); }

const char* f_bind(const char* const* arg, char* out) { return copy_out(bound_command_name(arg[0]), out, kValueMax); }

const char* f_bnot(const char* const* arg, char* out) { return number(~num(arg[0]), out); }

const char* f_bor(const char* const* arg, char* out) { return number(num(arg[0]) | num(arg[1]), out); }

const char* f_bxor(const char* const* arg, char* out) { return number(num(arg[0]) ^ num(arg[1]), out); }

// The procedure's own status is not looked at: its result is $rval.
const char* f_call(const char* const* arg, char* out) {
    Buffer* bp = find_procedure(arg[0]);
    if (bp == nullptr) return kError;
    (void)run_procedure(bp);
    return copy_out(get_environment_variable("rval"), out, kValueMax);
}

const char* f_cat(const char* const* arg, char* out) {
    std::snprintf(out, kValueSize, "%s%s", arg[0], arg[1]);
    return out;
}

const char* f_chr(const char* const* arg, char* out) {
    out[0] = static_cast<char>(num(arg[0]) & 0xFF);
    out[1] = '\0';
    return out;
}

const char* f_divide(const char* const* arg, char* out) {
    int64_t b = num(arg[1]);
    if (b == 0) return division_by_zero();
    return number(num(arg[0]) / b, out);
}

const char* f_env(const char* const* arg, char* out) {
    const char* value = std::getenv(arg[0]);
    return copy_out(value != nullptr ? value : "", out, kValueMax);
}

const char* f_equal(const char* const* arg, char*) { return truth(num(arg[0]) == num(arg[1])); }

// Opened without waiting, so that a FIFO or a device cannot hold the editor.
const char* f_exist(const char* const* arg, char*) {
    // Restricted, a macro may not probe the files any more than open them.
    if (ed->core.restricted) {
        (void)refuse_restricted();
        return kError;
    }
    return truth(file_exists(arg[0]));
}

const char* f_find(const char* const* arg, char* out) {
    if (ed->core.restricted) {
        (void)refuse_restricted();
        return kError;
    }
    const char* path = flook(arg[0], true);
    return copy_out(path != nullptr ? path : "", out, kLongValueMax);
}

const char* f_greater(const char* const* arg, char*) { return truth(num(arg[0]) > num(arg[1])); }

const char* f_group(const char* const* arg, char* out) {
    int n = num(arg[0]);
    if (n < 0 || n > kGroupMax) return kError;
    const MatchedText& m = group_text(n);
    size_t length = m.text != nullptr && m.length > 0 ? static_cast<size_t>(m.length) : 0;
    if (length > kLongValueMax) length = kLongValueMax;
    if (length > 0) std::memcpy(out, m.text, length);
    out[length] = '\0';
    return out;
}

const char* f_gtc(const char* const*, char* out) { return key_name(read_command_key(), out); }

const char* f_gtk(const char* const*, char* out) {
    out[0] = static_cast<char>(read_raw_key() & 0xFF);
    out[1] = '\0';
    return out;
}

const char* f_indirect(const char* const* arg, char* out) {
    char token[kValueSize];
    copy_out(arg[0], token, kValueMax);
    const char* value = evaluate_token(token);
    return value != nullptr ? copy_out(value, out, kLongValueMax) : kError;
}

// Blanks, an optional sign, digits with at most one ".", blanks.
const char* f_isnum(const char* const* arg, char*) {
    const char* p = arg[0];
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '-' || *p == '+') ++p;
    bool point = false;
    for (; (*p >= '0' && *p <= '9') || (*p == '.' && !point); ++p)
        if (*p == '.') point = true;
    while (*p == ' ' || *p == '\t') ++p;
    return truth(*p == '\0');
}

const char* f_left(const char* const* arg, char* out) {
    int n = num(arg[1]);
    return copy_out(arg[0], out, n > 0 ? static_cast<size_t>(n) : 0);
}

const char* f_length(const char* const* arg, char* out) {
    return number(static_cast<int64_t>(std::strlen(arg[0])), out);
}

const char* f_less(const char* const* arg, char*) { return truth(num(arg[0]) < num(arg[1])); }

// A value's letters in one case; in UTF-8 mode whole characters change,
// each keeping its length.
void case_value(char* out, bool upper) {
    int used = static_cast<int>(std::strlen(out));
    for (int i = 0; i < used;) i += case_char_in_place(out, used, i, upper);
}

const char* f_lower(const char* const* arg, char* out) {
    copy_out(arg[0], out, kValueMax);
    case_value(out, false);
    return out;
}

// Up to c characters from the 1-based position b. A position past the end,
// or below 1, is taken as the last character, and position 0 as the first.
const char* f_mid(const char* const* arg, char* out) {
    int64_t length = static_cast<int64_t>(std::strlen(arg[0]));
    int64_t start = num(arg[1]);
    int64_t count = num(arg[2]);
    if (length == 0 || count <= 0) return "";
    if (start > length || start < 0) start = length;
    if (start == 0) start = 1;
    int64_t left = length - start + 1;
    return copy_out(arg[0] + start - 1, out, static_cast<size_t>(count < left ? count : left));
}

const char* f_mkcol(const char* const* arg, char* out) {
    int n = window_mark(arg[0]);
    if (n < 0) return "-1";
    const Positions& pos = curwp()->pos;
    return number(offset_column(pos.mark_line[n], pos.mark_offset[n]), out);
}

const char* f_mkline(const char* const* arg, char* out) {
    int n = window_mark(arg[0]);
    if (n < 0) return "0";
    return number(line_number(curbp(), curwp()->pos.mark_line[n]), out);
}

const char* f_modulo(const char* const* arg, char* out) {
    int64_t b = num(arg[1]);
    if (b == 0) return division_by_zero();
    return number(num(arg[0]) % b, out);
}

const char* f_negate(const char* const* arg, char* out) { return number(-int64_t{num(arg[0])}, out); }

const char* f_not(const char* const* arg, char*) { return truth(!text_to_truth(arg[0])); }

const char* f_or(const char* const* arg, char*) { return truth(text_to_truth(arg[0]) || text_to_truth(arg[1])); }

const char* f_reverse(const char* const* arg, char* out) {
    copy_out(arg[0], out, kLongValueMax);
    reverse_string(out);
    return out;
}

const char* f_right(const char* const* arg, char* out) {
    int n = num(arg[1]);
    size_t length = std::strlen(arg[0]);
    if (n == 0) return "";
    if (n < 0 || static_cast<size_t>(n) >= length) return copy_out(arg[0], out, kValueMax);
    return copy_out(arg[0] + length - static_cast<size_t>(n), out, kValueMax);
}

// The Park-Miller minimal standard generator on $seed, in Schrage's form,
// which no 32-bit seed can overflow.
const char* f_rnd(const char* const* arg, char* out) {
    int64_t range = num(arg[0]);
    if (range < 0) range = -range;
    if (range == 0) return division_by_zero();
    int32_t& seed = ed->files.seed;
    int32_t hi = seed / 127773, lo = seed % 127773;
    int32_t t = 16807 * lo - 2836 * hi;
    seed = t > 0 ? t : t + 2147483647;
    return number(seed % range + 1, out);
}

const char* f_sequal(const char* const* arg, char*) { return truth(std::strcmp(arg[0], arg[1]) == 0); }

const char* f_sgreater(const char* const* arg, char*) { return truth(std::strcmp(arg[0], arg[1]) > 0); }

const char* f_sindex(const char* const* arg, char* out) {
    const char* a = arg[0];
    const char* b = arg[1];
    size_t la = std::strlen(a), lb = std::strlen(b);
    if (la == 0) return "0";
    for (size_t i = 0; i + lb <= la; ++i) {
        size_t j = 0;
        while (j < lb && same_char(static_cast<unsigned char>(a[i + j]), static_cast<unsigned char>(b[j]))) ++j;
        if (j == lb) return number(static_cast<int64_t>(i) + 1, out);
    }
    return "0";
}

const char* f_sless(const char* const* arg, char*) { return truth(std::strcmp(arg[0], arg[1]) < 0); }

// A text without a first character has no case to change.
const char* f_slower(const char* const* arg, char*) {
    if (arg[0][0] != '\0') set_upper_of(arg[0], arg[1]);
    return "";
}

const char* f_subtract(const char* const* arg, char* out) { return number(int64_t{num(arg[0])} - num(arg[1]), out); }

const char* f_supper(const char* const* arg, char*) {
    if (arg[0][0] != '\0') set_lower_of(arg[0], arg[1]);
    return "";
}

const char* f_times(const char* const* arg, char* out) { return number(int64_t{num(arg[0])} * num(arg[1]), out); }

const char* f_trim(const char* const* arg, char* out) {
    copy_out(arg[0], out, kValueMax);
    size_t n = std::strlen(out);
    while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '\t')) out[--n] = '\0';
    return out;
}

const char* f_true(const char* const* arg, char*) { return truth(num(arg[0]) == 42); }

const char* f_upper(const char* const* arg, char* out) {
    copy_out(arg[0], out, kValueMax);
    case_value(out, true);
    return out;
}

// Each character found in b becomes the one at the same place in c; one
// found in b beyond the end of c has no replacement and stays.
const char* f_xlate(const char* const* arg, char* out) {
    const char* from = arg[1];
    const char* to = arg[2];
    size_t to_length = std::strlen(to);
    copy_out(arg[0], out, kValueMax);
    for (char* p = out; *p != '\0'; ++p) {
        const char* at = std::strchr(from, *p);
        if (at == nullptr) continue;
        size_t i = static_cast<size_t>(at - from);
        if (i < to_length) *p = to[i];
    }
    return out;
}

// Sorted by name, and no two names alike in their first three characters,
// which are all that the lookup compares.
constexpr FunctionEntry kFunctions[] = {
    {"abbrev", 1, f_abbrev},     {"abs", 1, f_abs},         {"add", 2, f_add},         {"and", 2, f_and},
    {"ascii", 1, f_ascii},       {"band", 2, f_band},       {"bind", 1, f_bind},       {"bnot", 1, f_bnot},
    {"bor", 2, f_bor},           {"bxor", 2, f_bxor},       {"call", 1, f_call},       {"cat", 2, f_cat},
    {"chr", 1, f_chr},           {"divide", 2, f_divide},   {"env", 1, f_env},         {"equal", 2, f_equal},
    {"exist", 1, f_exist},       {"find", 1, f_find},       {"greater", 2, f_greater}, {"group", 1, f_group},
    {"gtc", 0, f_gtc},           {"gtk", 0, f_gtk},         {"indirect", 1, f_indirect}, {"isnum", 1, f_isnum},
    {"left", 2, f_left},         {"length", 1, f_length},   {"less", 2, f_less},       {"lower", 1, f_lower},
    {"mid", 3, f_mid},           {"mkcol", 1, f_mkcol},     {"mkline", 1, f_mkline},   {"modulo", 2, f_modulo},
    {"negate", 1, f_negate},     {"not", 1, f_not},         {"or", 2, f_or},           {"reverse", 1, f_reverse},
    {"right", 2, f_right},       {"rnd", 1, f_rnd},         {"sequal", 2, f_sequal},   {"sgreater", 2, f_sgreater},
    {"sindex", 2, f_sindex},     {"sless", 2, f_sless},     {"slower", 2, f_slower},   {"subtract", 2, f_subtract},
    {"supper", 2, f_supper},     {"times", 2, f_times},     {"trim", 1, f_trim},       {"true", 1, f_true},
    {"upper", 1, f_upper},       {"xlate", 3, f_xlate},
};
constexpr int kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];
static_assert(kFunctionCount == 50);

// Compares at most three characters, as the lookup does.
constexpr int compare3(const char* a, const char* b) {
    for (int i = 0; i < 3; ++i) {
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
        if (a[i] == '\0') return 0;
    }
    return 0;
}

constexpr bool strictly_ascending() {
    for (int i = 1; i < kFunctionCount; ++i)
        if (compare3(kFunctions[i - 1].name, kFunctions[i].name) >= 0) return false;
    return true;
}
static_assert(strictly_ascending(), "the function table must be sorted and unique in three characters");

const FunctionEntry* find_function(const char* name) {
    int lo = 0, hi = kFunctionCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = compare3(name, kFunctions[mid].name);
        if (c == 0) return &kFunctions[mid];
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// The rest of a token after its first character, as a token of its own in
// a buffer the evaluation may overwrite.
void rest_of(const char* token, char* rest) { copy_out(token + 1, rest, kValueMax); }

}  // namespace

const char* evaluate_token(char* token) {
    switch (token_kind(token)) {
        case TokenKind::empty:
        case TokenKind::number:
        case TokenKind::plain_word: return token;
        case TokenKind::string: return token + 1;
        case TokenKind::directive:
        case TokenKind::label: return nullptr;
        case TokenKind::user_variable: return get_user_variable(token + 1);
        case TokenKind::environment_variable: return get_environment_variable(token + 1);
        case TokenKind::function: return call_function(token + 1);
        case TokenKind::interactive: {
            // Read from the keyboard even while a command line runs.
            char rest[kValueSize];
            rest_of(token, rest);
            const char* prompt = evaluate_token(rest);
            if (prompt == nullptr) return nullptr;
            write_message("%s", prompt);
            if (getstring(token, kValueSize, kReturnKey) == ABORT) return nullptr;
            return token;
        }
        case TokenKind::buffer_line: {
            char rest[kValueSize];
            rest_of(token, rest);
            const char* name = evaluate_token(rest);
            if (name == nullptr) return nullptr;
            Buffer* bp = find_buffer(name, false, 0);
            if (bp == nullptr) return nullptr;
            return read_buffer_line(bp, ed->command_line.result);
        }
    }
    return nullptr;
}

const char* call_function(char* name) {
    for (char* p = name; *p != '\0'; ++p) lower_in_place(p);
    const FunctionEntry* fe = find_function(name);
    if (fe == nullptr) {
        write_message("%%No such function as '%s'", name);
        return kError;
    }
    char arg[3][kValueSize] = {};
    const char* const args[3] = {arg[0], arg[1], arg[2]};
    // An argument the line does not have is a failure, not an empty text.
    for (int i = 0; i < fe->args; ++i)
        if (!command_line_has_argument() || take_argument(arg[i]) != TRUE) return kError;
    return fe->fn(args, ed->command_line.result);
}

int describe_functions(bool, int) {
    Buffer* bp = find_buffer(kListBufferName, true, BufferFlag::invisible);
    // The list is the editor's own text: clearing it asks nothing.
    if (bp != nullptr) bp->flags &= static_cast<uint8_t>(~BufferFlag::changed);
    if (bp == nullptr || clear_buffer(bp) != TRUE) {
        write_message("Can not display function list");
        return FALSE;
    }
    write_message("[Building function list]");
    for (const FunctionEntry& fe : kFunctions) {
        char line[16];
        std::snprintf(line, sizeof line, "&%s", fe.name);
        if (line_append(bp, line) != TRUE) return FALSE;
    }
    if (line_append(bp, "") != TRUE) return FALSE;
    int s = show_list_buffer(bp);
    erase_message_line();
    return s;
}
