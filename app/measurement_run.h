// One measurement run, from opening the sessions on the analyzer to closing them: the prompt,
// the command sequence, the data block, the error queue and the report.
#pragma once

#include "app/run_environment.h"
#include "app/run_settings.h"

namespace tolvane {

// Runs the whole measurement once, as `settings` ask, and returns the process's exit status
// (app/exit_status.h).
int runMeasurement(const RunEnvironment& environment, const RunSettings& settings);

}  // namespace tolvane
