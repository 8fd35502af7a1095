// One whole measurement run in-process against the simulated analyzer, in virtual time: the
// bench and the program share one virtual clock, the console is a pair of string streams and
// the report goes to a private temporary folder.
#pragma once

#include <optional>
#include <string>

#include "simulated_analyzer/bench_setup.h"

namespace whole_run {

struct RunOutcome {
    int exitStatus = 0;
    std::string console;
    std::optional<std::string> report;  // the report file's bytes, if it exists
};

class BenchRun {
  public:
    // A fresh folder named after the running test.
    BenchRun();
    ~BenchRun();
    BenchRun(const BenchRun&) = delete;
    BenchRun& operator=(const BenchRun&) = delete;

    // Puts a fresh bench with `setup` in place and runs the program with `answer` typed.
    RunOutcome run(sim::BenchSetup setup, const std::string& answer);

    // A report left by an earlier run.
    void placeReport(const std::string& bytes) const;

    const std::string& reportPath() const { return reportPath_; }
    void setReportPath(std::string path) { reportPath_ = std::move(path); }
    std::string folder() const { return folder_; }

  private:
    std::string folder_;
    std::string reportPath_;
};

// The report's line for a burst whose power the simulated signal gives.
std::string expectedBurstLine(const sim::SignalSettings& signal, int index);

}  // namespace whole_run
