/*
 * Copies a run's parsed options into the environment the run is handed, turning the millisecond
 * timeout into a duration and grouping the summary, CSV and plot outputs.
 */
#include "app/run_environment.h"

#include "app/command_line.h"

namespace tolvane {

void takeRunOptions(const RunOptions& options, RunEnvironment& environment) {
    environment.resource = options.resource;
    environment.bursts = options.bursts;
    environment.reportPath = options.reportPath;
    environment.timeout = std::chrono::milliseconds(options.timeoutMs);
    environment.resultOutputs = {options.summary, options.csvPath, options.plotPath};
}

}  // namespace tolvane
