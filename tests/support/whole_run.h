// One whole measurement run in-process against the simulated analyzer, in virtual time: the
// simulated analyzer and the program share one virtual clock, the console is a pair of
// string streams and the report goes where the test says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/report_folder.h"

namespace whole_run {

struct RunOutcome {
    int exitStatus = 0;
    std::string console;
    std::optional<std::string> report;  // the report file's bytes, if it is a file
    tolvane::Microseconds elapsed{0};   // virtual time from start to exit
    std::vector<std::string> sent;      // every program message the analyzer received
};

// Puts a fresh simulated analyzer with `setup` in place and runs the program with `typed` as
// its input and its report at `reportPath`.
RunOutcome runWholeMeasurement(sim::SimulatedSetup setup, const std::string& typed,
                               const std::string& reportPath);

// Whole runs with the report in a fresh folder named after the running test.
class WholeRun {
  public:
    RunOutcome run(sim::SimulatedSetup setup, const std::string& typed) const;

    // A report left by an earlier run.
    void placeReport(const std::string& bytes) const;

    std::string reportPath() const { return folder_.reportPath(); }

  private:
    ReportFolder folder_;
};

}  // namespace whole_run
