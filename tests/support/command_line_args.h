// Runs dcline on a command line made up in a test, as main hands one over.
#pragma once
#include <string>
#include <vector>

#include "core/startup.h"

// Runs dcline on the arguments, after a program name. Gives back argv as
// dcline left it (it rubs out a key given with -k), from the program name
// on, each entry read as the C string it now is ("" for a null pointer).
inline std::vector<std::string> run_dcline(std::vector<std::string> args) {
    args.insert(args.begin(), "pondwright");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    dcline(static_cast<int>(args.size()), argv.data());
    std::vector<std::string> after;
    for (size_t i = 0; i < args.size(); ++i) after.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return after;
}
