// The bench of the drop-in library, chosen at run time: the signal, the analyzer's
// processing time and the fault scenarios, read from environment variables once, when the
// first resource manager opens. One table row per variable.
#pragma once

#include <optional>
#include <string>

#include "simulated_analyzer/bench_setup.h"

namespace dropin {

struct EnvironmentBench {
    std::optional<sim::BenchSetup> setup;  // nothing when a variable is refused
    std::string problem;                   // then: one line naming the variable and why
};

// Reads the variables through `lookup` (std::getenv in the library); an unset or empty
// variable leaves its default.
EnvironmentBench benchFromEnvironment(const char* (*lookup)(const char* name));

}  // namespace dropin
