// Command lines: the token scanner, the execution of one line, and the
// commands that run a command by name or a typed command line. While a line
// is being executed, every prompt of the command it runs takes its answer
// from the line's next argument instead of the keyboard.
#pragma once

// Scans one token from src into dest (at most size - 1 characters and a
// NUL; the rest of a longer token is skipped): blanks before it are
// skipped, a blank or tab ends it outside quotes, a double quote starts
// quoting (and is kept) and the next one ends it (and is dropped), and a
// tilde escapes the character after it ("~n" and "~r" a carriage return,
// "~l" a line feed, "~t" a tab, "~b" a backspace, "~f" a form feed, "~e" an
// escape, anything else itself). The position after the character that
// ended the token.
const char* next_token(const char* src, char* dest, int size);

// Takes the next argument of the command line being executed, evaluates it
// and stores the value, cut to size - 1 characters, in buf. TRUE with the
// value (a missing argument is an empty one); FALSE, with buf empty, when
// the evaluation gives no value or no command line is being executed.
int next_command_line_argument(char* buf, int size);
// Whether the command line being executed has a token left before its end.
bool command_line_has_argument();
// Takes the next token of the command line being executed as it stands,
// without evaluating it (names that commands read literally). TRUE; FALSE
// with buf empty when no command line is being executed.
int next_command_line_token(char* buf, int size);

// Executes one command line: an optional count (any token that is not a
// plain word, evaluated), a command or stored-procedure name, and the
// answers to its questions. The command's status, also kept in $status;
// FALSE after "[No such function]" for an unknown name. Does nothing (TRUE)
// while a skipped block of a macro buffer is being passed over.
int docmd(const char* line);

// execute-named-command: runs one command by name with the same f and n.
int execute_named_command(bool f, int n);
// execute-command-line: reads a command line (": ") and executes it.
int execute_command_line(bool f, int n);
