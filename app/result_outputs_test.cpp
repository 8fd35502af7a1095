// The results besides the report: the summary after the confirmation line, the CSV file and
// the plot, each written or reported on its own.
#include "app/result_outputs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/summary_text.h"
#include "report/burst_csv.h"
#include "tests/support/report_folder.h"

namespace tolvane {
namespace {

using whole_run::fileBytes;

const PlotCaption CAPTION{"2024-05-17 14:03:21", "GPIB0::18"};

class ResultOutputsTest : public ::testing::Test {
  protected:
    ResultOutputsTest() {
        burstValues.values[0] = 0.08;
        // A power of zero has no finite dBm value, so every output here is made with one such
        // value among the others.
        burstValues.values[1] = 0.0;  // -inf dBm
        burstValues.values[2] = 0.09;
        burstValues.count = 3;
    }

    std::string inFolder(const std::string& name) const { return folder.path() + "/" + name; }
    // A path whose folder does not exist: nothing can be created there.
    std::string unwritable(const std::string& name) const {
        return folder.path() + "/no such folder/" + name;
    }

    whole_run::ReportFolder folder;
    BurstValues burstValues;
    std::ostringstream console;
};

// Default RunSettings ask for no summary, limits or files, so both functions stay silent and
// neither outcome is set.
TEST_F(ResultOutputsTest, NothingAskedForShowsAndWritesNothing) {
    const ResultOutputsWritten written =
        writeResultOutputs(burstValues, RunSettings{}, CAPTION, console);
    EXPECT_EQ(console.str(), "");
    EXPECT_FALSE(written.csv.has_value());
    EXPECT_FALSE(written.plot.has_value());
    showResultOutputsNotWritten(RunSettings{}, console);
    EXPECT_EQ(console.str(), "");
}

TEST_F(ResultOutputsTest, TheSummaryThenEachFileWithWhereItWasSaved) {
    RunSettings options;
    options.summary = true;
    options.csvPath = inFolder("bursts.csv");
    options.plotPath = inFolder("bursts.svg");

    const ResultOutputsWritten written = writeResultOutputs(burstValues, options, CAPTION, console);

    // The expected text is built from the same summary functions. It is followed by one blank
    // line, then one saved line for each file, then a closing blank line.
    EXPECT_EQ(console.str(), burstSummaryText(summarizeBursts(burstValues)) + "\n" +
                                 "The CSV file of the 3 bursts was saved to " + *options.csvPath +
                                 ".\nThe plot of the 3 bursts was saved to " + *options.plotPath +
                                 ".\n\n");
    ASSERT_TRUE(written.csv && written.plot);
    EXPECT_TRUE(written.csv->written);
    EXPECT_TRUE(written.plot->written);
    // The file contents are compared with the text builders' output, so each file holds exactly
    // that output.
    EXPECT_EQ(fileBytes(*options.csvPath), burstCsvText(burstValues));
    EXPECT_EQ(fileBytes(*options.plotPath), burstPlotSvg(burstValues, CAPTION));
}

TEST_F(ResultOutputsTest, OneBurstIsSaidInTheSingular) {
    burstValues.count = 1;
    RunSettings options;
    options.csvPath = inFolder("one.csv");
    writeResultOutputs(burstValues, options, CAPTION, console);
    EXPECT_EQ(console.str(),
              "The CSV file of the 1 burst was saved to " + *options.csvPath + ".\n\n");
}

// This checks that one failed write does not stop the other and that each outcome is reported on
// its own.
TEST_F(ResultOutputsTest, AFileThatCannotBeWrittenIsReportedAndTheOtherIsWrittenAllTheSame) {
    struct Case {
        bool csvWritable;
        bool plotWritable;
    };
    // Each file failing alone, and both failing; both writable is covered by the test above.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string("csv ") + (c.csvWritable ? "writable" : "not") + ", plot " +
                     (c.plotWritable ? "writable" : "not"));
        RunSettings options;
        options.csvPath = c.csvWritable ? inFolder("b.csv") : unwritable("b.csv");
        options.plotPath = c.plotWritable ? inFolder("b.svg") : unwritable("b.svg");
        std::ostringstream shown;

        const ResultOutputsWritten written =
            writeResultOutputs(burstValues, options, CAPTION, shown);

        // The reason expected is the system's message for a folder that does not exist, which is
        // the path unwritable() gives.
        const std::string csvLine =
            c.csvWritable ? "The CSV file of the 3 bursts was saved to " + *options.csvPath + ".\n"
                          : "The CSV file could not be written to " + *options.csvPath +
                                ": No such file or directory.\nNo CSV file was written; an "
                                "earlier file there is left as it was.\n";
        const std::string plotLine =
            c.plotWritable ? "The plot of the 3 bursts was saved to " + *options.plotPath + ".\n"
                           : "The plot could not be written to " + *options.plotPath +
                                 ": No such file or directory.\nNo plot was written; an earlier "
                                 "file there is left as it was.\n";
        // A single closing blank line follows even when both writes fail.
        EXPECT_EQ(shown.str(), csvLine + plotLine + "\n");
        EXPECT_EQ(written.csv->written, c.csvWritable);
        EXPECT_EQ(written.csv->path, *options.csvPath);
        EXPECT_EQ(written.plot->written, c.plotWritable);
        // A failed write leaves no file at its path.
        EXPECT_EQ(fileBytes(*options.csvPath).has_value(), c.csvWritable);
        EXPECT_EQ(fileBytes(*options.plotPath).has_value(), c.plotWritable);
    }
}

TEST_F(ResultOutputsTest, WithoutValuesEachFileAskedForIsSaidNotToBeWritten) {
    RunSettings options;
    options.summary = true;
    // The summary is set but plays no part here: only the plot path gets a notice, and this
    // relative path is only printed, never opened.
    options.plotPath = "bursts.svg";
    showResultOutputsNotWritten(options, console);
    EXPECT_EQ(console.str(),
              "No plot was written either: an earlier file at bursts.svg is left as it was.\n\n");
}

}  // namespace
}  // namespace tolvane
