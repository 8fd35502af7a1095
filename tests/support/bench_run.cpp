/*
 * Runs the measurement program in-process against the simulated bus. ReportFolder gives each test
 * a fresh temporary folder. runOnBench puts a virtual clock, string streams and the simulated
 * operations into a RunEnvironment, then calls runMeasurement. It gathers the exit status, the
 * virtual time, the console text, the report bytes and the messages the bus received. BenchRun
 * pairs one folder with the report path that both run and placeReport use.
 */
#include "tests/support/bench_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/measurement_run.h"
#include "simulated_analyzer/simulated_bus.h"

namespace fs = std::filesystem;

namespace whole_run {

// Named "<prefix>-<suite>-<test>", and a running test is needed for the name. These filesystem
// calls throw filesystem_error when they fail.
ReportFolder::ReportFolder(const std::string& prefix) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "-" + test->test_suite_name() + "-" + test->name();
    for (char& c : name) {
        if (c == '/') {
            c = '-';  // parameterised test names hold slashes
        }
    }
    folder_ = (fs::temp_directory_path() / name).string();
    // Removing the folder first keeps files in an existing folder of that name out of the test.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
}

// The error_code overload keeps the destructor from throwing.
ReportFolder::~ReportFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

RunOutcome runOnBench(sim::SimulatedSetup setup, const std::string& typed,
                      const std::string& reportPath) {
    // The setup holds the shared clock, and the environment gets a raw pointer to it. The local
    // shared_ptr keeps the clock alive until the outcome is read.
    const auto clock = std::make_shared<tolvane::VirtualClock>();
    setup.clock = clock;
    // Resets the simulated bus with this setup before the program runs.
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
    // Read after runMeasurement returns, so this is the virtual time on the clock at the program's
    // exit.
    outcome.elapsed = clock->now();
    outcome.console = out.str();
    // Read after the run: nullopt when no regular file is at the path.
    outcome.report = fileBytes(reportPath);
    outcome.sent = sim::receivedMessages();
    return outcome;
}

// folder_ is declared before reportPath_, so it is built first and reportPath_ can take its path.
BenchRun::BenchRun() : folder_("tolvane-whole-run"), reportPath_(folder_.reportPath()) {}

void BenchRun::placeReport(const std::string& bytes) const {
    writeFile(reportPath_, bytes);
}

// is_regular_file is false both for a missing path and for a folder.
std::optional<std::string> fileBytes(const std::string& path) {
    if (!fs::is_regular_file(path)) {
        return std::nullopt;
    }
    // Binary mode keeps the CR LF line ends unchanged.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// index counts from zero, and the line shows it as burst[index + 1].
std::string expectedBurstLine(const sim::SignalSettings& signal, int index) {
    char power[64];
    std::snprintf(power, sizeof power, "%.2f", sim::nominalBurstPowerDbm(signal, index));
    return "\tPower of burst[" + std::to_string(index + 1) + "] = " + power + " dBm";
}

}  // namespace whole_run
