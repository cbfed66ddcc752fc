// Start-up: the editor's records, the command line, and the exit phase.
#pragma once
#include <cstdio>

// Runs the whole editor and returns the exit status.
// install_driver fills in the Terminal record; the terminal is then opened
// and closed again at the end.
int editor_main(int argc, char** argv, void (*install_driver)());
// --help and --version, which are answered before any terminal is opened:
// what they print goes to out, and the exit status is returned; -1 when
// neither was given and the editor is to run.
int answer_info_options(int argc, char** argv, FILE* out);
// Runs the startup file of that name (".vodixrc" when empty); TRUE when no
// such file is found. One the search finds through the current directory
// runs only when the user owns it and no one else may write to it;
// otherwise the message line says why it did not run, and FALSE.
int startup(const char* name);
int init_editor(const char* first_buffer_name);
void dcline(int argc, char** argv);
// The exit phase: $exithook, and back into the loop if it cleared the exit.
int exit_phase(int status);
// Frees every record the editor owns (buffers, screens, windows, kills).
void free_editor_records();
