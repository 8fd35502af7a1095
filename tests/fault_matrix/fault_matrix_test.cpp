// The whole-run fault matrix: one measurement run per fault, against the simulated analyzer in
// virtual time. Each row states the console lines, the exit status and the report state
// expected, and how long the run may take on the bench's clock: one session timeout for each
// transfer the fault leaves waiting, on top of a healthy run. The faults of the analyzer and
// the bus whose console and report are checked by fault_scenarios_test are bounded in time
// here; the rows below are the ones that table does not hold.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/bench_run.h"

namespace {

namespace fs = std::filesystem;
using FaultRun = whole_run::RunOutcome;
using whole_run::runOnBench;

// The report's folder of one row of the matrix.
class ReportFolder : public whole_run::ReportFolder {
  public:
    ReportFolder() : whole_run::ReportFolder("tolvane-fault-matrix") {}
};
using tolvane::Microseconds;

using std::chrono::milliseconds;
constexpr Microseconds SESSION_TIMEOUT = milliseconds(10000);
// A healthy 3-burst run takes 74 ms of bench time (capture, processing, polls); this leaves
// room for any run that waits on nothing.
constexpr Microseconds HEALTHY_RUN = milliseconds(1000);

// A run that waits out `timeouts` session timeouts and takes `extra` besides.
constexpr Microseconds boundOf(int timeouts, Microseconds extra = Microseconds::zero()) {
    return HEALTHY_RUN + timeouts * SESSION_TIMEOUT + extra;
}

const std::string PROMPT = "Enter number of bursts (0 to 450) to calculate mean power for:  ";
const std::string INPUT_ENDED =
    "No number of bursts was given: the input ended. Nothing was measured and no report was "
    "written.\n";
const std::string RETYPE = "Please type one whole number of bursts, such as 3.\n";
const std::string NO_REPORT = "No burst values were received, so no report was written";
const std::string POWERS_FOLLOW =
    "No report was written; an earlier report there is left as it was. The burst powers "
    "follow.\n\nPower of 3 GSM/EDGE bursts:\n\n";
// A long report of an earlier run: a shorter report must replace it whole, leaving no tail.
const std::string EARLIER_REPORT =
    "Tolvane.exe Output\r\n\r\n\r\nPower of 2 GSM/EDGE bursts:\r\n\r\n"
    "\tPower of burst[1] = -12.34 dBm\r\n\tPower of burst[2] = -11.98 dBm\r\n" +
    std::string(8000, '#') + "\r\n";
// The file that a run finds in a folder that stands at the report's path.
const std::string FOLDER_CONTENT = "a file of the operator's\r\n";
const std::string TEMPORARY_SUFFIX = ".partial";  // beside the report while it is written
const char* const FULL_DEVICE = "/dev/full";      // every write to it fails: no space left

enum class Location {
    EarlierReport,  // an earlier report at the path
    FullDisk,       // an earlier report, and the file written beside it lands on a full device
    Folder,         // a folder stands at the report's path
};

enum class ReportState {
    Written,     // this run's report replaced the earlier one
    Kept,        // the earlier report is as it was
    FolderKept,  // the folder at the path is as it was
};

struct Row {
    const char* name;
    std::function<void(sim::SimulatedSetup&)> fault;
    const char* typed;
    Location location;
    int exitStatus;
    std::vector<std::string> consoleLines;  // "{report}" stands for the report's path
    ReportState report;
    int burstsShown;   // burst lines in the report, or on the console when it is not written
    bool nothingSent;  // the analyzer received no program message at all
    Microseconds bound;
};

void noFault(sim::SimulatedSetup&) {}

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {"nothing typed",
         noFault,
         "",
         Location::EarlierReport,
         tolvane::EXIT_NO_BURST_COUNT,
         {PROMPT + "\n" + INPUT_ENDED},
         ReportState::Kept,
         0,
         true,
         Microseconds::zero()},
        {"a blank line then the end",
         noFault,
         "  \n",
         Location::EarlierReport,
         tolvane::EXIT_NO_BURST_COUNT,
         {PROMPT + "No number was typed. " + RETYPE + PROMPT + "\n" + INPUT_ENDED},
         ReportState::Kept,
         0,
         true,
         Microseconds::zero()},
        {"letters then the end",
         noFault,
         "three\n",
         Location::EarlierReport,
         tolvane::EXIT_NO_BURST_COUNT,
         {"\"three\" is not a whole number. " + RETYPE + PROMPT + "\n" + INPUT_ENDED},
         ReportState::Kept,
         0,
         true,
         Microseconds::zero()},
        {"a number with text after it then the end",
         noFault,
         "12abc",
         Location::EarlierReport,
         tolvane::EXIT_NO_BURST_COUNT,
         {"\"12abc\" is not a whole number. " + RETYPE, INPUT_ENDED},
         ReportState::Kept,
         0,
         true,
         Microseconds::zero()},
        {"a number too large then the end",
         noFault,
         "99999999999\r\n",
         Location::EarlierReport,
         tolvane::EXIT_NO_BURST_COUNT,
         {"99999999999 is out of range: a number of bursts lies between -2147483648 and "
          "2147483647.\n",
          INPUT_ENDED},
         ReportState::Kept,
         0,
         true,
         Microseconds::zero()},
        {"a digit count that is not a digit",
         [](sim::SimulatedSetup& s) { s.device.blockDigitCountOverride = 'x'; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_REFUSED,
         {"The reply is not a definite-length block (it begins \"#x\"): no burst values were "
          "read; ",
          "+0,\"No error\"\n\n", NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(0)},
        {"an answer above the store's size",
         noFault,
         "600\n",
         Location::EarlierReport,
         tolvane::EXIT_VALUES_DROPPED,
         {"The block held 600 values, more than the 500 that fit: the first 500 were kept and "
          "100 were dropped.\n",
          "The 500 burst powers were saved to {report} file.\n"},
         ReportState::Written,
         500,
         false,
         boundOf(0, milliseconds(600 * 4615) / 1000 + milliseconds(1))},
        // The setup is taken; each of the nine transfers after it waits out the timeout.
        {"the analyzer stops answering after the setup",
         [](sim::SimulatedSetup& s) { s.bus.stopsAnsweringAfterMessages = 1; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_NO_REPLY_READY,
         {"The analyzer has no reply ready: the Message Available status bit was not set after 1 "
          "serial polls",
          "No reply to SYST:ERR? before the timeout", NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(9)},
        {"a full disk",
         noFault,
         "3\n",
         Location::FullDisk,
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         {"The report could not be written to {report}: No space left on device.\n" +
          POWERS_FOLLOW},
         ReportState::Kept,
         3,
         false,
         boundOf(0)},
        {"a folder at the report's path",
         noFault,
         "3\n",
         Location::Folder,
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         // The system's reason for refusing the rename differs between platforms.
         {"The report could not be written to {report}: ", ".\n" + POWERS_FOLLOW},
         ReportState::FolderKept,
         3,
         false,
         boundOf(0)},
    };
    return all;
}

// Faults whose console lines, exit status and report state fault_scenarios_test checks: here
// only that the run ends in time, with a fault status.
struct TimedFault {
    const char* name;
    std::function<void(sim::SimulatedSetup&)> fault;
    Microseconds bound;
    bool keepsReport;  // the run leaves an earlier report as it was
};

const std::vector<TimedFault>& timedFaults() {
    static const std::vector<TimedFault> all = {
        {"no device at the address", [](sim::SimulatedSetup& s) { s.bus.noDeviceAtAddress = true; },
         Microseconds::zero(), true},
        {"open warns that no listener answered",
         [](sim::SimulatedSetup& s) { s.bus.openWarnsNoListener = true; }, Microseconds::zero(),
         true},
        // The serial-poll wait gives up after one session timeout.
        {"message available never set", [](sim::SimulatedSetup& s) { s.device.mavNeverSet = true; },
         boundOf(1), true},
        // *OPC? times out, then so does the serial-poll wait.
        {"capture never ends", [](sim::SimulatedSetup& s) { s.device.captureNeverEnds = true; },
         boundOf(2), true},
        {"every serial poll fails", [](sim::SimulatedSetup& s) { s.bus.serialPollFails = true; },
         boundOf(1), true},
        // The poll wait, SYST:ERR? sent and read, and DISP:ENAB 1.
        {"analyzer stops answering after the rms request",
         [](sim::SimulatedSetup& s) { s.bus.stopsAnsweringAfterMessages = 6; }, boundOf(4), true},
        {"indefinite-length block",
         [](sim::SimulatedSetup& s) { s.device.blockDigitCountOverride = '0'; }, boundOf(0), true},
        {"a stale reply ahead of the block",
         [](sim::SimulatedSetup& s) { s.device.staleBytesBeforeBlock = "+0,\"No error\"\n"; },
         boundOf(0), true},
        // The read of the missing data times out once.
        {"block cut off after its header",
         [](sim::SimulatedSetup& s) { s.device.blockCutAfterHeader = true; }, boundOf(1), true},
        {"block cut off inside its third value",
         [](sim::SimulatedSetup& s) {
             s.device.blockCutAfterHeader = true;
             s.device.blockCutAfterDataBytes = 20;
         },
         boundOf(1), false},
        {"block longer than the store",
         [](sim::SimulatedSetup& s) { s.device.extraBlockBytes = 4000; }, boundOf(0), false},
        {"error queue never empties",
         [](sim::SimulatedSetup& s) { s.device.errorQueueNeverEmpty = true; }, boundOf(0), false},
        // The first SYST:ERR? read times out and ends the drain.
        {"error queue never answers",
         [](sim::SimulatedSetup& s) { s.device.errorQueueNeverAnswers = true; }, boundOf(1), false},
        {"closing the resource manager fails",
         [](sim::SimulatedSetup& s) { s.bus.closeFails = true; }, boundOf(0), false},
    };
    return all;
}

std::string withReportPath(std::string line, const std::string& reportPath) {
    const std::string mark = "{report}";
    for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark)) {
        line.replace(at, mark.size(), reportPath);
    }
    return line;
}

std::string testName(const char* name) {
    std::string text;
    bool upper = true;
    for (const char c : std::string(name)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        text += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return text;
}

// Lays out the report's place as the row wants it before the run.
void prepare(Location location, const std::string& reportPath) {
    switch (location) {
        case Location::EarlierReport:
            whole_run::writeFile(reportPath, EARLIER_REPORT);
            break;
        case Location::FullDisk:
            whole_run::writeFile(reportPath, EARLIER_REPORT);
            fs::create_symlink(FULL_DEVICE, reportPath + TEMPORARY_SUFFIX);
            break;
        case Location::Folder:
            fs::create_directory(reportPath);
            whole_run::writeFile(reportPath + "/keep.txt", FOLDER_CONTENT);
            break;
    }
}

std::string expectedReport(const sim::SignalSettings& signal, int bursts) {
    std::string report = "Tolvane.exe Output\r\n\r\n\r\nPower of " + std::to_string(bursts) +
                         " GSM/EDGE bursts:\r\n\r\n";
    for (int i = 0; i < bursts; ++i) {
        report += whole_run::expectedBurstLine(signal, i) + "\r\n";
    }
    return report;
}

class FaultMatrixTest : public ::testing::TestWithParam<Row> {};

TEST_P(FaultMatrixTest, ConsoleExitStatusReportAndTime) {
    const Row& row = GetParam();
    if (row.location == Location::FullDisk && !fs::exists(FULL_DEVICE)) {
        GTEST_SKIP() << "no " << FULL_DEVICE << " on this system";
    }
    ReportFolder folder;
    const std::string reportPath = folder.reportPath();
    prepare(row.location, reportPath);
    sim::SimulatedSetup setup;
    row.fault(setup);

    const FaultRun run = runOnBench(setup, row.typed, reportPath);

    EXPECT_EQ(run.exitStatus, row.exitStatus);
    for (const std::string& line : row.consoleLines) {
        const std::string expected = withReportPath(line, reportPath);
        EXPECT_NE(run.console.find(expected), std::string::npos)
            << "missing: " << expected << "\nconsole:\n"
            << run.console;
    }
    switch (row.report) {
        case ReportState::Written:
            EXPECT_EQ(run.report, expectedReport(setup.signal, row.burstsShown));
            break;
        case ReportState::Kept:
            EXPECT_EQ(run.report, EARLIER_REPORT);
            for (int i = 0; i < row.burstsShown; ++i) {
                const std::string line = whole_run::expectedBurstLine(setup.signal, i) + "\n";
                EXPECT_NE(run.console.find(line), std::string::npos)
                    << "not on the console: " << line;
            }
            break;
        case ReportState::FolderKept:
            EXPECT_TRUE(fs::is_directory(reportPath));
            EXPECT_EQ(whole_run::fileBytes(reportPath + "/keep.txt"), FOLDER_CONTENT);
            for (int i = 0; i < row.burstsShown; ++i) {
                const std::string line = whole_run::expectedBurstLine(setup.signal, i) + "\n";
                EXPECT_NE(run.console.find(line), std::string::npos)
                    << "not on the console: " << line;
            }
            break;
    }
    if (row.nothingSent) {
        EXPECT_TRUE(run.sent.empty()) << "first message: " << run.sent.front();
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(reportPath + TEMPORARY_SUFFIX)))
        << "a temporary file was left beside the report";
    EXPECT_LE(run.elapsed, row.bound)
        << "the run took " << run.elapsed.count() << " us of bench time";
}

INSTANTIATE_TEST_SUITE_P(FaultMatrix, FaultMatrixTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             return testName(row.param.name);
                         });

