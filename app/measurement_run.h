// One measurement run, from opening the sessions on the analyzer to closing them: the prompt,
// the command sequence, the data block, the error queue and the report.
#pragma once

#include "app/run_environment.h"

namespace tolvane {

// GPIB interface board 0, primary address 18.
constexpr const char* INSTRUMENT_RESOURCE = "GPIB0::18";

// Runs the whole measurement once and returns the process's exit status (app/exit_status.h).
int runMeasurement(const RunEnvironment& environment);

}  // namespace tolvane
