/*
 * Prints the capture-time warning, then runs the analyzer steps in a fixed order: configure, clear
 * the operation events, trigger and wait, and request the burst rms. After each step a shared
 * check records any interrupt and stops the chain at the first failure or interrupt, so the step
 * returned is the last one tried.
 */
#include "app/measurement_steps.h"

#include <ostream>

#include "analyzer/analyzer_commands.h"
#include "app/capture_time.h"
#include "app/live_line.h"

namespace tolvane {

MeasurementSteps prepareMeasurementWatched(const InstrumentLink& link, const InputSetup& input,
                                           std::int32_t requestedBursts,
                                           const RunEnvironment& environment) {
    std::ostream& console = *environment.out;
    console << captureTimeWarning(requestedBursts, link.timeout);

    MeasurementSteps made;
    // Each step goes on only when the one before succeeded and no interrupt came meanwhile.
    const auto goOn = [&made, &environment] {
        made.interrupted = interrupted(environment.interruption);
        return !made.step.failed() && !made.interrupted;
    };
    made.step = configureAnalyzer(link, input, requestedBursts);
    if (goOn()) {
        made.step = clearOperationEvents(link);
    }
    if (goOn()) {
        // Scoped to this block, so the live line exists only while the capture is awaited.
        LiveLine waiting(console, environment.terminal);
        waiting.show(waitingText("capture", link.timeout));
        made.step = triggerAndWait(link);
    }
    if (goOn()) {
        made.step = requestBurstRms(link);
        // Called again only to record an interrupt that came during the rms request; no step
        // follows for it to skip.
        goOn();
    }
    return made;
}

}  // namespace tolvane
