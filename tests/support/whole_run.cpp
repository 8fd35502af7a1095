#include "tests/support/whole_run.h"

#include <memory>
#include <sstream>
#include <utility>

#include "app/measurement_run.h"
#include "simulated_analyzer/simulated_bus.h"

namespace whole_run {

RunOutcome runWholeMeasurement(sim::SimulatedSetup setup, const std::string& typed,
                               const std::string& reportPath) {
    const auto clock = std::make_shared<tolvane::VirtualClock>();
    setup.clock = clock;
    sim::resetSimulatedBus(setup);
    std::istringstream in(typed);
    std::ostringstream out;
    tolvane::RunEnvironment environment;
    environment.visa = sim::simulatedOperations();
    environment.clock = clock.get();
    environment.in = &in;
    environment.out = &out;
    environment.reportPath = reportPath;

    RunOutcome outcome;
    outcome.exitStatus = tolvane::runMeasurement(environment);
    outcome.elapsed = clock->now();
    outcome.console = out.str();
    outcome.report = fileBytes(reportPath);
    outcome.sent = sim::receivedMessages();
    return outcome;
}

RunOutcome WholeRun::run(sim::SimulatedSetup setup, const std::string& typed) const {
    return runWholeMeasurement(std::move(setup), typed, reportPath());
}

void WholeRun::placeReport(const std::string& bytes) const {
    writeFile(reportPath(), bytes);
}

}  // namespace whole_run
