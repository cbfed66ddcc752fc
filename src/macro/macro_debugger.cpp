// The macro debugger: with $debug on, each line of a macro run stops here
// before it runs, and a key says what to do with it.
#include <string>

#include "core/bindings.h"
#include "core/editor.h"
#include "display/message_line.h"
#include "display/update.h"
#include "input/key_input.h"
#include "input/reply.h"
#include "macro/command_line.h"
#include "macro/macro_buffers.h"
#include "macro/variables.h"
#include "text/buffer.h"

namespace {

constexpr char kHelp[] = "(e)val exp, (c/x)ommand, (t)rack exp, (^G)abort, <SP>exec, <META> stop debug";
constexpr KeyCode kReturnKey = Key::control | 'M';

// A key read for the debugger: mouse events are not answers.
KeyCode debugger_key() {
    for (;;) {
        KeyCode c = read_key();
        if ((c & Key::mouse) == 0) return c;
    }
}

// The screen brought up to date, then the text on the message line, cut to
// one column short of the edge, so that a redraw does not clear it.
void show(std::string text) {
    int width = term().cols - 1;
    if (width >= 0 && static_cast<int>(text.size()) > width) text.resize(static_cast<size_t>(width));
    update(true);
    force_message(text.c_str());
}

// Runs a "set %track ..." line without disturbing $status.
void run_track_line(const std::string& line) {
    int status = ed->command_line.status;
    (void)docmd(line.c_str());
    ed->command_line.status = status;
}

// The line as the debugger shows it, with the tracked value first.
std::string stop_text(const Buffer* bp, const char* line) {
    std::string text = "<<<";
    const std::string& track = ed->macro_buffers.track;
    if (!track.empty()) {
        run_track_line(track);
        text += "[=";
        text += get_user_variable("track");
        text += "]";
    }
    text += bp->name;
    text += ":";
    text += line;
    text += ">>>";
    return text;
}

// An expression typed after the prompt, echoed; false when none was given.
bool read_expression(const char* prompt, char* expression, int size) {
    bool& disinp = ed->input.disinp;
    bool saved = disinp;
    disinp = true;
    force_message(prompt);
    int s = getstring(expression, size, kReturnKey);
    disinp = saved;
    return s == TRUE;
}

// Runs a command the user picks, echoing everything it asks.
void run_from_keyboard(CommandFn fn, bool keep_status) {
    bool& discmd = ed->display.discmd;
    bool& disinp = ed->input.disinp;
    bool saved_discmd = discmd;
    bool saved_disinp = disinp;
    int status = ed->command_line.status;
    discmd = true;
    disinp = true;
    (void)fn(false, 1);
    discmd = saved_discmd;
    disinp = saved_disinp;
    if (keep_status) ed->command_line.status = status;
}

bool is_meta_prefix(KeyCode c) {
    const KeyBinding* kb = find_binding(c);
    return kb != nullptr && kb->kind == BindKind::command && kb->command == meta_prefix;
}

}  // namespace

bool debug(Buffer* bp, const char* text, bool& step) {
    // The debugger's questions are the user's: not the next tokens of the
    // command line that started the run.
    InputState& in = ed->input;
    bool saved_from_command_line = in.from_command_line;
    in.from_command_line = false;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{in.from_command_line, saved_from_command_line};

    bool& debugging = ed->variables.debug;
    bool rebuild = true;
    for (;;) {
        if (rebuild) show(stop_text(bp, text));
        rebuild = true;
        KeyCode c = debugger_key();
        if (is_meta_prefix(c)) {
            debugging = false;
            return true;
        }
        if (c == in.abort_key) return false;
        switch (c) {
            case ' ': return true;
            case 's':
                step = true;
                debugging = false;
                return true;
            case '?':
                show(kHelp);
                rebuild = false;
                break;
            case 'c': run_from_keyboard(execute_command_line, false); break;
            case 'x': run_from_keyboard(execute_named_command, true); break;
            case 'e': {
                char expression[kValueSize];
                if (!read_expression("Exp:", expression, sizeof expression)) break;
                run_track_line(std::string("set %track ") + expression);
                show(std::string(" = [") + get_user_variable("track") + "]");
                (void)debugger_key();
                break;
            }
            case 't': {
                char expression[kValueSize];
                if (read_expression("Exp: ", expression, sizeof expression))
                    ed->macro_buffers.track = std::string("set %track ") + expression;
                break;
            }
            default: term().beep(); break;
        }
    }
}
