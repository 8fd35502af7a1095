// Whole runs with the results besides the report asked for (--summary, --csv, --plot) against
// the simulated analyzer in virtual time: the summary after the confirmation line, the CSV
// file that reads back as the report's powers, the plot dated at the measurement, and each
// file that cannot be written ending the run with its own status while the others are
// written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/exit_status.h"
#include "power/power_dbm.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/expected_output.h"
#include "tests/support/report_folder.h"
#include "tests/support/whole_run.h"

namespace {

using tolvane::RunSettings;
using whole_run::expectedReport;
using whole_run::fileBytes;
using whole_run::RunOutcome;
using whole_run::WholeRun;

// The fields of each line of a CSV file whose lines end with CR LF and hold no quotes.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    // Splits the text at each CR LF, then each line at its commas. Because getline drops a final
    // empty field, "a,\r\n" gives {"a"} and an empty line gives an empty row. For example,
    // "a,b\r\nc\r\n" gives {{"a","b"},{"c"}}, and start ends at 8, the text's size.
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    // Each step moves start past the two bytes of the CR LF and searches again from there.
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         start = end + 2, end = text.find("\r\n", start)) {
        std::vector<std::string> fields;
        std::istringstream line(text.substr(start, end - start));
        std::string field;
        while (std::getline(line, field, ',')) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    // A non-fatal check, so the caller still gets and checks the rows read so far when text
    // follows the last CR LF.
    EXPECT_EQ(start, text.size()) << "the CSV file does not end with CR LF";
    return rows;
}

// The burst lines of a report, without their line ends.
std::vector<std::string> reportBurstLines(const std::string& report) {
    // Any text after the last CR LF is not taken as a line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = report.find("\r\n"); end != std::string::npos;
         start = end + 2, end = report.find("\r\n", start)) {
        lines.push_back(report.substr(start, end - start));
    }
    // Skips the five heading lines that expectedReport builds: the title, two empty lines, the
    // "Power of N ... bursts:" line and one more empty line. The report must hold at least five
    // lines.
    return std::vector<std::string>(lines.begin() + 5, lines.end());
}

// Two decimals, as the report's burst lines show them: -11.794 becomes "-11.79", and a power of
// minus infinity prints as "-inf".
std::string reportPowerText(double power) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", power);
    return text;
}

// Each test gets a fresh WholeRun and SimulatedSetup, and changes the setup's fields before its
// run.
class ResultOutputsRunTest : public ::testing::Test {
  protected:
    // Asks for the summary, and names the CSV file and the plot inside the run's own folder, so
    // the tests can read both back.
    RunSettings allOutputs() const {
        RunSettings settings;
        settings.summary = true;
        settings.csvPath = wholeRun.pathInFolder("bursts.csv");
        settings.plotPath = wholeRun.pathInFolder("bursts.svg");
        return settings;
    }

    WholeRun wholeRun;
    sim::SimulatedSetup setup;
};

