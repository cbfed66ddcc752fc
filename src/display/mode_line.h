// The mode line under each window's text rows.
#pragma once

struct Window;

constexpr const char* kProgramName = "Pondwright";
constexpr const char* kVersion = "4.00";

void modeline(Window* wp);
