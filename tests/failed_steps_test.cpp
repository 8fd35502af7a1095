// Each step of the measurement failing in turn on the simulated analyzer: the operation
// that carries it returns an error status. The measurement stops at that step, the console
// names the step and the status, the display gets its one chance to come back on, both
// sessions are closed, the earlier report is left as it was and the run ends with its own
// status, within two session timeouts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/expected_output.h"
#include "tests/support/report_folder.h"
#include "tests/support/whole_run.h"

namespace {

using std::chrono::milliseconds;
using tolvane::Microseconds;
using whole_run::RunOutcome;
using whole_run::runWholeMeasurement;

constexpr Microseconds SESSION_TIMEOUT = milliseconds(10000);
// A healthy 3-burst run takes 74 ms of virtual time; the rest is the failed step's wait and
// the display's.
constexpr Microseconds TWO_TIMEOUTS = milliseconds(1000) + 2 * SESSION_TIMEOUT;
const std::string EARLIER_REPORT = "Tolvane.exe Output\r\n\r\nof an earlier run\r\n";
const std::string DISPLAY_ON = "DISP:ENAB 1\n";

struct FailedStep {
    const char* action;          // as the console names the step
    int operation;               // the failing operation, counted from viSetAttribute
    ViStatus status;             // what it returns
    const char* statusShown;     // the status by name and number
    std::size_t messagesBefore;  // program messages of a healthy run sent before the step
    bool prompted;               // the operator was asked before the step
};

const FailedStep FAILED_STEPS[] = {
    {"set the I/O timeout of the analyzer's session", 1, VI_ERROR_NSUP_ATTR,
     "VI_ERROR_NSUP_ATTR (0xBFFF001D)", 0, false},
    {"clear the analyzer (device clear)", 2, VI_ERROR_TMO, "VI_ERROR_TMO (0xBFFF0015)", 0, false},
    {"send the measurement setup to the analyzer", 3, VI_ERROR_IO, "VI_ERROR_IO (0xBFFF003E)", 0,
     true},
    {"send the sweep time to the analyzer", 4, VI_ERROR_TMO, "VI_ERROR_TMO (0xBFFF0015)", 1, true},
    {"read the analyzer's operation event register", 5, VI_ERROR_TMO, "VI_ERROR_TMO (0xBFFF0015)",
     2, true},
    {"start the capture", 6, VI_ERROR_TMO, "VI_ERROR_TMO (0xBFFF0015)", 3, true},
    {"wait for the end of the capture", 7, VI_ERROR_TMO, "VI_ERROR_TMO (0xBFFF0015)", 4, true},
    {"ask the analyzer for the burst rms values", 8, VI_ERROR_TMO, "VI_ERROR_TMO (0xBFFF0015)", 5,
     true},
};

class FailedStepTest : public ::testing::TestWithParam<FailedStep> {};

TEST_P(FailedStepTest, StopsThereNamesItTriesTheDisplayOnceAndKeepsTheEarlierReport) {
    const FailedStep& step = GetParam();
    const whole_run::ReportFolder folder;
    const sim::SimulatedSetup healthy;
    const std::vector<std::string> healthyMessages =
        runWholeMeasurement(healthy, "3\n", whole_run::reportAt(folder.reportPath())).sent;
    whole_run::writeFile(folder.reportPath(), EARLIER_REPORT);
    sim::SimulatedSetup setup;
    setup.bus.failingOperation = step.operation;
    setup.bus.failingStatus = step.status;

    const RunOutcome run =
        runWholeMeasurement(setup, "3\n", whole_run::reportAt(folder.reportPath()));

    EXPECT_EQ(run.exitStatus, tolvane::EXIT_ANALYZER_STEP_FAILED);
    const std::string expected =
        std::string(step.prompted ? whole_run::PROMPT : "") + "\nCould not " + step.action + ": " +
        step.statusShown +
        ".\nThe measurement stopped there, so no report was written: an earlier report at " +
        folder.reportPath() + " is left as it was.\n\n";
    EXPECT_EQ(run.console, expected);
    std::vector<std::string> sent(
        healthyMessages.begin(),
        healthyMessages.begin() + static_cast<std::ptrdiff_t>(step.messagesBefore));
    sent.push_back(DISPLAY_ON);
    EXPECT_EQ(run.sent, sent);
    EXPECT_EQ(run.report, EARLIER_REPORT);
    EXPECT_LE(run.elapsed, TWO_TIMEOUTS);
}

INSTANTIATE_TEST_SUITE_P(EachStep, FailedStepTest, ::testing::ValuesIn(FAILED_STEPS),
                         [](const ::testing::TestParamInfo<FailedStep>& step) {
                             return "Operation" + std::to_string(step.param.operation);
                         });

// The last operation of a healthy run is turning the display back on.
int displayOperation(const std::string& reportPath) {
    runWholeMeasurement(sim::SimulatedSetup{}, "3\n", whole_run::reportAt(reportPath));
    return sim::instrumentOperationCount();
}

TEST(FailedDisplay, IsNamedAndTheValuesAlreadyReadAreStillReported) {
    const whole_run::ReportFolder folder;
    sim::SimulatedSetup setup;
    setup.bus.failingOperation = displayOperation(folder.reportPath());
    whole_run::writeFile(folder.reportPath(), EARLIER_REPORT);

    const RunOutcome run =
        runWholeMeasurement(setup, "3\n", whole_run::reportAt(folder.reportPath()));

    EXPECT_EQ(run.exitStatus, tolvane::EXIT_ANALYZER_STEP_FAILED);
    EXPECT_NE(run.console.find("+0,\"No error\"\n\nCould not turn the analyzer's display back "
                               "on: VI_ERROR_TMO (0xBFFF0015).\n\nThe 3 burst powers were saved "
                               "to " +
                               folder.reportPath() + " file.\n"),
              std::string::npos)
        << run.console;
    EXPECT_EQ(run.report, whole_run::expectedReport(setup.signal, 3));
    EXPECT_LE(run.elapsed, TWO_TIMEOUTS);
}

TEST(WarningStatus, IsNoFailure) {
    const whole_run::ReportFolder folder;
    sim::SimulatedSetup setup;
    // The timeout is not set, with a warning that the value is not supported: the run goes
    // on with the library's own timeout.
    setup.bus.failingOperation = 1;
    setup.bus.failingStatus = VI_WARN_NSUP_ATTR_STATE;

    const RunOutcome run =
        runWholeMeasurement(setup, "3\n", whole_run::reportAt(folder.reportPath()));

    EXPECT_EQ(run.exitStatus, tolvane::EXIT_MEASURED);
    EXPECT_EQ(run.console.find("Could not"), std::string::npos) << run.console;
    EXPECT_EQ(run.report, whole_run::expectedReport(setup.signal, 3));
}

}  // namespace
