// Whole programs in-process, as tolvane-sim against the simulated analyzer in virtual time,
// one per command line: the exit status, the console, standard error, what the analyzer
// received and the report. Without options the program is the one it has always been.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/run_settings.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/expected_output.h"
#include "tests/support/report_folder.h"
#include "tests/support/whole_run.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using tolvane::REPORT_PATH;
using whole_run::PROMPT;
using whole_run::RunOutcome;

const std::string HEALTHY_DIALOGUE =
    "\nMessage Available statuts bit set after 4 serial poles.\n\n"
    "Getting the burst data in binary format...\nPlease wait...\n\n"
    "Querying instrument to see if any errors in Queue.\n+0,\"No error\"\n\n";
const std::string EARLIER_REPORT = "Tolvane.exe Output\r\n\r\nof an earlier run\r\n";
// Where "{report}" stands in a command line or a console text: the report in the test's own
// folder; "{folder}" is the folder, "{default}" the report's place when none is named.
const std::string REPORT_MARK = "{report}";
const std::string FOLDER_MARK = "{folder}";
const std::string DEFAULT_MARK = "{default}";

enum class Report {
    Three,  // a report of the signal's first three bursts
    Kept,   // the earlier report, as it was
};

struct CommandLineRun {
    const char* name;
    std::vector<std::string> arguments;
    const char* typed;
    std::function<void(sim::SimulatedSetup&)> fault;
    int exitStatus;
    std::string console;  // the whole console
    bool refused;         // one line on standard error and nothing sent
    Report report;        // at the default place when no --report is given
    std::chrono::microseconds bound;
};

// A failing case is named by its command line, not by its bytes.
void PrintTo(const CommandLineRun& run, std::ostream* out) {
    *out << run.name;
}

void noFault(sim::SimulatedSetup&) {}

constexpr std::chrono::microseconds QUICK = milliseconds(1000);

const std::vector<CommandLineRun>& runs() {
    static const std::vector<CommandLineRun> all = {
        {"no option",
         {},
         "3\n",
         noFault,
         tolvane::EXIT_MEASURED,
         PROMPT + HEALTHY_DIALOGUE + "The 3 burst powers were saved to {default} file.\n\n",
         false,
         Report::Three,
         QUICK},
        {"bursts and report",
         {"--bursts", "3", "--report", "{report}"},
         "",
         noFault,
         tolvane::EXIT_MEASURED,
         HEALTHY_DIALOGUE + "The 3 burst powers were saved to {report} file.\n\n",
         false,
         Report::Three,
         QUICK},
        {"resource named in full, in lower case",
         {"--resource=gpib0::18::instr", "--bursts=3"},
         "",
         noFault,
         tolvane::EXIT_MEASURED,
         HEALTHY_DIALOGUE + "The 3 burst powers were saved to {default} file.\n\n",
         false,
         Report::Three,
         QUICK},
        {"another resource, with nothing there",
         {"--resource", "GPIB1::5::INSTR"},
         "3\n",
         noFault,
         tolvane::EXIT_NO_INSTRUMENT_SESSION,
         "Could not open a session to the device at GPIB1::5::INSTR!\n",
         false,
         Report::Kept,
         QUICK},
        {"the default resource, with nothing there",
         {"--resource", "GPIB0::18"},
         "3\n",
         [](sim::SimulatedSetup& s) { s.bus.noDeviceAtAddress = true; },
         tolvane::EXIT_NO_INSTRUMENT_SESSION,
         "Could not open a session to GPIB device at address 18!\n",
         false,
         Report::Kept,
         QUICK},
        // The serial-poll wait gives up after the shorter timeout.
        {"a short timeout",
         {"--timeout", "500", "--bursts", "3"},
         "",
         [](sim::SimulatedSetup& s) { s.device.mavNeverSet = true; },
         tolvane::EXIT_NO_REPLY_READY,
         "\nThe analyzer has no reply ready: the Message Available status bit was not set after "
         "25 serial polls in 500 ms.\n\nQuerying instrument to see if any errors in Queue.\n"
         // The unread reply is dropped by the next query.
         "-410,\"Query INTERRUPTED\"\n\n+0,\"No error\"\n\nThe analyzer reported 1 error: it "
         "refused "
         "or changed part of what it was asked, so the powers may not be what was asked for.\n\n"
         "No burst values were received, so no "
         "report was written: an "
         "earlier report at {default} is left as it was.\n\n",
         false,
         Report::Kept,
         QUICK},
        // A silent analyzer costs two of the shorter timeouts.
        {"a short timeout and an analyzer silent after the setup",
         {"--timeout=1500", "--bursts=3"},
         "",
         [](sim::SimulatedSetup& s) { s.bus.stopsAnsweringAfterMessages = 1; },
         tolvane::EXIT_ANALYZER_STEP_FAILED,
         "\nCould not send the sweep time to the analyzer: VI_ERROR_TMO (0xBFFF0015).\n"
         "Could not turn the analyzer's display back on: VI_ERROR_TMO (0xBFFF0015).\n"
         "The measurement stopped there, so no report was written: an earlier report at "
         "{default} is left as it was.\n\n",
         false,
         Report::Kept,
         milliseconds(3000)},
        {"a report in a missing folder",
         {"--bursts", "3", "--report", "{folder}/none/r.txt"},
         "",
         noFault,
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         HEALTHY_DIALOGUE + "The report could not be written to {folder}/none/r.txt: No such "
                            "file or directory.\nNo report was written; an earlier report there "
                            "is left as it was. The burst powers follow.\n\nPower of 3 GSM/EDGE "
                            "bursts:\n\n\tPower of burst[1] = -11.79 dBm\n\tPower of burst[2] = "
                            "-11.91 dBm\n\tPower of burst[3] = -11.85 dBm\n\n",
         false,
         Report::Kept,
         QUICK},
        {"help",
         {"--help", "--bursts", "3"},
         "",
         noFault,
         tolvane::EXIT_MEASURED,
         tolvane::helpText("tolvane-sim"),
         false,
         Report::Kept,
         QUICK},
        // The help wins over a bad value on the same command line.
        {"help with a bad value",
         {"--bursts", "999", "--help"},
         "",
         noFault,
         tolvane::EXIT_MEASURED,
         tolvane::helpText("tolvane-sim"),
         false,
         Report::Kept,
         QUICK},
        {"version",
         {"--version"},
         "",
         noFault,
         tolvane::EXIT_MEASURED,
         tolvane::versionLine("tolvane-sim") + "\n" + whole_run::SIMULATED_LIBRARY + "\n",
         false,
         Report::Kept,
         QUICK},
        {"bursts above the prompt's range",
         {"--bursts", "451"},
         "3\n",
         noFault,
         tolvane::EXIT_BAD_COMMAND_LINE,
         "",
         true,
         Report::Kept,
         QUICK},
        {"an unknown option",
         {"--bursts", "3", "--frobnicate"},
         "3\n",
         noFault,
         tolvane::EXIT_BAD_COMMAND_LINE,
         "",
         true,
         Report::Kept,
         QUICK},
        // Standard output carries the dialogue.
        {"the CSV file on standard output",
         {"--bursts", "3", "--csv", "-"},
         "3\n",
         noFault,
         tolvane::EXIT_BAD_COMMAND_LINE,
         "",
         true,
         Report::Kept,
         QUICK},
        {"a missing value",
         {"--timeout"},
         "3\n",
         noFault,
         tolvane::EXIT_BAD_COMMAND_LINE,
         "",
         true,
         Report::Kept,
         QUICK},
        {"a trace file that cannot be created",
         {"--trace", "{folder}/none/trace.txt"},
         "3\n",
         noFault,
         tolvane::EXIT_BAD_COMMAND_LINE,
         "",
         true,
         Report::Kept,
         QUICK},
    };
    return all;
}

