// The state of the macro language's variables: the user-variable frames,
// the result area environment variables are read into, and the settings
// whose own subsystems keep no field for them.
#pragma once

struct Buffer;

constexpr int kUserNameMax = 16;       // significant characters after the sigil
constexpr int kGlobalVariables = 512;  // entries of the global frame
constexpr int kVariableValueSize = 128;  // an ordinary value with its NUL
// A value read from a setting, with its NUL: a file name or the last
// message may be longer than an ordinary value.
constexpr int kEnvironmentValueSize = 257;
constexpr int kPaletteSize = 49;  // $palette: at most 48 characters

// One user variable. Entries are filled from the front and never removed.
struct UserVariable {
    char name[kUserNameMax + 1] = {};  // without the "%"; empty: a free entry
    char* value = nullptr;             // from allocate; nullptr: no value
};

// The variables of one procedure run, or the global ones.
struct VariableFrame {
    VariableFrame* next = nullptr;  // the next outer frame; nullptr for the global one
    int capacity = 0;
    Buffer* owner = nullptr;        // the procedure buffer whose run made it
    UserVariable* entries = nullptr;  // capacity entries, from allocate
};

struct VariableState {
    VariableState();
    ~VariableState();
    VariableState(const VariableState&) = delete;
    VariableState& operator=(const VariableState&) = delete;

    VariableFrame global;                           // lives as long as the editor
    UserVariable global_entries[kGlobalVariables];  // the global frame's entries
    VariableFrame* current_frame = &global;         // the innermost frame
    char result[kEnvironmentValueSize] = {};        // where a setting is read into
    int target_flags = 0;  // the command flags seen when $target was last read

    // Read by the macro buffers and their debugger.
    bool debug = false;                   // $debug: macro lines are traced
    char rval[kVariableValueSize] = "0";  // $rval: the result of a procedure
    // Read by the abbreviations.
    bool abbell = false;   // $abbell: ring the bell on an expansion
    bool abcap = false;    // $abcap
    bool abquick = false;  // $abquick
    // Read by the mouse commands and the mouse reporting.
    bool diagflag = false;  // $diagflag
    bool msflag = true;     // $msflag: the terminal reports the mouse
    // Kept for macros that set them; nothing else reads them.
    bool flicker = true;   // $flicker
    bool hscrlbar = true;  // $hscrlbar
    bool vscrlbar = true;  // $vscrlbar
    int mmove = 1;         // $mmove: 0..2
    // Passed to the terminal's palette operation; kept for reading back.
    char palette[kPaletteSize] = {};  // $palette
    char sres[kVariableValueSize] = {};  // $sres: the last resolution the terminal took
};
