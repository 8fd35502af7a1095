// The fault scenarios a user can name in TOLVANE_SIM_FAULTS, one table row per scenario:
// its name, the value it takes after a colon (if any) and the fault it sets on the simulated
// set-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "simulated_analyzer/simulated_setup.h"

namespace sim {

// Puts the comma-separated list of scenarios (each "name" or "name:value", blanks around
// them ignored) onto `setup`. Nothing when every one applies; otherwise one sentence naming
// the first that does not and why.
std::optional<std::string> applyFaultScenarios(std::string_view list, sim::SimulatedSetup& setup);

}  // namespace sim
