// The help command, and the lists of commands and procedures with the keys
// bound to them (describe-bindings, apropos).
#pragma once

// help: shows the help file "vodix.hlp" in a window of its own, in VIEW mode.
int help(bool f, int n);
// describe-bindings: every command and stored procedure with its keys.
int describe_bindings(bool f, int n);
// apropos: the same for the names that contain a text asked for.
int apro(bool f, int n);

// Fills "Binding list" with the commands (all of them, or those whose name
// contains text) and the keys bound to each, then the stored procedures the
// same way, and shows it.
int buildlist(bool all, const char* text);
// Whether text occurs anywhere in name; an empty text occurs in every
// non-empty name.
bool contains_text(const char* name, const char* text);
