#include "tests/support/bench_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/measurement_run.h"
#include "clock/clock.h"
#include "simulated_analyzer/simulated_bus.h"

namespace fs = std::filesystem;

namespace whole_run {

BenchRun::BenchRun() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("tolvane-whole-run-") + test->test_suite_name() + "-" + test->name();
    for (char& c : name) {
        if (c == '/') {
            c = '-';  // parameterised test names hold slashes
        }
    }
    folder_ = (fs::temp_directory_path() / name).string();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    reportPath_ = (fs::path(folder_) / "tolvane.txt").string();
}

BenchRun::~BenchRun() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

RunOutcome BenchRun::run(sim::BenchSetup setup, const std::string& answer) {
    tolvane::VirtualClock clock;
    setup.clock = &clock;
    sim::resetBench(setup);
    std::istringstream in(answer);
    std::ostringstream out;
    RunEnvironment environment;
    environment.visa = sim::simulatedOperations();
    environment.clock = &clock;
    environment.in = &in;
    environment.out = &out;
    environment.reportPath = reportPath_;

    RunOutcome outcome;
    outcome.exitStatus = runMeasurement(environment);
    outcome.console = out.str();
    if (fs::exists(reportPath_)) {
        std::ifstream file(reportPath_, std::ios::binary);
        outcome.report =
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return outcome;
}

void BenchRun::placeReport(const std::string& bytes) const {
    std::ofstream file(reportPath_, std::ios::binary);
    file << bytes;
}

std::string expectedBurstLine(const sim::SignalSettings& signal, int index) {
    char power[64];
    std::snprintf(power, sizeof power, "%.2f", sim::burstPowerDbm(signal, index));
    return "\tPower of burst[" + std::to_string(index + 1) + "] = " + power + " dBm";
}

}  // namespace whole_run
