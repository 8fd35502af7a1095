// One whole measurement run in-process against the simulated analyzer, in virtual time: the
// simulated analyzer and the program share one virtual clock, the console is a pair of
// string streams, the report and any other output asked for go where the test says, and the
// measurement is always dated at one fixed moment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/run_settings.h"
#include "clock/clock.h"
#include "interruption/interrupt_flag.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/interrupting_operations.h"
#include "tests/support/report_folder.h"

namespace whole_run {

// The date and time of every whole run's measurement, as its plot shows it.
constexpr const char* MEASURED_AT = "2024-05-17 14:03:21";

struct RunOutcome {
    int exitStatus = 0;
    std::string console;
    std::optional<std::string> report;  // the report file's bytes, if it is a file
    tolvane::Microseconds elapsed{0};   // virtual time from start to exit
    std::vector<std::string> sent;      // every program message the analyzer received
    std::string errors;                 // standard error, for a whole program
    bool libraryBound = false;          // a whole program went as far as binding its library
    std::string trace;                  // the I/O trace, when the seams asked for it
};

// What an in-process run is handed besides the simulated analyzer: the operator's interrupt,
// a terminal for its console, its I/O trace kept.
struct RunSeams {
    // Raised during the call named, or by the prompt's read when `interruptAtPrompt`.
    std::optional<InterruptDuring> interruptDuring;
    bool interruptAtPrompt = false;
    bool terminal = false;  // the console stands for a terminal: the live lines are drawn
    bool trace = false;     // RunOutcome::trace holds the run's I/O trace
};

// Puts a fresh simulated analyzer with `setup` in place and runs the measurement with `typed`
// as its input and `settings` (the report at `settings.reportPath`).
RunOutcome runWholeMeasurement(sim::SimulatedSetup setup, const std::string& typed,
                               const tolvane::RunSettings& settings, const RunSeams& seams = {});

// The settings of a run given no option but its report at `reportPath`.
tolvane::RunSettings reportAt(const std::string& reportPath);

// What the simulated program says of its VISA library for --version.
extern const char* const SIMULATED_LIBRARY;

// Runs the whole program, as tolvane-sim, with `arguments` after its name, against a fresh
// simulated analyzer with `setup`, in virtual time, with `typed` as its input. The report is
// looked for at `reportPath`.
RunOutcome runWholeProgram(sim::SimulatedSetup setup, const std::vector<std::string>& arguments,
                           const std::string& typed, const std::string& reportPath);

// Whole runs with the report in a fresh folder named after the running test.
class WholeRun {
  public:
    // With `settings`, but the report always in the folder.
    RunOutcome run(sim::SimulatedSetup setup, const std::string& typed,
                   tolvane::RunSettings settings = {}, const RunSeams& seams = {}) const;

    // A report left by an earlier run.
    void placeReport(const std::string& bytes) const;

    std::string reportPath() const { return folder_.reportPath(); }
    // A file of that name in the report's folder.
    std::string pathInFolder(const std::string& name) const { return folder_.path() + "/" + name; }

  private:
    ReportFolder folder_;
};

}  // namespace whole_run
