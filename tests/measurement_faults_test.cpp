// The whole-run fault table: one measurement run per fault of the typed answer, the analyzer,
// the bus or the report's place, against the simulated analyzer in virtual time. Each row
// states the console lines, the exit status and the report state expected, and how long the
// run may take on the virtual clock: one session timeout for each transfer the fault leaves
// waiting, on top of a healthy run.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/expected_output.h"
#include "tests/support/report_folder.h"
#include "tests/support/whole_run.h"

namespace {

namespace fs = std::filesystem;
using tolvane::Microseconds;
using whole_run::expectedBurstLine;
using whole_run::expectedReport;
using whole_run::PROMPT;
using whole_run::ReportFolder;
using whole_run::RunOutcome;
using whole_run::runWholeMeasurement;

using std::chrono::milliseconds;
constexpr Microseconds SESSION_TIMEOUT = milliseconds(10000);
// A healthy 3-burst run takes 74 ms of virtual time (capture, processing, polls); this leaves
// room for any run that waits on nothing.
constexpr Microseconds HEALTHY_RUN = milliseconds(1000);

// A run that waits out `timeouts` session timeouts and takes `extra` besides.
constexpr Microseconds boundOf(int timeouts, Microseconds extra = Microseconds::zero()) {
    return HEALTHY_RUN + timeouts * SESSION_TIMEOUT + extra;
}

const std::string INPUT_ENDED =
    "No number of bursts was given: the input ended. Nothing was measured and no report was "
    "written.\n";
const std::string ONE_ANALYZER_ERROR =
    "The analyzer reported 1 error: it refused or changed part of what it was asked, so the "
    "powers may not be what was asked for.\n\n";
const std::string RETYPE = "Please type one whole number of bursts, such as 3.\n";
const std::string NO_SESSION = "Could not open a session to GPIB device at address 18!\n";
const std::string NO_REPLY_READY = "The analyzer has no reply ready";
const std::string THREE_SAVED = "The 3 burst powers were saved to ";
const std::string NO_REPORT = "No burst values were received, so no report was written";
const std::string STOPPED = "The measurement stopped there, so no report was written";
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
const char* const FULL_DEVICE = "/dev/full";  // every write to it fails: no space left

enum class Location {
    EarlierReport,  // an earlier report at the path
    FullDisk,       // the report's path is a link to a device on which no space is left
    Folder,         // a folder stands at the report's path
    MissingFolder,  // the report's folder does not exist
};

enum class ReportState {
    Written,  // this run's report, with the signal's bursts, replaced the earlier one
    // This run's report replaced the earlier one; past the signal's bursts it holds the
    // values the analyzer padded its block with.
    WrittenPadded,
    Kept,        // the earlier report is as it was
    FolderKept,  // the folder at the path is as it was
    Absent,      // there is no report at the path
};

struct Scenario {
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

// A failing case is named by its scenario, not by its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

void noFault(sim::SimulatedSetup&) {}

// Operation `operation` on the instrument session returns an I/O error at once.
void failRead(sim::SimulatedSetup& setup, int operation) {
    setup.bus.failingOperation = operation;
    setup.bus.failingStatus = VI_ERROR_IO;
}

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all = {
        // The typed answer.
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
        // Opening the instrument session.
        {"no device at the address",
         [](sim::SimulatedSetup& s) { s.bus.noDeviceAtAddress = true; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_NO_INSTRUMENT_SESSION,
         {NO_SESSION},
         ReportState::Kept,
         0,
         false,
         Microseconds::zero()},
        {"open warns that no listener answered",
         [](sim::SimulatedSetup& s) { s.bus.openWarnsNoListener = true; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_NO_INSTRUMENT_SESSION,
         {NO_SESSION},
         ReportState::Kept,
         0,
         false,
         Microseconds::zero()},
        // The wait for the reply: each transfer left waiting costs one session timeout.
        {"message available never set",
         [](sim::SimulatedSetup& s) { s.device.mavNeverSet = true; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_NO_REPLY_READY,
         {"The analyzer has no reply ready: the Message Available status bit was not set after "
          "500 serial polls in 10000 ms.\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(1)},
        // *OPC? times out and the measurement stops there.
        {"capture never ends",
         [](sim::SimulatedSetup& s) { s.device.captureNeverEnds = true; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_ANALYZER_STEP_FAILED,
         {"Could not wait for the end of the capture: VI_ERROR_TMO (0xBFFF0015).\n", STOPPED},
         ReportState::Kept,
         0,
         false,
         boundOf(1)},
        {"every serial poll fails",
         [](sim::SimulatedSetup& s) { s.bus.serialPollFails = true; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_NO_REPLY_READY,
         {"The analyzer has no reply ready: all 500 serial polls in 10000 ms failed, the last "
          "with VI_ERROR_IO (0xBFFF003E).\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(1)},
        // The setup is taken; the sweep time times out and stops the measurement, and the one
        // attempt to turn the display back on times out too.
        {"the analyzer stops answering after the setup",
         [](sim::SimulatedSetup& s) { s.bus.stopsAnsweringAfterMessages = 1; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_ANALYZER_STEP_FAILED,
         {"Could not send the sweep time to the analyzer: VI_ERROR_TMO (0xBFFF0015).\n"
          "Could not turn the analyzer's display back on: VI_ERROR_TMO (0xBFFF0015).\n" +
          STOPPED},
         ReportState::Kept,
         0,
         false,
         boundOf(2)},
        // The poll wait, SYST:ERR? sent and read, and DISP:ENAB 1.
        {"analyzer stops answering after the rms request",
         [](sim::SimulatedSetup& s) { s.bus.stopsAnsweringAfterMessages = 6; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_NO_REPLY_READY,
         {NO_REPLY_READY,
          "No reply to SYST:ERR? before the timeout: the error queue may hold entries that "
          "were not shown.\n\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(4)},
        // The data block.
        {"indefinite-length block",
         [](sim::SimulatedSetup& s) { s.device.blockDigitCountOverride = '0'; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_REFUSED,
         {"The reply is not a definite-length block (it begins \"#0\"): no burst values were "
          "read; ",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(0)},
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
        {"a stale reply ahead of the block",
         [](sim::SimulatedSetup& s) { s.device.staleBytesBeforeBlock = "+0,\"No error\"\n"; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_REFUSED,
         {"The reply is not a definite-length block (it begins \"+0\")", NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(0)},
        // The read of the missing data times out once.
        {"block cut off after its header",
         [](sim::SimulatedSetup& s) { s.device.blockCutAfterHeader = true; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_SHORT,
         {"The block announced 24 data bytes but only 0 arrived: 0 whole burst values were "
          "kept.\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(1)},
        {"block cut off inside its third value",
         [](sim::SimulatedSetup& s) {
             s.device.blockCutAfterHeader = true;
             s.device.blockCutAfterDataBytes = 20;
         },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_SHORT,
         {"The block announced 24 data bytes but only 20 arrived: 2 whole burst values were "
          "kept.\n",
          "The 2 burst powers were saved to "},
         ReportState::Written,
         2,
         false,
         boundOf(1)},
        // A read failing at each place in the block. The reply goes silent after some of its
        // bytes, from its '#' to its final line feed, and the read waiting for the next one
        // times out; or a read returns an I/O error. A header cut short is a block not
        // received, data cut short a short block, a final line feed unread keeps the values.
        {"a block that never sends its first byte",
         [](sim::SimulatedSetup& s) { s.device.blockStopsAfterBytes = 0; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_NO_REPLY_READY,
         {"The analyzer has no reply ready: the Message Available status bit was not set after "
          "500 serial polls in 10000 ms.\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(1)},
        {"a block that stops after its mark",
         [](sim::SimulatedSetup& s) { s.device.blockStopsAfterBytes = 1; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_NOT_RECEIVED,
         {"The read of the block's digit count failed: VI_ERROR_TMO (0xBFFF0015).\nOnly 1 byte of "
          "the block's header arrived: no burst values were read.\n\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(1)},
        {"a block that stops inside its length digits",
         [](sim::SimulatedSetup& s) { s.device.blockStopsAfterBytes = 3; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_NOT_RECEIVED,
         {"The read of the block's length digits failed: VI_ERROR_TMO (0xBFFF0015).\nOnly 3 bytes "
          "of the block's header arrived: no burst values were read.\n\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(1)},
        {"a block that stops inside its second value",
         [](sim::SimulatedSetup& s) { s.device.blockStopsAfterBytes = 4 + 12; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_SHORT,
         {"The read of the block's data failed: VI_ERROR_TMO (0xBFFF0015).\nThe block announced "
          "24 data bytes but only 12 arrived: 1 whole burst values were kept.\n\n",
          "The 1 burst powers were saved to "},
         ReportState::Written,
         1,
         false,
         boundOf(1)},
        {"a block that stops before its final line feed",
         [](sim::SimulatedSetup& s) { s.device.blockStopsAfterBytes = 4 + 24; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_END_UNREAD,
         {"The read of the line feed that ends the block failed: VI_ERROR_TMO (0xBFFF0015).\n"
          "Every value of the block arrived, but not the line feed that ends it: the values were "
          "kept.\n\n",
          THREE_SAVED},
         ReportState::Written,
         3,
         false,
         boundOf(1)},
        // Operations 1 to 8 are the steps, 9 to 12 the four polls of a 3-burst run; 13 to 16 are
        // the block's reads: the '#' and the digit count, the length digits, the data and the
        // final line feed.
        {"the read of the block's mark fails",
         [](sim::SimulatedSetup& s) { failRead(s, 13); },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_NOT_RECEIVED,
         {"The read of the block's '#' failed: VI_ERROR_IO (0xBFFF003E).\nNo burst data block "
          "arrived: no burst values were read.\n\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(0)},
        {"the read of the block's length digits fails",
         [](sim::SimulatedSetup& s) { failRead(s, 14); },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_NOT_RECEIVED,
         {"The read of the block's length digits failed: VI_ERROR_IO (0xBFFF003E).\nOnly 2 bytes "
          "of the block's header arrived: no burst values were read.\n\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(0)},
        {"the read of the block's data fails",
         [](sim::SimulatedSetup& s) { failRead(s, 15); },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_SHORT,
         {"The read of the block's data failed: VI_ERROR_IO (0xBFFF003E).\nThe block announced 24 "
          "data bytes but only 0 arrived: 0 whole burst values were kept.\n\n",
          NO_REPORT},
         ReportState::Kept,
         0,
         false,
         boundOf(0)},
        {"the read of the block's final line feed fails",
         [](sim::SimulatedSetup& s) { failRead(s, 16); },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_BLOCK_END_UNREAD,
         {"The read of the line feed that ends the block failed: VI_ERROR_IO (0xBFFF003E).\n"
          "Every value of the block arrived, but not the line feed that ends it: the values were "
          "kept.\n\n",
          THREE_SAVED},
         ReportState::Written,
         3,
         false,
         boundOf(0)},
        // The number of values: a block that arrived whole, for a count asked from 0 to 450.
        {"a block of one value more than the bursts asked",
         [](sim::SimulatedSetup& s) { s.device.extraBlockBytes = 8; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_VALUE_COUNT_DIFFERS,
         {"+0,\"No error\"", "The analyzer sent 4 values for 3 bursts.\n\nQuerying instrument",
          "The 4 burst powers were saved to "},
         ReportState::WrittenPadded,
         4,
         false,
         boundOf(0)},
        {"block longer than the store",
         [](sim::SimulatedSetup& s) { s.device.extraBlockBytes = 4000; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_VALUES_DROPPED,
         {"The block held 503 values, more than the 500 that fit: the first 500 were kept and 3 "
          "were dropped.\n",
          "The 500 burst powers were saved to "},
         ReportState::WrittenPadded,
         500,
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
        // The error queue.
        {"error queue never empties",
         [](sim::SimulatedSetup& s) { s.device.errorQueueNeverEmpty = true; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_ERROR_QUEUE_UNREAD,
         {"The error queue did not come to its end after 100 replies: the drain stopped "
          "there.\n",
          THREE_SAVED},
         ReportState::Written,
         3,
         false,
         boundOf(0)},
        // The first SYST:ERR? read times out and ends the drain.
        {"error queue never answers",
         [](sim::SimulatedSetup& s) { s.device.errorQueueNeverAnswers = true; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_ERROR_QUEUE_UNREAD,
         {"No reply to SYST:ERR? before the timeout", THREE_SAVED},
         ReportState::Written,
         3,
         false,
         boundOf(1)},
        // The analyzer's own errors: the report is written from the values that arrived.
        {"a header the analyzer refuses",
         [](sim::SimulatedSetup& s) { s.device.rejectedHeaders.emplace_back(":CAL:AUTO"); },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_ANALYZER_ERRORS,
         {"-113,\"Undefined header\"\n\n+0,\"No error\"\n\n" + ONE_ANALYZER_ERROR + THREE_SAVED},
         ReportState::Written,
         3,
         false,
         boundOf(0)},
        // The sweep time is out of range: the capture keeps the analyzer's own.
        {"a number of bursts the analyzer refuses",
         noFault,
         "2200\n",
         Location::EarlierReport,
         tolvane::EXIT_ANALYZER_ERRORS,
         {"-222,\"Data out of range\"\n\n+0,\"No error\"\n\n" + ONE_ANALYZER_ERROR + THREE_SAVED},
         ReportState::Written,
         3,
         false,
         boundOf(0)},
        // The refused sweep time leaves the capture at the analyzer's own length: the count,
        // met first, is the status.
        {"the sweep time refused",
         [](sim::SimulatedSetup& s) { s.device.rejectedHeaders.emplace_back(":WAV:SWE:TIME"); },
         "10\n",
         Location::EarlierReport,
         tolvane::EXIT_VALUE_COUNT_DIFFERS,
         {"The analyzer sent 3 values for 10 bursts.\n", ONE_ANALYZER_ERROR + THREE_SAVED},
         ReportState::Written,
         3,
         false,
         boundOf(0)},
        // Closing the sessions.
        {"closing the resource manager fails",
         [](sim::SimulatedSetup& s) { s.bus.closeFails = true; },
         "3\n",
         Location::EarlierReport,
         tolvane::EXIT_CLOSE_FAILED,
         {THREE_SAVED},
         ReportState::Written,
         3,
         false,
         boundOf(0)},
        // The report's place.
        {"the report's folder does not exist",
         noFault,
         "3\n",
         Location::MissingFolder,
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         {"The report could not be written to ",
          "No report was written; an earlier report there is left as it was. The burst powers "
          "follow.\n\nPower of 3 GSM/EDGE bursts:\n\n\tPower of burst[1] = "},
         ReportState::Absent,
         3,
         false,
         boundOf(0)},
        {"a full disk",
         noFault,
         "3\n",
         Location::FullDisk,
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         {"The report could not be written to {report}: No space left on device.\n" +
          POWERS_FOLLOW},
         ReportState::Absent,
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
        if (c == '\'') {
            continue;  // "report's" reads as "Reports"
        }
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        text += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return text;
}

std::string reportPathIn(const ReportFolder& folder, Location location) {
    return location == Location::MissingFolder ? folder.path() + "/missing-folder/tolvane.txt"
                                               : folder.reportPath();
}

// Lays out the report's place as the scenario wants it before the run.
void prepare(Location location, const std::string& reportPath) {
    switch (location) {
        case Location::EarlierReport:
            whole_run::writeFile(reportPath, EARLIER_REPORT);
            break;
        case Location::FullDisk:
            // A device is written directly, through the link.
            fs::create_symlink(FULL_DEVICE, reportPath);
            break;
        case Location::Folder:
            fs::create_directory(reportPath);
            whole_run::writeFile(reportPath + "/keep.txt", FOLDER_CONTENT);
            break;
        case Location::MissingFolder:
            break;
    }
}

void expectBurstsOnConsole(const RunOutcome& run, const sim::SignalSettings& signal, int bursts) {
    for (int i = 0; i < bursts; ++i) {
        const std::string line = expectedBurstLine(signal, i) + "\n";
        EXPECT_NE(run.console.find(line), std::string::npos) << "not on the console: " << line;
    }
}

// The scenarios this system can set up: a full disk needs FULL_DEVICE, which Windows has not.
// They are left out rather than skipped: under the emulator of the 32-bit Windows tests, a skip
// reported by GoogleTest ends the test program.
std::vector<Scenario> scenariosThisSystemCanSetUp() {
    std::vector<Scenario> usable;
    for (const Scenario& scenario : scenarios()) {
        if (scenario.location != Location::FullDisk || fs::exists(FULL_DEVICE)) {
            usable.push_back(scenario);
        }
    }
    return usable;
}

class MeasurementFaultTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(MeasurementFaultTest, ConsoleExitStatusReportAndTime) {
    const Scenario& scenario = GetParam();
    const ReportFolder folder;
    const std::string reportPath = reportPathIn(folder, scenario.location);
    prepare(scenario.location, reportPath);
    sim::SimulatedSetup setup;
    scenario.fault(setup);

    const RunOutcome run =
        runWholeMeasurement(setup, scenario.typed, whole_run::reportAt(reportPath));

    EXPECT_EQ(run.exitStatus, scenario.exitStatus);
    EXPECT_NE(run.exitStatus, tolvane::EXIT_MEASURED);
    for (const std::string& line : scenario.consoleLines) {
        const std::string expected = withReportPath(line, reportPath);
        EXPECT_NE(run.console.find(expected), std::string::npos)
            << "missing: " << expected << "\nconsole:\n"
            << run.console;
    }
    const std::string bursts = std::to_string(scenario.burstsShown);
    switch (scenario.report) {
        case ReportState::Written:
        case ReportState::WrittenPadded: {
            ASSERT_TRUE(run.report.has_value());
            // The report's count, its first line and its last line's number; then, when all
            // its bursts are the signal's, every byte.
            const std::string& report = *run.report;
            EXPECT_NE(report.find("Power of " + bursts + " GSM/EDGE bursts:\r\n\r\n"),
                      std::string::npos);
            EXPECT_NE(report.find(expectedBurstLine(setup.signal, 0) + "\r\n"), std::string::npos);
            EXPECT_NE(report.find("\tPower of burst[" + bursts + "] = "), std::string::npos);
            if (scenario.report == ReportState::Written) {
                EXPECT_EQ(report, expectedReport(setup.signal, scenario.burstsShown));
            }
            break;
        }
        case ReportState::Kept:
            EXPECT_EQ(run.report, EARLIER_REPORT);
            expectBurstsOnConsole(run, setup.signal, scenario.burstsShown);
            break;
        case ReportState::FolderKept:
            EXPECT_TRUE(fs::is_directory(reportPath));
            EXPECT_EQ(whole_run::fileBytes(reportPath + "/keep.txt"), FOLDER_CONTENT);
            expectBurstsOnConsole(run, setup.signal, scenario.burstsShown);
            break;
        case ReportState::Absent:
            EXPECT_FALSE(run.report.has_value());
            expectBurstsOnConsole(run, setup.signal, scenario.burstsShown);
            break;
    }
    if (scenario.nothingSent) {
        EXPECT_TRUE(run.sent.empty()) << "first message: " << run.sent.front();
    }
    // Nothing but the report's path itself is left in its folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename(), fs::path(reportPath).filename())
            << "a file was left beside the report";
    }
    EXPECT_LE(run.elapsed, scenario.bound)
        << "the run took " << run.elapsed.count() << " us of virtual time";
}

INSTANTIATE_TEST_SUITE_P(MeasurementFaults, MeasurementFaultTest,
                         ::testing::ValuesIn(scenariosThisSystemCanSetUp()),
                         [](const ::testing::TestParamInfo<Scenario>& scenario) {
                             return testName(scenario.param.name);
                         });

// One report through every fault that must leave it alone, then a healthy run over it.
TEST(EarlierReportTest, SurvivesEveryFailedRunAndIsReplacedWholeByAGoodOne) {
    const ReportFolder folder;
    const std::string reportPath = folder.reportPath();
    whole_run::writeFile(reportPath, EARLIER_REPORT);

    for (const Scenario& scenario : scenariosThisSystemCanSetUp()) {
        if (scenario.report != ReportState::Kept) {
            continue;
        }
        SCOPED_TRACE(scenario.name);
        sim::SimulatedSetup setup;
        scenario.fault(setup);
        EXPECT_NE(
            runWholeMeasurement(setup, scenario.typed, whole_run::reportAt(reportPath)).exitStatus,
            tolvane::EXIT_MEASURED);
        ASSERT_EQ(whole_run::fileBytes(reportPath), EARLIER_REPORT);
    }

    const sim::SimulatedSetup healthy;
    const RunOutcome good = runWholeMeasurement(healthy, "3\n", whole_run::reportAt(reportPath));

    EXPECT_EQ(good.exitStatus, tolvane::EXIT_MEASURED);
    EXPECT_EQ(good.report, expectedReport(healthy.signal, 3));
}

}  // namespace
