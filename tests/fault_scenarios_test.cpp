// Whole runs against a simulated analyzer or bus with one fault each: what the operator is
// told, the exit status, and whether the report was written, kept as it was, or never made.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "simulated_analyzer/simulated_bus.h"
#include "tests/support/bench_run.h"

namespace {

using whole_run::BenchRun;
using whole_run::expectedBurstLine;
using whole_run::RunOutcome;

// What the test checks of the report file after the run. Written checks the burst count, the first
// burst line and the number of the last burst. Kept compares the file byte for byte with
// EARLIER_REPORT. Absent requires that no file exists at the path.
enum class ReportState {
    Written,  // the report of this run replaced the earlier one
    Kept,     // the earlier report is untouched
    Absent,   // there is no report at the path
};

// This text is placed at the report path before every run except the missing-folder one, so a Kept
// row passes only if the run left these exact bytes.
const std::string EARLIER_REPORT = "Tolvane.exe Output\r\n\r\n\r\nan earlier run's report\r\n";
// It is matched as a substring of the console, so the sentence's ending and line feeds are left
// out on purpose.
const std::string NO_REPORT = "No burst values were received, so no report was written";

// One row of the table. Each console line is searched for anywhere in the console, in no
// particular order. burstsInReport is read only for Written rows, and its default of 3 matches the
// "3\n" typed in every run.
struct Scenario {
    const char* name;
    // This changes a default-built setup before the run. The empty lambda in the missing-folder
    // row leaves the analyzer and bus healthy.
    std::function<void(sim::SimulatedSetup&)> fault;
    int exitStatus;
    std::vector<std::string> consoleLines;
    ReportState report;
    int burstsInReport = 3;
    bool reportFolderMissing = false;
};

// The table is built once, on the first call, and GoogleTest takes its rows through ValuesIn.
const std::vector<Scenario>& scenarios() {
    // The expected texts imply 8 bytes per value: 24 data bytes for 3 bursts. So extraBlockBytes =
    // 4000 adds 500 values, 503 in all; the 500 that fit are kept and 3 are dropped.
    static const std::vector<Scenario> all = {
        {"no device at the address",
         [](sim::SimulatedSetup& s) { s.bus.noDeviceAtAddress = true; },
         tolvane::EXIT_NO_INSTRUMENT_SESSION,
         {"Could not open a session to GPIB device at address 18!\n"},
         ReportState::Kept},
        {"open warns that no listener answered",
         [](sim::SimulatedSetup& s) { s.bus.openWarnsNoListener = true; },
         tolvane::EXIT_NO_INSTRUMENT_SESSION,
         {"Could not open a session to GPIB device at address 18!\n"},
         ReportState::Kept},
        {"message available never set",
         [](sim::SimulatedSetup& s) { s.device.mavNeverSet = true; },
         tolvane::EXIT_NO_REPLY_READY,
         {"The analyzer has no reply ready: the Message Available status bit was not set after "
          "500 serial polls in 10000 ms.\n",
          NO_REPORT},
         ReportState::Kept},
        {"capture never ends",
         [](sim::SimulatedSetup& s) { s.device.captureNeverEnds = true; },
         tolvane::EXIT_NO_REPLY_READY,
         {"The analyzer has no reply ready", NO_REPORT},
         ReportState::Kept},
        {"every serial poll fails",
         [](sim::SimulatedSetup& s) { s.bus.serialPollFails = true; },
         tolvane::EXIT_NO_REPLY_READY,
         {"The analyzer has no reply ready", NO_REPORT},
         ReportState::Kept},
        {"analyzer stops answering after the rms request",
         [](sim::SimulatedSetup& s) { s.bus.stopsAnsweringAfterMessages = 6; },
         tolvane::EXIT_NO_REPLY_READY,
         {"The analyzer has no reply ready",
          "No reply to SYST:ERR? before the timeout: the error queue may hold entries that "
          "were not shown.\n\n",
          NO_REPORT},
         ReportState::Kept},
        {"indefinite-length block",
         [](sim::SimulatedSetup& s) { s.device.blockDigitCountOverride = '0'; },
         tolvane::EXIT_BLOCK_REFUSED,
         {"The reply is not a definite-length block (it begins \"#0\"): no burst values were "
          "read; ",
          NO_REPORT},
         ReportState::Kept},
        {"a stale reply ahead of the block",
         [](sim::SimulatedSetup& s) { s.device.staleBytesBeforeBlock = "+0,\"No error\"\n"; },
         tolvane::EXIT_BLOCK_REFUSED,
         {"The reply is not a definite-length block (it begins \"+0\")", NO_REPORT},
         ReportState::Kept},
        {"block cut off after its header",
         [](sim::SimulatedSetup& s) { s.device.blockCutAfterHeader = true; },
         tolvane::EXIT_BLOCK_SHORT,
         {"The block announced 24 data bytes but only 0 arrived: 0 whole burst values were "
          "kept.\n",
          NO_REPORT},
         ReportState::Kept},
        {"block cut off inside its third value",
         [](sim::SimulatedSetup& s) {
             // The header announces 24 data bytes, but only 20 are sent. 20 / 8 gives 2 whole
             // values, and the 4 bytes of the third are discarded, so this row expects a report of
             // 2 bursts.
             s.device.blockCutAfterHeader = true;
             s.device.blockCutAfterDataBytes = 20;
         },
         tolvane::EXIT_BLOCK_SHORT,
         {"The block announced 24 data bytes but only 20 arrived: 2 whole burst values were "
          "kept.\n",
          "The 2 burst powers were saved to "},
         ReportState::Written,
         2},
        {"block longer than the store",
         [](sim::SimulatedSetup& s) { s.device.extraBlockBytes = 4000; },
         tolvane::EXIT_VALUES_DROPPED,
         {"The block held 503 values, more than the 500 that fit: the first 500 were kept and 3 "
          "were dropped.\n",
          "The 500 burst powers were saved to "},
         ReportState::Written,
         500},
        {"error queue never empties",
         [](sim::SimulatedSetup& s) { s.device.errorQueueNeverEmpty = true; },
         tolvane::EXIT_ERROR_QUEUE_UNREAD,
         {"The error queue did not come to its end after 100 replies: the drain stopped "
          "there.\n",
          "The 3 burst powers were saved to "},
         ReportState::Written},
        {"error queue never answers",
         [](sim::SimulatedSetup& s) { s.device.errorQueueNeverAnswers = true; },
         tolvane::EXIT_ERROR_QUEUE_UNREAD,
         {"No reply to SYST:ERR? before the timeout", "The 3 burst powers were saved to "},
         ReportState::Written},
        {"closing the resource manager fails",
         [](sim::SimulatedSetup& s) { s.bus.closeFails = true; },
         tolvane::EXIT_CLOSE_FAILED,
         {"The 3 burst powers were saved to "},
         ReportState::Written},
        {"the report's folder does not exist",
         [](sim::SimulatedSetup&) {},
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         {"The report could not be written to ",
          "No report was written; an earlier report there is left as it was. The burst powers "
          "follow.\n\nPower of 3 GSM/EDGE bursts:\n\n\tPower of burst[1] = "},
         ReportState::Absent,
         3,
         true},
    };
    return all;
}

class FaultScenarioTest : public ::testing::TestWithParam<Scenario> {};

// Each row prepares the report path, applies its fault, runs once with "3" typed, then checks the
// exit status, the console, the report and the absence of a leftover temporary file.
TEST_P(FaultScenarioTest, ConsoleExitStatusAndReport) {
    const Scenario& scenario = GetParam();
    BenchRun bench;
    // The subfolder is never created, so writing the report must fail. No earlier report is placed
    // here, which is why the row expects Absent rather than Kept.
    if (scenario.reportFolderMissing) {
        bench.setReportPath(bench.folder() + "/missing-folder/tolvane.txt");
    } else {
        bench.placeReport(EARLIER_REPORT);
    }
    sim::SimulatedSetup setup;
    // The fault must be applied before run(), which takes the setup as it stands at that moment.
    scenario.fault(setup);

    // "3\n" answers the burst-count prompt, so a healthy run reads 3 values.
    const RunOutcome outcome = bench.run(setup, "3\n");

    EXPECT_EQ(outcome.exitStatus, scenario.exitStatus);
    // A failure prints the missing line and then the whole console, so one failing row shows
    // everything at once.
    for (const std::string& line : scenario.consoleLines) {
        EXPECT_NE(outcome.console.find(line), std::string::npos)
            << "missing: " << line << "\nconsole:\n"
            << outcome.console;
    }
    switch (scenario.report) {
        case ReportState::Written: {
            // ASSERT ends the test here when there is no report, so the dereference below never
            // reads an empty optional.
            ASSERT_TRUE(outcome.report.has_value());
            const std::string& report = *outcome.report;
            // Report lines end in CR LF. Bursts are numbered from 1, so a report of 2 values must
            // hold "burst[2]".
            EXPECT_NE(report.find("Power of " + std::to_string(scenario.burstsInReport) +
                                  " GSM/EDGE bursts:\r\n\r\n"),
                      std::string::npos);
            EXPECT_NE(report.find(expectedBurstLine(setup.signal, 0) + "\r\n"), std::string::npos);
            EXPECT_NE(
                report.find("\tPower of burst[" + std::to_string(scenario.burstsInReport) + "] = "),
                std::string::npos);
            break;
        }
        case ReportState::Kept:
            // Comparing the optional with a string holds only if a report exists and its bytes
            // equal EARLIER_REPORT.
            EXPECT_EQ(outcome.report, EARLIER_REPORT);
            break;
        case ReportState::Absent:
            EXPECT_FALSE(outcome.report.has_value());
            break;
    }
    // No temporary file is ever left beside the report.
    EXPECT_FALSE(std::filesystem::exists(bench.reportPath() + ".partial"));
}

// Turns a row's name into a test name. Spaces, apostrophes and hyphens are dropped, and each one
// capitalises the next character, so "the report's folder does not exist" becomes
// "TheReportSFolderDoesNotExist". Names may hold only letters, digits and these three separators,
// because GoogleTest accepts only alphanumeric names.
std::string scenarioName(const ::testing::TestParamInfo<Scenario>& info) {
    std::string name;
    bool upper = true;
    for (const char c : std::string(info.param.name)) {
        if (c == ' ' || c == '\'' || c == '-') {
            upper = true;
            continue;
        }
        // The cast to unsigned char keeps toupper defined for bytes above 127.
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

// Each row becomes its own test, named by scenarioName.
INSTANTIATE_TEST_SUITE_P(FaultScenarios, FaultScenarioTest, ::testing::ValuesIn(scenarios()),
                         scenarioName);

}  // namespace
