// One whole measurement run in-process against the simulated analyzer, in virtual time: the
// bench and the program share one virtual clock, the console is a pair of string streams and
// the report goes to a private temporary folder.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clock/clock.h"
#include "simulated_analyzer/simulated_setup.h"

namespace whole_run {

struct RunOutcome {
    int exitStatus = 0;
    std::string console;
    std::optional<std::string> report;  // the report file's bytes, if it is a file
    tolvane::Microseconds elapsed{0};   // virtual time from start to exit
    std::vector<std::string> sent;      // every program message the analyzer received
};

// A fresh folder for the report, named after the running test and removed afterwards.
class ReportFolder {
  public:
    explicit ReportFolder(const std::string& prefix);
    ~ReportFolder();
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    const std::string& path() const { return folder_; }
    std::string reportPath() const { return folder_ + "/tolvane.txt"; }

  private:
    std::string folder_;
};

// Puts a fresh bench with `setup` in place and runs the program with `typed` as its input
// and its report at `reportPath`.
RunOutcome runOnBench(sim::SimulatedSetup setup, const std::string& typed,
                      const std::string& reportPath);

class BenchRun {
  public:
    // A fresh folder named after the running test.
    BenchRun();
    BenchRun(const BenchRun&) = delete;
    BenchRun& operator=(const BenchRun&) = delete;

    // Puts a fresh bench with `setup` in place and runs the program with `answer` typed.
    RunOutcome run(sim::SimulatedSetup setup, const std::string& answer) const {
        return runOnBench(std::move(setup), answer, reportPath_);
    }

    // A report left by an earlier run.
    void placeReport(const std::string& bytes) const;

    const std::string& reportPath() const { return reportPath_; }
    void setReportPath(std::string path) { reportPath_ = std::move(path); }
    std::string folder() const { return folder_.path(); }

  private:
    ReportFolder folder_;
    std::string reportPath_;
};

// The bytes of a regular file, or nothing when there is none at the path.
std::optional<std::string> fileBytes(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The report's line for a burst whose power the simulated signal gives.
std::string expectedBurstLine(const sim::SignalSettings& signal, int index);

}  // namespace whole_run
