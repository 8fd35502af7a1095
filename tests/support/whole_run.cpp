#include "tests/support/whole_run.h"

#include <memory>
#include <sstream>
#include <utility>

#include "app/measurement_run.h"
#include "app/program_start.h"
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

const char* const SIMULATED_LIBRARY = "VISA library: simulated analyzer (in the test)";

RunOutcome runWholeProgram(sim::SimulatedSetup setup, const std::vector<std::string>& arguments,
                           const std::string& typed, const std::string& reportPath) {
    const auto clock = std::make_shared<tolvane::VirtualClock>();
    setup.clock = clock;
    sim::resetSimulatedBus(setup);
    std::istringstream in(typed);
    std::ostringstream out;
    std::ostringstream errors;
    tolvane::ProgramConsole console;
    console.in = &in;
    console.out = &out;
    console.err = &errors;
    console.clock = clock.get();
    std::vector<const char*> argv{"tolvane-sim"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }

    RunOutcome outcome;
    outcome.exitStatus = tolvane::startProgram(
        "tolvane-sim", static_cast<int>(argv.size()), argv.data(),
        [] {
            tolvane::ProgramBus bus;
            bus.visa = sim::simulatedOperations();
            bus.visaLibrary = SIMULATED_LIBRARY;
            return bus;
        },
        console);
    outcome.elapsed = clock->now();
    outcome.console = out.str();
    outcome.errors = errors.str();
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
