/*
 * Runs the measurement program in-process against the simulated bench and gathers what it left:
 * exit status, virtual time, console text, report bytes and the messages the analyzer received.
 * Each test gets its own report folder under the system temp directory, emptied when made and
 * removed when done. runOnBench hands the bench this run's fresh clock before resetting it, so the
 * clock's reading afterwards is the run's whole duration.
 */
#include "tests/fault_matrix/fault_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/measurement_run.h"
#include "simulated_analyzer/simulated_bus.h"

namespace fs = std::filesystem;

namespace fault_matrix {

ReportFolder::ReportFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("tolvane-fault-matrix-") + test->test_suite_name() + "-" + test->name();
    for (char& c : name) {
        if (c == '/') {
            c = '-';  // parameterised test names hold slashes
        }
    }
    folder_ = (fs::temp_directory_path() / name).string();
    // Clears a folder left by an earlier run of the same test, so each run starts empty.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
}

ReportFolder::~ReportFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

FaultRun runOnBench(sim::BenchSetup setup, const std::string& typed,
                    const std::string& reportPath) {
    tolvane::VirtualClock clock;
    setup.clock = &clock;
    sim::resetBench(setup);
    std::istringstream in(typed);
    std::ostringstream out;
    RunEnvironment environment;
    environment.visa = sim::simulatedOperations();
    environment.clock = &clock;
    environment.in = &in;
    environment.out = &out;
    environment.reportPath = reportPath;

    FaultRun run;
    run.exitStatus = runMeasurement(environment);
    run.elapsed = clock.now();
    run.console = out.str();
    run.report = fileBytes(reportPath);
    run.sent = sim::receivedMessages();
    return run;
}

std::optional<std::string> fileBytes(const std::string& path) {
    // A folder or nothing at the path gives no value, so a missing report differs from an empty
    // one.
    if (!fs::is_regular_file(path)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

}  // namespace fault_matrix
