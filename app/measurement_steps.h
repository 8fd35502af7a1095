// The steps before the reply's wait as the run makes them: the warning of a capture that
// cannot fit in the timeout, the setup and sweep time, the clearing of the operation events,
// the capture (its live line shown on a terminal while *OPC? is awaited) and the rms request,
// up to the first step that fails or the first check that finds the run interrupted.
#pragma once

#include <cstdint>

#include "analyzer/analyzer_commands.h"
#include "analyzer/analyzer_step.h"
#include "analyzer/instrument_link.h"
#include "app/run_environment.h"

namespace tolvane {

struct MeasurementSteps {
    StepResult step;           // the last step made: the failed one, if any
    bool interrupted = false;  // a check after a step found the run interrupted
};

MeasurementSteps prepareMeasurementWatched(const InstrumentLink& link, const InputSetup& input,
                                           std::int32_t requestedBursts,
                                           const RunEnvironment& environment);

}  // namespace tolvane
