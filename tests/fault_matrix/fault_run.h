// One whole measurement run in-process against the simulated analyzer, on a virtual clock
// whose reading afterwards is how long the run took, with the report in a private folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "simulated_analyzer/bench_setup.h"

namespace fault_matrix {

struct FaultRun {
    int exitStatus = 0;
    std::string console;
    std::optional<std::string> report;  // the report file's bytes, if it is a file
    tolvane::Microseconds elapsed = 0;  // virtual time from start to exit
    std::vector<std::string> sent;      // every program message the analyzer received
};

// A fresh folder for the report, named after the running test and removed afterwards.
class ReportFolder {
  public:
    ReportFolder();
    ~ReportFolder();
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    const std::string& path() const { return folder_; }
    std::string reportPath() const { return folder_ + "/tolvane.txt"; }

  private:
    std::string folder_;
};

// Puts a fresh bench with `setup` in place and runs the program with `typed` as its input.
FaultRun runOnBench(sim::BenchSetup setup, const std::string& typed, const std::string& reportPath);

// The bytes of a regular file, or nothing when there is none at the path.
std::optional<std::string> fileBytes(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace fault_matrix
