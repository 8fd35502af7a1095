// Whole measurement runs against the simulated analyzer, in virtual time: what the operator
// sees, what the analyzer receives and the report, byte for byte.
#include "tests/support/whole_run.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "simulated_analyzer/simulated_bus.h"
#include "tests/support/expected_output.h"

namespace {

using whole_run::expectedReport;
using whole_run::PROMPT;
using whole_run::RunOutcome;
using whole_run::WholeRun;

// The whole configuration goes out as one message, always the first one sent, ending in a newline.
const std::string SETUP_MESSAGE =
    ":INST:SEL BASIC;*RST;*CLS;:DISP:ENAB 0;:FORM REAL,64;:FORM:BORD SWAP;:CONF:WAV;"
    ":INIT:CONT 0;:CAL:AUTO OFF;:FREQ:CENTER 935.2MHz;:WAV:ACQ:PACK MED;:WAV:BAND:TYPE FLAT;"
    ":WAV:DEC:FACT 4;:WAV:DEC:STAT ON;:DISP:WAV:WIND1:TRAC:Y:RLEV 5;:WAV:BWID:RES 300kHz;"
    ":POW:RF:ATT 5;:WAV:TRIG:SOUR IF;:TRIG:SEQ:IF:LEV -20;\n";

// The line printed once the reply's status bit is seen, byte for byte as the program prints it,
// followed by a blank line.
std::string pollLine(int polls) {
    return "\nMessage Available statuts bit set after " + std::to_string(polls) +
           " serial poles.\n\n";
}

// Counts only exact matches, newline included.
int count(const std::vector<std::string>& messages, const std::string& message) {
    int found = 0;
    for (const std::string& m : messages) {
        found += m == message ? 1 : 0;
    }
    return found;
}

class WholeRunTest : public ::testing::Test {
  protected:
    WholeRun wholeRun;
    sim::SimulatedSetup setup;
};

TEST_F(WholeRunTest, AHealthyThreeBurstRunByteForByte) {
    const RunOutcome outcome = wholeRun.run(setup, "3\n");

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED);
    // The poll count is read back from the simulator, and the next check pins it to 4.
    EXPECT_EQ(outcome.console, PROMPT + pollLine(sim::serialPollCount()) +
                                   "Getting the burst data in binary format...\n"
                                   "Please wait...\n\n"
                                   "Querying instrument to see if any errors in Queue.\n"
                                   "+0,\"No error\"\n\n"
                                   "The 3 burst powers were saved to " +
                                   wholeRun.reportPath() + " file.\n\n");
    EXPECT_EQ(sim::serialPollCount(), 4);  // 45 ms of processing, a poll every 20 ms
    EXPECT_EQ(outcome.report, expectedReport(setup.signal, 3));
    // The order is the program's sequence: setup, sweep time, then the remaining messages through
    // to turning the display back on. The sweep time, 13.846154 ms for 3 bursts, is 3 times the
    // 4.61538461538E-3 s per burst that appears in the CALC:DATA0:COMP? arguments.
    EXPECT_EQ(sim::receivedMessages(),
              std::vector<std::string>({SETUP_MESSAGE, ":WAV:SWE:TIME 13.846154ms\n",
                                        "STAT:OPER:EVENT?\n", "INIT:IMM\n", "*OPC?\n",
                                        ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3\n",
                                        "SYST:ERR?\n", "DISP:ENAB 1\n"}));
}

TEST_F(WholeRunTest, TheSweepTimeIsSentAsTypedWithSixDecimals) {
    struct Case {
        const char* answer;
        const char* sweepTime;
    };
    // Each sweep time is the answer times 4.6153846 ms: -2 gives -9.230769 and 450 gives
    // 2076.923070. The spaces around 450 are dropped before the number is read.
    const Case cases[] = {
        {"0\n", ":WAV:SWE:TIME 0.000000ms\n"},
        {"-2\n", ":WAV:SWE:TIME -9.230769ms\n"},
        {"  450 \n", ":WAV:SWE:TIME 2076.923070ms\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        wholeRun.run(setup, c.answer);
        const std::vector<std::string> sent = sim::receivedMessages();
        // ASSERT rather than EXPECT, so that sent[1] is never read from a shorter list.
        ASSERT_GE(sent.size(), 2U);
        EXPECT_EQ(sent[1], c.sweepTime);
        // The whole sequence ran on, to the display being turned back on.
        EXPECT_EQ(sent.back(), "DISP:ENAB 1\n");
    }
}

TEST_F(WholeRunTest, NoBurstsGiveAReportWithTheCountOnly) {
    const RunOutcome outcome = wholeRun.run(setup, "0\n");

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED);
    // The report's lines end in CRLF, and with no bursts only the header and the count line
    // remain.
    EXPECT_EQ(outcome.report, "Tolvane.exe Output\r\n\r\n\r\nPower of 0 GSM/EDGE bursts:\r\n\r\n");
    EXPECT_NE(outcome.console.find("The 0 burst powers were saved to " + wholeRun.reportPath() +
                                   " file.\n\n"),
              std::string::npos);
}

