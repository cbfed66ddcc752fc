// Questions asked on the message line.
#pragma once

int mlyesno(const char* prompt);
