// Whole runs for the bench at hand against the simulated analyzer in virtual time: the loss
// through the report, the summary and the CSV file; the verdict line and its status; and each
// wrong setting the simulated analyzer answers as an analyzer would (off channel, the trigger
// above the bursts, an overloaded input) with its cure.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/exit_status.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/report_folder.h"
#include "tests/support/whole_run.h"

namespace {

using tolvane::RunSettings;
using whole_run::fileBytes;
using whole_run::RunOutcome;
using whole_run::WholeRun;

// The report of `count` bursts, each at `power` as the report writes it.
std::string reportOfEqualBursts(int count, const std::string& power) {
    std::string report = "Tolvane.exe Output\r\n\r\n\r\nPower of " + std::to_string(count) +
                         " GSM/EDGE bursts:\r\n\r\n";
    for (int burst = 1; burst <= count; ++burst) {
        report += "\tPower of burst[" + std::to_string(burst) + "] = " + power + " dBm\r\n";
    }
    return report;
}

bool consoleHas(const RunOutcome& outcome, const std::string& text) {
    return outcome.console.find(text) != std::string::npos;
}

class BenchRunTest : public ::testing::Test {
  protected:
    BenchRunTest() {
        setup.signal.powerSpreadDb = 0.0;  // every burst at the nominal level
    }
    std::string confirmation(int count) const {
        return "The " + std::to_string(count) + " burst powers were saved to " +
               wholeRun.reportPath() + " file.\n\n";
    }

    WholeRun wholeRun;
    sim::SimulatedSetup setup;
};

// A transmitter of -10 dBm through a 30 dB pad: the analyzer sees -40 dBm, under the built-in
// trigger level, so the trigger goes under it too; every output shows -10 dBm and says so.
TEST_F(BenchRunTest, TheLossIsAddedInTheReportTheSummaryAndTheCsvFile) {
    setup.signal.nominalPowerDbm = -40.0;
    RunSettings settings;
    settings.lossDb = 30.0;
    settings.ifTriggerLevelDbm = -50.0;
    settings.summary = true;
    settings.csvPath = wholeRun.pathInFolder("bursts.csv");

    const RunOutcome outcome = wholeRun.run(setup, "2\n", settings);

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED) << outcome.console;
    EXPECT_EQ(outcome.report, reportOfEqualBursts(2, "-10.00"));
    EXPECT_TRUE(consoleHas(outcome, confirmation(2) +
                                        "Summary of 2 bursts:\n"
                                        "  Loss added:             30.00 dB   (the powers are the "
                                        "transmitter's)\n"
                                        "  Mean power:            -10.00 dBm  (mean of the linear "
                                        "powers)\n"))
        << outcome.console;
    const std::optional<std::string> csv = fileBytes(*settings.csvPath);
    ASSERT_TRUE(csv.has_value());
    EXPECT_EQ(csv->substr(0, csv->find("\r\n")), "burst,rms_value,loss_db,power_dbm");
    EXPECT_NE(csv->find("\r\n1,"), std::string::npos);
    EXPECT_NE(csv->find(",30,-10"), std::string::npos) << *csv;
}

TEST_F(BenchRunTest, TheVerdictFollowsTheConfirmationAndAFailHasItsStatus) {
    struct Case {
        const char* name;
        tolvane::PowerLimits limits;
        const char* verdict;
        int status;
    };
    setup.signal.nominalPowerDbm = -12.0;
    setup.signal.silentBursts = {1};  // burst 2
    const Case cases[] = {
        {"silent burst fails",
         {-13.0, -11.0},
         "FAIL: 1 of 3 bursts outside the limits of -13.00 to -11.00 dBm: burst 2 power not "
         "finite (-inf).\n\n",
         tolvane::EXIT_LIMITS_FAILED},
        {"below the low limit",
         {-11.5, -11.0},
         "FAIL: 3 of 3 bursts outside the limits of -11.50 to -11.00 dBm: burst 1 0.50 dB below, "
         "burst 2 power not finite (-inf), burst 3 0.50 dB below.\n\n",
         tolvane::EXIT_LIMITS_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSettings settings;
        settings.limits = c.limits;
        const RunOutcome outcome = wholeRun.run(setup, "3\n", settings);
        EXPECT_EQ(outcome.exitStatus, c.status);
        const std::string end = confirmation(3) + c.verdict;
        ASSERT_GE(outcome.console.size(), end.size());
        EXPECT_EQ(outcome.console.substr(outcome.console.size() - end.size()), end);
        EXPECT_TRUE(outcome.report.has_value());
    }

    setup.signal.silentBursts.clear();
    RunSettings passing;
    passing.limits = tolvane::PowerLimits{-12.0, -12.0};
    const RunOutcome passed = wholeRun.run(setup, "3\n", passing);
    EXPECT_EQ(passed.exitStatus, tolvane::EXIT_MEASURED);
    EXPECT_TRUE(consoleHas(passed, confirmation(3) +
                                       "PASS: all 3 bursts within the limits of -12.00 to -12.00 "
                                       "dBm.\n\n"))
        << passed.console;
}

// A FAIL is the status only when nothing else failed: a CSV file that cannot be written wins,
// and the verdict is still shown.
TEST_F(BenchRunTest, AnEarlierFaultIsTheStatusOfAFailedRun) {
    RunSettings settings;
    settings.limits = tolvane::PowerLimits{0.0, 1.0};
    settings.csvPath = wholeRun.pathInFolder("no such folder/bursts.csv");
    const RunOutcome outcome = wholeRun.run(setup, "2\n", settings);
    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_CSV_NOT_WRITTEN);
    EXPECT_TRUE(consoleHas(outcome, confirmation(2) + "FAIL: 2 of 2 bursts outside"));
}

