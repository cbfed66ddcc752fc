#include "macro/macro_buffers.h"

#include <cstdio>
#include <cstring>

#include "core/editor.h"
#include "display/message_line.h"
#include "input/reply.h"
#include "macro/command_line.h"
#include "macro/values.h"
#include "macro/variables.h"
#include "term/lost.h"
#include "term/memory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

namespace {

constexpr char kMacroFailed[] = "%Macro Failed";
constexpr char kMacroAborted[] = "[Macro aborted]";

enum class Directive { none, if_, else_, endif, goto_, return_, endm, while_, endwhile, break_, force };

struct DirectiveName {
    const char* name;
    size_t compared;  // how many leading characters must match
    Directive directive;
};

// Searched in this order; the first that matches counts.
constexpr DirectiveName kDirectives[] = {
    {"if", 2, Directive::if_},         {"else", 4, Directive::else_},     {"endif", 5, Directive::endif},
    {"goto", 4, Directive::goto_},     {"return", 6, Directive::return_}, {"endm", 4, Directive::endm},
    {"while", 5, Directive::while_},   {"endwhile", 7, Directive::endwhile}, {"break", 5, Directive::break_},
    {"force", 5, Directive::force},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

const char* skip_blanks(const char* p) {
    while (is_blank(*p)) ++p;
    return p;
}

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The directive whose name the text after the "!" begins with.
Directive find_directive(const char* word) {
    for (const DirectiveName& d : kDirectives)
        if (std::strncmp(word, d.name, d.compared) == 0) return d.directive;
    return Directive::none;
}

// A run's own copy of the buffer's lines, taken when the run starts, so
// that a macro which edits or clears its own buffer (a procedure that
// redefines itself) cannot take a line from under the run. Lines are
// addressed by their index from 0.
class MacroText {
public:
    MacroText() = default;
    ~MacroText() {
        release(text_);
        release(offsets_);
        release(partners_);
    }
    MacroText(const MacroText&) = delete;
    MacroText& operator=(const MacroText&) = delete;

    // Copies the lines; false when there is no memory for them.
    bool copy(const Buffer* bp) {
        size_t bytes = 0;
        const Line* header = bp->header_line;
        for (const Line* lp = header->next; lp != header; lp = lp->next) {
            bytes += static_cast<size_t>(lp->used) + 1;
            ++count_;
        }
        text_ = static_cast<char*>(allocate(bytes + 1));
        offsets_ = static_cast<size_t*>(allocate(sizeof(size_t) * static_cast<size_t>(count_ + 1)));
        if (text_ == nullptr || offsets_ == nullptr) return false;
        size_t at = 0;
        int i = 0;
        for (const Line* lp = header->next; lp != header; lp = lp->next) {
            offsets_[i++] = at;
            std::memcpy(text_ + at, lp->text(), static_cast<size_t>(lp->used));
            at += static_cast<size_t>(lp->used);
            text_[at++] = '\0';
        }
        return true;
    }
    // Room for the loop partners and the pre-scan's open records.
    bool make_partners() {
        partners_ = static_cast<int*>(allocate(sizeof(int) * 2 * static_cast<size_t>(count_ + 1)));
        if (partners_ == nullptr) return false;
        for (int i = 0; i < count_; ++i) partners_[i] = -1;
        return true;
    }

    int count() const { return count_; }
    const char* line(int i) const { return text_ + offsets_[i]; }
    // For a !while or !break line, its !endwhile; for an !endwhile, its
    // !while; -1 when the pre-scan recorded none.
    int& partner(int i) { return partners_[i]; }
    int* open_records() { return partners_ + count_; }

private:
    int count_ = 0;
    char* text_ = nullptr;
    size_t* offsets_ = nullptr;
    int* partners_ = nullptr;
};

// The pre-scan: pairs every !while and !break with its !endwhile and
// counts the locals. On failure, the message and the 0-based line it
// concerns.
struct ScanResult {
    const char* error = nullptr;
    int line = 0;
    int locals = 0;
};

ScanResult prescan(MacroText& text) {
    ScanResult r;
    int* open = text.open_records();
    int top = 0;
    bool in_body = false;
    for (int i = 0; i < text.count(); ++i) {
        const char* t = skip_blanks(text.line(i));
        if (*t == '\0') continue;
        if (in_body) {
            if (starts_with(t, "!endm")) in_body = false;
            continue;
        }
        if (starts_with(t, "store-procedure")) {
            in_body = true;
        } else if (starts_with(t, "local")) {
            ++r.locals;
        } else if (t[0] == '!' && t[1] == 'w' && t[2] == 'h') {
            open[top++] = i;
        } else if (t[0] == '!' && t[1] == 'b' && t[2] == 'r') {
            if (top == 0) return ScanResult{"%!BREAK outside of any !WHILE loop", i, 0};
            open[top++] = i;
        } else if (starts_with(t, "!endw")) {
            if (top == 0) return ScanResult{"%!ENDWHILE with no preceding !WHILE", i, 0};
            // Down to and including the innermost !while: the !breaks
            // above it leave the same loop.
            while (top > 0) {
                int j = open[--top];
                text.partner(j) = i;
                if (skip_blanks(text.line(j))[1] == 'w') {
                    text.partner(i) = j;
                    break;
                }
            }
        }
    }
    if (top > 0) return ScanResult{"%!WHILE with no matching !ENDWHILE", text.count(), 0};
    return r;
}

// The buffer's line at that index as it stands now; the end of the buffer
// when the run's own text has grown past it.
Line* nth_line(Buffer* bp, int index) {
    Line* lp = bp->header_line->next;
    for (int i = 0; i < index && lp != bp->header_line; ++i) lp = lp->next;
    return lp;
}

// Everything one run takes, given back however the run ends: the run
// count, the nesting depth, the skip level, the local frame, the command
// line the run was started from, and a storing that this run began.
class RunScope {
public:
    explicit RunScope(Buffer* bp) : bp_(bp), cursor_(ed->command_line.cursor) {
        ed->command_line.skip_level = 0;
        ++bp_->exec_count;
        ++ed->macro_buffers.depth;
    }
    ~RunScope() {
        MacroBufferState& ms = ed->macro_buffers;
        ed->command_line.skip_level = 0;
        --bp_->exec_count;
        if (frame_ != nullptr && ed->variables.current_frame == frame_) pop_variable_frame();
        // A store-procedure without its !endm stores to the end of the run
        // that met it, and no further: the procedure buffer could be gone
        // before the next run.
        if (ms.storing_procedure && ms.storing_depth == ms.depth) {
            ms.storing_procedure = false;
            ms.procedure_being_stored = nullptr;
        }
        if (--ms.depth == 0) ms.nesting_reported = false;
        ed->command_line.cursor = cursor_;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    void set_frame(VariableFrame* fp) { frame_ = fp; }
    // The parameters took their tokens from the calling line: the caller
    // goes on after them.
    void parameters_taken() { cursor_ = ed->command_line.cursor; }

private:
    Buffer* bp_;
    const char* cursor_;
    VariableFrame* frame_ = nullptr;
};

// Binds the procedure's parameters to locals from the calling line's next
// tokens (or, run from a key, from replies typed at "Argument: ").
int bind_parameters(const Buffer* bp) {
    for (const ParamName* p = bp->param_names; p != nullptr; p = p->next) {
        char value[kValueSize];
        int s = reply("Argument: ", value, sizeof value);
        if (s != TRUE) return s;
        VariableRef ref = find_variable(p->name, VariableScope::local);
        if (ref.kind != VariableKind::none) (void)set_variable(ref, value);
    }
    return TRUE;
}

// A failed command line: the buffer's windows on this screen and its own
// saved point go to the start of the line, so that it can be seen.
void show_failed_line(Buffer* bp, int index) {
    Line* lp = nth_line(bp, index);
    for (Window* wp = first_window(); wp != nullptr; wp = wp->next) {
        if (wp->buffer != bp) continue;
        wp->pos.dot_line = lp;
        wp->pos.dot_offset = 0;
        wp->flags |= Hint::hard;
    }
    bp->pos.dot_line = lp;
    bp->pos.dot_offset = 0;
}

void set_rval(const char* value) {
    char* rval = ed->variables.rval;
    std::snprintf(rval, kVariableValueSize, "%s", value);
}

}  // namespace

void errormesg(const char* message, const Buffer* bp, int line_number) {
    char text[kBufferNameMax + 160];
    std::snprintf(text, sizeof text, "\n%s in < %s> at line %d", message, bp->name, line_number);
    force_message(text);
    ed->core.pause_pending = true;
}

int dobuf(Buffer* bp) {
    MacroBufferState& ms = ed->macro_buffers;
    CommandLineState& cl = ed->command_line;
    // Also keeps the buffer's run count, a small integer, from wrapping.
    if (ms.depth >= kMaxRunDepth) {
        if (!ms.nesting_reported) errormesg(kNestedTooDeeply, bp, 1);
        ms.nesting_reported = true;
        return FALSE;
    }
    RunScope run(bp);

    MacroText text;
    if (!text.copy(bp)) {
        errormesg("%Out of Memory during macro execution", bp, 1);
        return FALSE;
    }
    if (!text.make_partners()) {
        errormesg("%Out of memory during while scan", bp, 1);
        return FALSE;
    }
    ScanResult scan = prescan(text);
    if (scan.error != nullptr) {
        errormesg(scan.error, bp, scan.line + 1);
        return FALSE;
    }

    // The macro's commands continue the command sequence of its caller.
    ed->core.this_command_flags = ed->core.last_command_flags;

    if (bp->param_count < 0) bp->param_count = 0;
    VariableFrame* frame = push_variable_frame(scan.locals + bp->param_count, bp);
    if (frame == nullptr) {
        errormesg("%Out of memory allocating locals", bp, 1);
        return FALSE;
    }
    run.set_frame(frame);
    int s = bind_parameters(bp);
    if (s != TRUE) return s;
    run.parameters_taken();

    bool step = false;
    int i = 0;
    while (i < text.count() && !ed->core.exit_requested) {
        if (terminal_gone()) return ABORT;
        const char* t = skip_blanks(text.line(i));
        if (*t == '\0' || *t == ';') {
            ++i;
            continue;
        }
        if (ed->variables.debug && !ms.storing_procedure && cl.skip_level == 0 && !debug(bp, t, step)) {
            errormesg(kMacroAborted, bp, i + 1);
            return FALSE;
        }

        Directive d = Directive::none;
        if (*t == '!') {
            d = find_directive(t + 1);
            if (d == Directive::none) {
                errormesg("%Unknown Directive", bp, i + 1);
                return FALSE;
            }
            if (d == Directive::endm) {
                ms.storing_procedure = false;
                ms.procedure_being_stored = nullptr;
                ++i;
                continue;
            }
        }
        if (ms.storing_procedure) {
            if (line_append(ms.procedure_being_stored, t) != TRUE) {
                errormesg("Out of memory while storing macro", bp, i + 1);
                return FALSE;
            }
            ++i;
            continue;
        }
        if (*t == '*') {
            ++i;
            continue;
        }

        int next = i + 1;
        bool forced = false;
        if (d == Directive::none) {
            s = docmd(t);
        } else {
            s = TRUE;
            const char* after = t + 1;
            while (*after != '\0' && !is_blank(*after)) ++after;
            cl.cursor = after;
            char value[kValueSize];
            bool skipping = cl.skip_level != 0;
            switch (d) {
                case Directive::if_:
                    if (skipping) {
                        ++cl.skip_level;
                    } else {
                        if (take_argument(value) != TRUE) return TRUE;
                        if (!text_to_truth(value)) cl.skip_level = 1;
                    }
                    break;
                case Directive::else_:
                    if (cl.skip_level <= 1) cl.skip_level = 1 - cl.skip_level;
                    break;
                case Directive::endif:
                    if (skipping) --cl.skip_level;
                    break;
                case Directive::goto_: {
                    if (skipping) break;
                    char label[kValueSize];
                    next_command_line_token(label, sizeof label);
                    size_t length = std::strlen(label);
                    int target = -1;
                    for (int j = 0; j < text.count() && target < 0; ++j) {
                        const char* l = text.line(j);
                        if (l[0] == '*' && std::strncmp(l + 1, label, length) == 0) target = j;
                    }
                    if (target < 0) {
                        errormesg("%No such label", bp, i + 1);
                        return FALSE;
                    }
                    next = target + 1;
                    break;
                }
                case Directive::return_:
                    if (skipping) break;
                    if (take_argument(value) == TRUE) set_rval(value);
                    return TRUE;
                case Directive::while_:
                case Directive::break_:
                    if (d == Directive::break_ && skipping) break;
                    if (text.partner(i) < 0) {
                        errormesg("%Internal While loop error", bp, i + 1);
                        return FALSE;
                    }
                    if (d == Directive::while_ && !skipping) {
                        if (take_argument(value) != TRUE) return TRUE;
                        if (text_to_truth(value)) break;
                    }
                    next = text.partner(i) + 1;
                    break;
                case Directive::endwhile:
                    if (skipping) {
                        --cl.skip_level;
                        break;
                    }
                    if (text.partner(i) < 0) {
                        errormesg("%Internal While loop error", bp, i + 1);
                        return FALSE;
                    }
                    next = text.partner(i);
                    break;
                case Directive::force:
                    (void)docmd(after);
                    forced = true;
                    break;
                default: break;
            }
        }

        if (s != TRUE && !forced) {
            show_failed_line(bp, i);
            if (!ms.nesting_reported) errormesg(kMacroFailed, bp, i + 1);
            return s;
        }
        if (step) {
            ed->variables.debug = true;
            step = false;
        }
        i = next;
    }
    return TRUE;
}
