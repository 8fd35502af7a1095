// What the operator reads of the report: the confirmation line, or the path, the reason and
// every burst's power when it could not be written.
#include "app/shown_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "tests/support/report_folder.h"

namespace tolvane {
namespace {

// The expected lines below read 1.0 as 10.00 dBm and 0.0 as -inf dBm.
BurstValues twoBursts() {
    BurstValues values;
    values.values[0] = 1.0;  // 10 dBm
    values.values[1] = 0.0;  // minus infinity
    values.count = 2;
    return values;
}

// Each test gets a fresh report folder and its own console stream.
class ShownReportTest : public ::testing::Test {
  protected:
    whole_run::ReportFolder folder;
    std::ostringstream console;
};

TEST_F(ShownReportTest, AWrittenReportIsConfirmedWithItsPathAndCount) {
    // A count of 0 is confirmed like any other: the line is written with the count as given, even
    // when no burst was kept.
    for (const std::int32_t count : {2, 0}) {
        SCOPED_TRACE(count);
        BurstValues values = twoBursts();
        values.count = count;
        std::ostringstream shown;

        EXPECT_TRUE(writeBurstReportShown(values, folder.reportPath(), shown).written);

        EXPECT_EQ(shown.str(), "The " + std::to_string(count) + " burst powers were saved to " +
                                   folder.reportPath() + " file.\n\n");
    }
}

TEST_F(ShownReportTest, AReportThatCannotBeWrittenIsNamedAndThePowersAreShownInstead) {
    // A file inside a folder that does not exist cannot be created, so the write fails with
    // ENOENT, whose system message the expected text includes.
    const std::string path = folder.path() + "/no-such-folder/tolvane.txt";

    const FileWriteOutcome outcome = writeBurstReportShown(twoBursts(), path, console);

    EXPECT_FALSE(outcome.written);
    // The expected text is the failure notice, then the count line, then each burst on a
    // tab-indented line, with the zero value shown as -inf dBm.
    EXPECT_EQ(console.str(), "The report could not be written to " + path + ": " +
                                 std::generic_category().message(ENOENT) +
                                 ".\nNo report was written; an earlier report there is left as "
                                 "it was. The burst powers follow.\n\n"
                                 "Power of 2 GSM/EDGE bursts:\n\n"
                                 "\tPower of burst[1] = 10.00 dBm\n"
                                 "\tPower of burst[2] = -inf dBm\n\n");
}

}  // namespace
}  // namespace tolvane