TEST_F(WholeRunTest, ANegativeAnswerIsPassedOnAndTheAnalyzersErrorShown) {
    const RunOutcome outcome = wholeRun.run(setup, "-2\n");

    // The analyzer's -222 is printed first, and the error queue is read on until "+0,\"No error\""
    // appears.
    EXPECT_NE(outcome.console.find("Querying instrument to see if any errors in Queue.\n"
                                   "-222,\"Data out of range\"\n\n+0,\"No error\"\n\n"),
              std::string::npos);
}

TEST_F(WholeRunTest, AReplyReadyAtTheFirstPollIsCountedOnce) {
    // With no processing time the reply is ready by the first poll, so exactly one poll is counted
    // and printed.
    setup.timing.compressProcessing = tolvane::Microseconds::zero();

    const RunOutcome outcome = wholeRun.run(setup, "3\n");

    EXPECT_EQ(sim::serialPollCount(), 1);
    EXPECT_NE(outcome.console.find(pollLine(1)), std::string::npos);
    EXPECT_EQ(outcome.report, expectedReport(setup.signal, 3));
}

TEST_F(WholeRunTest, KQueuedErrorsGiveKPlusOneReplies) {
    const std::vector<std::string> rejectable = {":CAL:AUTO", ":WAV:BWID:RES", ":POW:RF:ATT"};
    // k runs from 0 through all three headers; `assign` replaces the rejected list on every pass,
    // because the setup is shared across passes.
    for (std::size_t k = 0; k <= rejectable.size(); ++k) {
        SCOPED_TRACE(k);
        // The cast makes the iterator offset a signed type.
        setup.device.rejectedHeaders.assign(rejectable.begin(),
                                            rejectable.begin() + static_cast<std::ptrdiff_t>(k));

        const RunOutcome outcome = wholeRun.run(setup, "3\n");

        std::string drained = "Querying instrument to see if any errors in Queue.\n";
        for (std::size_t i = 0; i < k; ++i) {
            drained += "-113,\"Undefined header\"\n\n";
        }
        drained += "+0,\"No error\"\n\n";
        if (k > 0) {
            drained += "The analyzer reported " + std::to_string(k) +
                       (k == 1 ? " error" : " errors") +
                       ": it refused or changed part of what it was asked, so the powers may not "
                       "be what was asked for.\n\n";
        }
        drained += "The 3 burst powers";
        EXPECT_NE(outcome.console.find(drained), std::string::npos) << outcome.console;
        // Each rejected header queues one -113, and the queue is read until "+0", so there are k +
        // 1 SYST:ERR? queries.
        EXPECT_EQ(count(sim::receivedMessages(), "SYST:ERR?\n"), static_cast<int>(k + 1));
        // The report is written from the values that arrived; the analyzer's errors are named
        // in the status.
        EXPECT_EQ(outcome.report, expectedReport(setup.signal, 3));
        EXPECT_EQ(outcome.exitStatus,
                  k == 0 ? tolvane::EXIT_MEASURED : tolvane::EXIT_ANALYZER_ERRORS);
    }
}

TEST_F(WholeRunTest, FourHundredFiftyBurstsAllReachTheReport) {
    // 450 bursts checks that every value read reaches the report.
    const RunOutcome outcome = wholeRun.run(setup, "450\n");

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED);
    EXPECT_EQ(outcome.report, expectedReport(setup.signal, 450));
}

TEST_F(WholeRunTest, AnExistingReportIsReplacedWhole) {
    // The earlier report is much longer than the new one, so any leftover tail would show in the
    // whole-file comparison.
    wholeRun.placeReport(std::string(20000, '#') + "\r\nan earlier and longer report\r\n");

    const RunOutcome outcome = wholeRun.run(setup, "3\n");

    EXPECT_EQ(outcome.report, expectedReport(setup.signal, 3));
}

TEST_F(WholeRunTest, AnAnswerRetypedAfterAMistakeIsMeasured) {
    // The answers end in CRLF. The word is rejected with a message and the prompt is shown again;
    // the second answer, 2, is the one measured.
    const RunOutcome outcome = wholeRun.run(setup, "three\r\n2\r\n");

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED);
    const std::string retyped =
        PROMPT +
        "\"three\" is not a whole number. Please type one whole number of bursts, such as 3.\n" +
        PROMPT + pollLine(sim::serialPollCount());
    EXPECT_EQ(outcome.console.substr(0, retyped.size()), retyped);
    EXPECT_EQ(outcome.report, expectedReport(setup.signal, 2));
}

}  // namespace
