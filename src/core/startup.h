// Start-up: the editor's records, the command line, and the exit phase.
#pragma once

// Runs the whole editor and returns the exit status.
// open_terminal opens the terminal driver and fills in the Terminal record;
// false when the terminal cannot be used.
int editor_main(int argc, char** argv, bool (*open_terminal)());
int init_editor(const char* first_buffer_name);
void dcline(int argc, char** argv);
// The exit phase: $exithook, and back into the loop if it cleared the exit.
int exit_phase(int status);
