// The Editor: all mutable editor state, one struct per subsystem. The
// current editor is reached through `ed`; tests make a fresh one per case.
// Only the subsystems' state headers come in here, so that a module which
// needs the state does not see every other module's functions.
#pragma once

#include "core/core_state.h"
#include "display/display_state.h"
#include "edit/abbrev_state.h"
#include "edit/edit_state.h"
#include "file/file_state.h"
#include "input/input_state.h"
#include "macro/command_line_state.h"
#include "macro/macro_buffer_state.h"
#include "macro/variable_state.h"
#include "search/search_state.h"
#include "tags/tag_state.h"
#include "term/pool_state.h"
#include "term/terminal_state.h"
#include "text/text_state.h"
#include "window/mouse_state.h"
#include "window/window_state.h"

struct Editor {
    CoreState core;             // the command loop, prefixes, the keyboard macro
    BindingState bindings;      // key bindings and the hook records
    TextState text;             // the buffer list and the current buffer
    KillRingState kill;         // the 16 kill slots
    CaseTables cases;           // letter case
    DisplayState display;       // the screens, the message line, display settings
    TerminalState terminal;     // the Terminal record, the key queue, the driver's hooks
    SequenceMapState sequences; // terminal key sequences
    MemoryState memory;         // allocation fault injection, the reclaimer
    WindowState windows;        // the current window and the screen list
    MouseState mouse;           // the last press, the click count, the mouse screens' counter
    InputState input;           // pushed-back key, special keys, completion reply
    MotionState motion;         // goal column, paragraph settings
    EditState edit;             // tabs, fill column, colours, word characters
    UndoState undo;             // the undo switches
    SearchState search;         // the search pattern and terminators
    SupportState support;       // the support-file search
    FileState files;            // the file layer, the cipher
    BlockPool line_blocks;      // blocks that read lines are carved from
    DirectoryScan directory;    // the directory scan in progress
    VariableState variables;    // user variables and their frames
    CommandLineState command_line;  // the command line being executed
    MacroBufferState macro_buffers; // macro-buffer runs, stored procedures, the debugger
    AbbrevState abbrevs;        // abbreviations
    TagState tags;              // tag lookup
};

extern Editor* ed;

// Shortcuts for the state almost every command touches.
inline Buffer* curbp() { return ed->text.current_buffer; }
inline Window* curwp() { return ed->windows.current_window; }
inline Terminal& term() { return ed->terminal.term; }