std::string placed(std::string text, const whole_run::ReportFolder& folder) {
    for (const auto& [mark, value] : {std::make_pair(REPORT_MARK, folder.reportPath()),
                                      std::make_pair(FOLDER_MARK, folder.path()),
                                      std::make_pair(DEFAULT_MARK, std::string(REPORT_PATH))}) {
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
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

// The test's folder is the current directory, where the default report goes on all but
// Windows; there it goes to the root of C:, and is removed after the test.
class CommandLineRunTest : public ::testing::TestWithParam<CommandLineRun> {
  protected:
    void SetUp() override {
        before_ = fs::current_path();
        fs::current_path(folder.path());
    }
    void TearDown() override {
        fs::remove(REPORT_PATH);
        fs::current_path(before_);
    }

    whole_run::ReportFolder folder;

  private:
    fs::path before_;
};

TEST_P(CommandLineRunTest, ExitStatusConsoleAndReport) {
    const CommandLineRun& run = GetParam();
    std::vector<std::string> arguments;
    bool reportNamed = false;
    for (const std::string& argument : run.arguments) {
        arguments.push_back(placed(argument, folder));
        reportNamed = reportNamed || argument == REPORT_MARK;
    }
    const std::string reportPath = reportNamed ? folder.reportPath() : REPORT_PATH;
    whole_run::writeFile(reportPath, EARLIER_REPORT);
    sim::SimulatedSetup setup;
    run.fault(setup);

    const RunOutcome outcome = whole_run::runWholeProgram(setup, arguments, run.typed, reportPath);

    EXPECT_EQ(outcome.exitStatus, run.exitStatus);
    EXPECT_EQ(outcome.console, placed(run.console, folder));
    if (run.refused) {
        EXPECT_EQ(outcome.errors.rfind("Bad command line: ", 0), 0U) << outcome.errors;
        EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
        EXPECT_NE(outcome.errors.find(" See --help.\n"), std::string::npos) << outcome.errors;
    } else {
        EXPECT_EQ(outcome.errors, "");
    }
    if (run.refused || run.exitStatus == tolvane::EXIT_NO_INSTRUMENT_SESSION) {
        EXPECT_TRUE(outcome.sent.empty());
    }
    if (run.refused) {
        // A refused command line, a trace file that cannot be created among them, loads
        // nothing.
        EXPECT_FALSE(outcome.libraryBound);
    }
    if (run.report == Report::Three) {
        EXPECT_EQ(outcome.report, whole_run::expectedReport(setup.signal, 3));
    } else {
        EXPECT_EQ(outcome.report, EARLIER_REPORT);
    }
    EXPECT_LE(outcome.elapsed, run.bound);
}

// The trace file is created when the run starts: the help and the version make no run, and
// create none.
TEST_F(CommandLineRunTest, HelpAndVersionCreateNoTraceFile) {
    const std::string trace = folder.path() + "/trace.txt";
    for (const char* asked : {"--help", "--version"}) {
        SCOPED_TRACE(asked);
        const RunOutcome outcome = whole_run::runWholeProgram(
            sim::SimulatedSetup{}, {asked, "--trace", trace}, "3\n", folder.reportPath());
        EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED);
        EXPECT_TRUE(outcome.sent.empty());
        EXPECT_FALSE(fs::exists(trace));
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, CommandLineRunTest, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<CommandLineRun>& run) {
                             return testName(run.param.name);
                         });

}  // namespace