// Checks the console tail after a run with every output asked for, the report's contents and the
// plot's caption.
TEST_F(ResultOutputsRunTest, TheSummaryFollowsTheConfirmationAndTheFilesAreSaved) {
    // Bursts 1 and 3 at -11.79 and -11.85 dBm; burst 2 silent.
    setup.signal.silentBursts = {1};
    const RunSettings outputs = allOutputs();

    // The typed "3\n" answers the prompt for the number of bursts.
    const RunOutcome outcome = wholeRun.run(setup, "3\n", outputs);

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED);
    // Worked figures: the spread is -11.79 - (-11.85) = 0.06 dB, and the population deviation of
    // two values is half their difference, 0.03 dB. The mean is taken over the linear powers. The
    // silent burst 2 is counted as not finite and left out of every figure.
    const std::string expectedEnd =
        "The 3 burst powers were saved to " + wholeRun.reportPath() +
        " file.\n\n"
        "Summary of 3 bursts:\n"
        "  Mean power:            -11.82 dBm  (mean of the linear powers)\n"
        "  Lowest burst:          -11.85 dBm  (burst 3)\n"
        "  Highest burst:         -11.79 dBm  (burst 1)\n"
        "  Spread:                  0.06 dB   (highest minus lowest)\n"
        "  Standard deviation:      0.03 dB   (population, of the dBm values)\n"
        "  Power not finite:    1 of 3 bursts, left out of the figures: 2\n"
        "\n"
        "The CSV file of the 3 bursts was saved to " +
        *outputs.csvPath + ".\nThe plot of the 3 bursts was saved to " + *outputs.plotPath +
        ".\n\n";
    // Guards the substr below: a console shorter than the expected tail fails here instead of
    // throwing out_of_range.
    ASSERT_GE(outcome.console.size(), expectedEnd.size());
    EXPECT_EQ(outcome.console.substr(outcome.console.size() - expectedEnd.size()), expectedEnd)
        << outcome.console;
    // The report still has a line for every burst, the silent one included.
    EXPECT_EQ(outcome.report, expectedReport(setup.signal, 3));

    const std::optional<std::string> plot = fileBytes(*outputs.plotPath);
    ASSERT_TRUE(plot.has_value());
    // Searches the SVG text as raw bytes for the caption, which names the measurement time and the
    // resource.
    EXPECT_NE(plot->find(std::string("Measured ") + whole_run::MEASURED_AT + " on GPIB0::18"),
              std::string::npos);
}

// Reads each CSV row back and checks it against the power formula and against the report line for
// the same burst.
TEST_F(ResultOutputsRunTest, TheCsvFileReadsBackAsTheReportsPowers) {
    // Index 4 silences burst 5, whose row is checked at the end.
    setup.signal.silentBursts = {4};
    RunSettings outputs;
    outputs.csvPath = wholeRun.pathInFolder("bursts.csv");

    const RunOutcome outcome = wholeRun.run(setup, "7\n", outputs);

    ASSERT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED);
    const std::optional<std::string> csv = fileBytes(*outputs.csvPath);
    ASSERT_TRUE(csv.has_value() && outcome.report.has_value());
    const auto rows = csvRows(*csv);
    const auto reportLines = reportBurstLines(*outcome.report);
    // One header row plus one row per burst for the seven typed.
    ASSERT_EQ(rows.size(), 8U);
    ASSERT_EQ(reportLines.size(), 7U);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"burst", "rms_value", "power_dbm"}));
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE("burst " + std::to_string(i));
        ASSERT_EQ(rows[i].size(), 3U);
        EXPECT_EQ(rows[i][0], std::to_string(i));
        // The values read back must compare exactly, so the CSV text has to carry enough digits to
        // round-trip both numbers.
        const double value = std::strtod(rows[i][1].c_str(), nullptr);
        const double power = std::strtod(rows[i][2].c_str(), nullptr);
        EXPECT_EQ(tolvane::burstPowerDbm(value), power);
        // The report line is rebuilt from the CSV's power with two decimals, so the report and the
        // CSV cannot disagree by more than that rounding.
        EXPECT_EQ(reportLines[i - 1], "\tPower of burst[" + std::to_string(i) +
                                          "] = " + reportPowerText(power) + " dBm");
    }
    // Row 5 is the silent burst: a value of 0 maps to a power of -inf, and the burstPowerDbm check
    // above holds for it too.
    EXPECT_EQ(rows[5][1], "0");
    EXPECT_EQ(rows[5][2], "-inf");
}

