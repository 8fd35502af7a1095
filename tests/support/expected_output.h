// What a whole run shows the operator and writes to the report, as the tests expect it.
#pragma once

#include <string>

#include "simulated_analyzer/simulated_setup.h"

namespace whole_run {

inline const std::string PROMPT =
    "Enter number of bursts (0 to 450) to calculate mean power for:  ";

// The report's line for a burst whose power the simulated signal gives.
std::string expectedBurstLine(const sim::SignalSettings& signal, int index);

// The whole report of a run that saved `bursts` powers of the simulated signal.
std::string expectedReport(const sim::SignalSettings& signal, int bursts);

}  // namespace whole_run
