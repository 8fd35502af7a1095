// The simulated set-up of the drop-in library, chosen at run time: the signal, the analyzer's
// processing time and the fault scenarios, read from environment variables once, when the
// first resource manager opens. One table row per variable.
#pragma once

#include <optional>
#include <string>

#include "simulated_analyzer/simulated_setup.h"

namespace sim {

struct EnvironmentSetup {
    std::optional<sim::SimulatedSetup> setup;  // nothing when a variable is refused
    std::string problem;                       // then: one line naming the variable and why
};

// Reads the variables through `lookup` (std::getenv in the library); an unset or empty
// variable leaves its default.
EnvironmentSetup setupFromEnvironment(const char* (*lookup)(const char* name));

}  // namespace sim
