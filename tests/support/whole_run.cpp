/*
 * Runs one measurement or one whole program in-process against a freshly reset simulated analyzer,
 * on virtual time. Each entry point first makes a new virtual clock and puts it in the setup
 * before resetting the simulated bus, so the analyzer and the program read the same clock. It then
 * wires string streams in as the console and runs. Afterwards it gathers the exit status, the
 * elapsed virtual time, the console text, the report file's bytes and the messages the analyzer
 * received into one RunOutcome. WholeRun::run is runWholeMeasurement with the report always in the
 * test's own folder.
 */
#include "tests/support/whole_run.h"

#include <ctime>
#include <memory>
#include <sstream>
#include <utility>

#include "app/measurement_run.h"
#include "app/run_program.h"
#include "instrument_io/visa_trace.h"
#include "simulated_analyzer/simulated_bus.h"

namespace whole_run {

namespace {

// The moment every whole run's measurement is dated at, the same one MEASURED_AT spells; std::tm
// counts years from 1900 and months from 0, hence the offsets.
std::optional<std::tm> measuredAt() {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 5 - 1;
    when.tm_mday = 17;
    when.tm_hour = 14;
    when.tm_min = 3;
    when.tm_sec = 21;
    return when;
}

}  // namespace

// Every other setting keeps its default.
tolvane::RunSettings reportAt(const std::string& reportPath) {
    tolvane::RunSettings settings;
    settings.reportPath = reportPath;
    return settings;
}

RunOutcome runWholeMeasurement(sim::SimulatedSetup setup, const std::string& typed,
                               const tolvane::RunSettings& settings, const RunSeams& seams) {
    // The clock goes into the setup before resetSimulatedBus, so the fresh analyzer's timing and
    // the program's waits advance one shared virtual time.
    const auto clock = std::make_shared<tolvane::VirtualClock>();
    setup.clock = clock;
    sim::resetSimulatedBus(setup);
    tolvane::InterruptFlag interruption;
    std::istringstream typedIn(typed);
    // A stream whose read raises `interruption`, standing for an operator interrupting at the
    // prompt.
    InterruptedInput interruptedRead(interruption);
    std::istream interruptedIn(&interruptedRead);
    std::ostringstream out;
    std::ostringstream trace;
    tolvane::RunEnvironment environment;
    environment.visa = sim::simulatedOperations();
    // The trace wraps last, so it is the outermost layer and records each call as the program
    // makes it, before the interrupting layer sees it.
    if (seams.interruptDuring) {
        environment.visa =
            interruptingOperations(environment.visa, interruption, *seams.interruptDuring);
    }
    if (seams.trace) {
        environment.visa = tolvane::traceVisaOperations(environment.visa, trace, *clock);
    }
    environment.clock = clock.get();
    // With interruptAtPrompt the typed text is never read.
    environment.in = seams.interruptAtPrompt ? &interruptedIn : &typedIn;
    environment.out = &out;
    environment.timeOfDay = measuredAt;
    environment.interruption = &interruption;
    environment.terminal = seams.terminal;

    RunOutcome outcome;
    outcome.exitStatus = tolvane::runMeasurement(environment, settings);
    // The clock was made at the start of this call, so its time since its epoch is the run's
    // virtual duration.
    outcome.elapsed = clock->now().time_since_epoch();
    outcome.console = out.str();
    outcome.report = fileBytes(settings.reportPath);
    outcome.sent = sim::receivedMessages();
    outcome.trace = trace.str();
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
    // The first argument is the program's name; the pointers point into `arguments`, which
    // outlives the runProgram call.
    std::vector<const char*> argv{"tolvane-sim"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }

    RunOutcome outcome;
    outcome.exitStatus = tolvane::runProgram(
        "tolvane-sim", static_cast<int>(argv.size()), argv.data(),
        [&outcome] {
            outcome.libraryBound = true;
            tolvane::BoundVisaLibrary library;
            library.visa = sim::simulatedOperations();
            library.visaLibrary = SIMULATED_LIBRARY;
            return library;
        },
        console);
    outcome.elapsed = clock->now().time_since_epoch();
    outcome.console = out.str();
    outcome.errors = errors.str();
    outcome.report = fileBytes(reportPath);
    outcome.sent = sim::receivedMessages();
    return outcome;
}

RunOutcome WholeRun::run(sim::SimulatedSetup setup, const std::string& typed,
                         tolvane::RunSettings settings, const RunSeams& seams) const {
    // Any reportPath in `settings` is replaced, so each run writes into the test's folder.
    settings.reportPath = reportPath();
    return runWholeMeasurement(std::move(setup), typed, settings, seams);
}

void WholeRun::placeReport(const std::string& bytes) const {
    // Lets a test leave a report in place before a run, to check how the run treats it.
    writeFile(reportPath(), bytes);
}

}  // namespace whole_run