TEST_F(ResultOutputsRunTest, EachFileNotWrittenHasItsOwnStatusAndTheOthersAreWritten) {
    // status is the exit status expected for one mix of writable and unwritable paths.
    struct Case {
        const char* name;
        bool reportWritable;
        bool csvWritable;
        bool plotWritable;
        int status;
    };
    // The first fault met is the run's status: the report is written first, then the CSV
    // file, then the plot.
    const Case cases[] = {
        {"the CSV file", true, false, true, tolvane::EXIT_CSV_NOT_WRITTEN},
        {"the plot", true, true, false, tolvane::EXIT_PLOT_NOT_WRITTEN},
        {"the CSV file and the plot", true, false, false, tolvane::EXIT_CSV_NOT_WRITTEN},
        {"the report and the plot", false, true, false, tolvane::EXIT_REPORT_NOT_WRITTEN},
    };
    // The expected status is the first failure in the order report, CSV file, plot. With the CSV
    // file and the plot both failing, the status is the CSV file's. With the report and the plot
    // failing, it is the report's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so files from one case never reach the next.
        whole_run::ReportFolder folder;
        // A folder that does not exist, so a file opened under it fails with "No such file or
        // directory".
        const std::string missing = folder.path() + "/no such folder/";
        const std::string reportPath = (c.reportWritable ? folder.path() + "/" : missing) + "r.txt";
        RunSettings outputs = whole_run::reportAt(reportPath);
        outputs.summary = true;
        outputs.csvPath = (c.csvWritable ? folder.path() + "/" : missing) + "b.csv";
        outputs.plotPath = (c.plotWritable ? folder.path() + "/" : missing) + "b.svg";

        // Runs with this case's settings, whose paths lie in the case's own folder.
        const RunOutcome outcome = whole_run::runWholeMeasurement(setup, "3\n", outputs);

        EXPECT_EQ(outcome.exitStatus, c.status);
        EXPECT_EQ(outcome.report.has_value(), c.reportWritable);
        EXPECT_EQ(fileBytes(*outputs.csvPath).has_value(), c.csvWritable);
        EXPECT_EQ(fileBytes(*outputs.plotPath).has_value(), c.plotWritable);
        // The summary is shown even when some files fail.
        EXPECT_NE(outcome.console.find("Summary of 3 bursts:\n"), std::string::npos);
        // Each unwritable file has its own message naming its path, and each writable one has
        // none. The report's own message is not checked here.
        for (const auto& [what, path, writable] :
             {std::make_tuple("CSV file", *outputs.csvPath, c.csvWritable),
              std::make_tuple("plot", *outputs.plotPath, c.plotWritable)}) {
            const std::string notWritten = std::string("The ") + what +
                                           " could not be written to " + path +
                                           ": No such file or directory.\n";
            EXPECT_EQ(outcome.console.find(notWritten) != std::string::npos, !writable)
                << outcome.console;
        }
    }
}

// Checks a run that receives no values: no file is written, and each earlier file is said to be
// left.
TEST_F(ResultOutputsRunTest, WithoutValuesNoFileIsWrittenAndEachIsSaidToBeLeft) {
    // With mavNeverSet, the run ends with EXIT_NO_REPLY_READY before any value is received.
    setup.device.mavNeverSet = true;
    const RunSettings outputs = allOutputs();

    const RunOutcome outcome = wholeRun.run(setup, "3\n", outputs);

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_NO_REPLY_READY);
    EXPECT_FALSE(fileBytes(*outputs.csvPath).has_value());
    EXPECT_FALSE(fileBytes(*outputs.plotPath).has_value());
    // Without values there are no figures, so no summary is shown.
    EXPECT_EQ(outcome.console.find("Summary of"), std::string::npos);
    // The messages come in the order report, CSV file, plot, with one empty line after the
    // report's message and one after the last.
    const std::string expectedEnd =
        "No burst values were received, so no report was written: an earlier report at " +
        wholeRun.reportPath() +
        " is left as it was.\n\n"
        "No CSV file was written either: an earlier file at " +
        *outputs.csvPath +
        " is left as it was.\n"
        "No plot was written either: an earlier file at " +
        *outputs.plotPath + " is left as it was.\n\n";
    ASSERT_GE(outcome.console.size(), expectedEnd.size());
    EXPECT_EQ(outcome.console.substr(outcome.console.size() - expectedEnd.size()), expectedEnd);
}

}  // namespace