// The transmitter on ARFCN 512 of DCS 1800: at the built-in 935.2 MHz the analyzer sees only
// its noise floor; tuned by the channel plan it measures the bursts.
TEST_F(BenchRunTest, OffChannelOnlyTheNoiseFloorIsMeasured) {
    setup.signal.carrierFrequencyMhz = 1805.2;
    setup.signal.noiseFloorDbm = -80.0;
    const RunOutcome offChannel = wholeRun.run(setup, "2\n", RunSettings{});
    EXPECT_EQ(offChannel.exitStatus, tolvane::EXIT_MEASURED);
    EXPECT_EQ(offChannel.report, reportOfEqualBursts(2, "-80.00"));

    RunSettings tuned;
    tuned.centreFrequencyMhz = 1805.2;
    const RunOutcome onChannel = wholeRun.run(setup, "2\n", tuned);
    EXPECT_EQ(onChannel.exitStatus, tolvane::EXIT_MEASURED);
    EXPECT_EQ(onChannel.report, reportOfEqualBursts(2, "-12.00"));
    EXPECT_NE(onChannel.sent.front().find(":FREQ:CENTER 1805.2MHz;"), std::string::npos);
}

// With the IF trigger above the bursts nothing triggers: the capture never ends, *OPC? times
// out and the run stops there, leaving no report.
TEST_F(BenchRunTest, ATriggerAboveTheBurstsNeverFires) {
    RunSettings settings;
    settings.ifTriggerLevelDbm = -11.0;
    const RunOutcome outcome = wholeRun.run(setup, "2\n", settings);
    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_ANALYZER_STEP_FAILED);
    EXPECT_TRUE(consoleHas(
        outcome, "Could not wait for the end of the capture: VI_ERROR_TMO (0xBFFF0015).\n"))
        << outcome.console;
    EXPECT_FALSE(outcome.report.has_value());

    settings.ifTriggerLevelDbm = -12.0;  // the bursts' own level triggers
    EXPECT_EQ(wholeRun.run(setup, "2\n", settings).report, reportOfEqualBursts(2, "-12.00"));
}

// A +3 dBm transmitter straight into the built-in input: 3 dBm less 5 dB of attenuation is
// over the mixer's -10 dBm, so the analyzer queues its overload error and reads the bursts
// compressed, at -5 dBm. With 15 dB of attenuation the same signal measures at its true power.
TEST_F(BenchRunTest, AnOverloadedInputIsReportedAndCuredByAttenuation) {
    setup.signal.nominalPowerDbm = 3.0;
    const RunOutcome overloaded = wholeRun.run(setup, "2\n", RunSettings{});
    EXPECT_TRUE(consoleHas(overloaded, "+201,\"Input overload\"\n")) << overloaded.console;
    EXPECT_EQ(overloaded.report, reportOfEqualBursts(2, "-5.00"));
    // The analyzer's overload error is one of its own errors: the run is not a success.
    EXPECT_EQ(overloaded.exitStatus, tolvane::EXIT_ANALYZER_ERRORS);

    // Above the reference level too: 3 dBm over a reference level of 0 reads at 0 dBm.
    RunSettings lowReference;
    lowReference.attenuationDb = 15.0;
    lowReference.referenceLevelDbm = 0.0;
    const RunOutcome clipped = wholeRun.run(setup, "2\n", lowReference);
    EXPECT_TRUE(consoleHas(clipped, "+201,\"Input overload\"\n"));
    EXPECT_EQ(clipped.report, reportOfEqualBursts(2, "0.00"));

    RunSettings cured;
    cured.attenuationDb = 15.0;
    const RunOutcome clean = wholeRun.run(setup, "2\n", cured);
    EXPECT_EQ(clean.exitStatus, tolvane::EXIT_MEASURED);
    EXPECT_FALSE(consoleHas(clean, "+201"));
    EXPECT_EQ(clean.report, reportOfEqualBursts(2, "3.00"));
}

// The options on the command line of the whole program reach the setup string.
TEST_F(BenchRunTest, TheProgramTunesToTheChannelItIsGiven) {
    setup.signal.carrierFrequencyMhz = 1747.8;
    const RunOutcome outcome = whole_run::runWholeProgram(
        setup,
        {"--band", "dcs1800", "--arfcn", "700", "--uplink", "--bursts", "2", "--report",
         wholeRun.reportPath(), "--loss=-3", "--limits", "-15.5:-14.5"},
        "", wholeRun.reportPath());
    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED) << outcome.console << outcome.errors;
    EXPECT_EQ(outcome.report, reportOfEqualBursts(2, "-15.00"));
    ASSERT_FALSE(outcome.sent.empty());
    EXPECT_NE(outcome.sent.front().find(":FREQ:CENTER 1747.8MHz;"), std::string::npos);
    EXPECT_TRUE(consoleHas(outcome, "PASS: all 2 bursts within the limits of -15.50 to -14.50"));
}

}  // namespace