class TimedFaultTest : public ::testing::TestWithParam<TimedFault> {};

TEST_P(TimedFaultTest, EndsInTimeWithAFaultStatus) {
    const TimedFault& timed = GetParam();
    ReportFolder folder;
    sim::SimulatedSetup setup;
    timed.fault(setup);

    const FaultRun run = runOnBench(setup, "3\n", folder.reportPath());

    EXPECT_NE(run.exitStatus, tolvane::EXIT_MEASURED);
    EXPECT_LE(run.elapsed, timed.bound)
        << "the run took " << run.elapsed.count() << " us of bench time";
}

INSTANTIATE_TEST_SUITE_P(FaultMatrix, TimedFaultTest, ::testing::ValuesIn(timedFaults()),
                         [](const ::testing::TestParamInfo<TimedFault>& timed) {
                             return testName(timed.param.name);
                         });

// One report through every fault that must leave it alone, then a healthy run over it.
TEST(EarlierReportTest, SurvivesEveryFailedRunAndIsReplacedWholeByAGoodOne) {
    ReportFolder folder;
    const std::string reportPath = folder.reportPath();
    whole_run::writeFile(reportPath, EARLIER_REPORT);

    for (const Row& row : rows()) {
        if (row.report != ReportState::Kept ||
            (row.location == Location::FullDisk && !fs::exists(FULL_DEVICE))) {
            continue;
        }
        SCOPED_TRACE(row.name);
        if (row.location == Location::FullDisk) {
            fs::create_symlink(FULL_DEVICE, reportPath + TEMPORARY_SUFFIX);
        }
        sim::SimulatedSetup setup;
        row.fault(setup);
        EXPECT_NE(runOnBench(setup, row.typed, reportPath).exitStatus, tolvane::EXIT_MEASURED);
        ASSERT_EQ(whole_run::fileBytes(reportPath), EARLIER_REPORT);
    }
    for (const TimedFault& timed : timedFaults()) {
        if (!timed.keepsReport) {
            continue;
        }
        SCOPED_TRACE(timed.name);
        sim::SimulatedSetup setup;
        timed.fault(setup);
        EXPECT_NE(runOnBench(setup, "3\n", reportPath).exitStatus, tolvane::EXIT_MEASURED);
        ASSERT_EQ(whole_run::fileBytes(reportPath), EARLIER_REPORT);
    }

    const sim::SimulatedSetup healthy;
    const FaultRun good = runOnBench(healthy, "3\n", reportPath);

    EXPECT_EQ(good.exitStatus, tolvane::EXIT_MEASURED);
    EXPECT_EQ(good.report, expectedReport(healthy.signal, 3));
}

}  // namespace
