// The command line of a test, read as the program reads its own: the arguments after the
// program's name.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"

namespace tolvane::fixtures {

inline CommandLine read(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tolvane");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace tolvane::fixtures
