// Start-up: the editor's records, the command line, and the exit phase.
#pragma once

// Runs the whole editor and returns the exit status.
// install_driver fills in the Terminal record; the terminal is then opened
// and closed again at the end.
int editor_main(int argc, char** argv, void (*install_driver)());
int init_editor(const char* first_buffer_name);
void dcline(int argc, char** argv);
// The exit phase: $exithook, and back into the loop if it cleared the exit.
int exit_phase(int status);
// Frees every record the editor owns (buffers, screens, windows, kills).
void free_editor_records();
