// What the operator reads when a step of the measurement fails: the step, by what it was
// doing, and the library's status by name and number.
#pragma once

#include <string>

#include "analyzer/analyzer_step.h"

namespace tolvane {

// "Could not send the sweep time to the analyzer: VI_ERROR_TMO (0xBFFF0015).\n"
std::string stepFailureLine(const StepResult& result);

}  // namespace tolvane
