// Whole runs interrupted at each point where the program waits, in-process against the
// simulated analyzer with the test's own interrupt flag: what the analyzer was sent (its
// display turned back on once the setup turned it off), both sessions closed last in the
// trace, the report written only from values already read in full, and the status.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "tests/support/expected_output.h"
#include "tests/support/whole_run.h"

namespace {

using whole_run::expectedReport;
using whole_run::InterruptDuring;
using whole_run::PROMPT;
using whole_run::RunOutcome;
using whole_run::RunSeams;
using whole_run::WholeRun;

const std::string EARLIER_REPORT = "an earlier report\n";
const std::string SETUP_START = ":INST:SEL BASIC;";
const std::string SWEEP = ":WAV:SWE:TIME 13.846154ms\n";
const std::string RMS_REQUEST = ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3\n";
const std::string DISPLAY_ON = "DISP:ENAB 1\n";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        found.push_back(line);
    }
    return found;
}

// The messages sent, the setup cut to its start.
std::vector<std::string> sentShort(const std::vector<std::string>& sent) {
    std::vector<std::string> shortened;
    for (const std::string& message : sent) {
        shortened.push_back(message.rfind(SETUP_START, 0) == 0 ? SETUP_START : message);
    }
    return shortened;
}

// Both sessions closed, the instrument's first, as the trace's last two lines.
void expectBothClosedLast(const std::string& trace) {
    const std::vector<std::string> traced = lines(trace);
    ASSERT_GE(traced.size(), 2u) << trace;
    const std::string closed = "): VI_SUCCESS (0x00000000)";
    for (std::size_t back = 1; back <= 2; ++back) {
        const std::string& line = traced[traced.size() - back];
        EXPECT_NE(line.find(" viClose(session "), std::string::npos) << trace;
        EXPECT_NE(line.find(closed), std::string::npos) << trace;
    }
}

class InterruptedRunTest : public ::testing::Test {
  protected:
    void SetUp() override { wholeRun.placeReport(EARLIER_REPORT); }

    WholeRun wholeRun;
    sim::SimulatedSetup setup;
};

TEST_F(InterruptedRunTest, AtEachPointTheAnalyzerIsLeftCleanAndTheRunEndsWith130) {
    struct Case {
        const char* point;
        RunSeams seams;
        std::vector<std::string> sent;
        bool reported;  // the values were read in full: the report is written from them
        // The status: the interrupt's, unless the analyzer's queued errors were met before it.
        int status = tolvane::EXIT_INTERRUPTED;
    };
    const auto during = [](const char* operation, const char* format = "", int occurrence = 1) {
        RunSeams seams;
        seams.interruptDuring = InterruptDuring{operation, format, occurrence};
        return seams;
    };
    RunSeams atPrompt;
    atPrompt.interruptAtPrompt = true;
    const std::vector<std::string> beforeCapture{SETUP_START, SWEEP, "STAT:OPER:EVENT?\n",
                                                 "INIT:IMM\n", "*OPC?\n"};
    std::vector<std::string> requested = beforeCapture;
    requested.push_back(RMS_REQUEST);
    const auto then = [](std::vector<std::string> sent, const std::vector<std::string>& more) {
        sent.insert(sent.end(), more.begin(), more.end());
        return sent;
    };
    const Case cases[] = {
        {"the prompt", atPrompt, {}, false},
        {"the session's clear", during("viClear"), {}, false},
        {"the setup", during("viPrintf", "%s"), {SETUP_START, SWEEP, DISPLAY_ON}, false},
        {"the capture", during("viQueryf", "*OPC?"), then(beforeCapture, {DISPLAY_ON}), false},
        {"the poll wait", during("viReadSTB", "", 2), then(requested, {DISPLAY_ON}), false},
        {"the block read", during("viRead"), then(requested, {DISPLAY_ON}), true},
        {"the error-queue drain", during("viPrintf", "SYST:ERR?"),
         then(requested, {"SYST:ERR?\n", DISPLAY_ON}), true},
        {"the display's return", during("viPrintf", "DISP:ENAB 1"),
         then(requested, {"SYST:ERR?\n", "SYST:ERR?\n", "SYST:ERR?\n", DISPLAY_ON}), true,
         tolvane::EXIT_ANALYZER_ERRORS},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.point);
        wholeRun.placeReport(EARLIER_REPORT);
        c.seams.trace = true;
        // Two errors queued, so that an interrupted drain has more to read.
        setup.device.rejectedHeaders = {":CAL:AUTO", ":WAV:DEC:FACT"};
        tolvane::RunSettings settings;
        if (!c.seams.interruptAtPrompt) {
            settings.bursts = 3;
        }
        const RunOutcome outcome = wholeRun.run(setup, "3\n", settings, c.seams);

        EXPECT_EQ(outcome.exitStatus, c.status);
        EXPECT_EQ(sentShort(outcome.sent), c.sent);
        expectBothClosedLast(outcome.trace);
        EXPECT_EQ(outcome.report, c.reported ? expectedReport(setup.signal, 3) : EARLIER_REPORT);
        const bool saidStopped =
            outcome.console.find(
                "Interrupted: the measurement stopped, so no report was "
                "written: an earlier report at " +
                wholeRun.reportPath() + " is left as it was.\n\n") != std::string::npos;
        EXPECT_EQ(saidStopped, !c.reported) << outcome.console;
    }
}

TEST_F(InterruptedRunTest, AtThePromptNothingIsSentAndTheInputIsNotTakenAsEnded) {
    RunSeams seams;
    seams.interruptAtPrompt = true;
    const RunOutcome outcome = wholeRun.run(setup, "", {}, seams);

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_INTERRUPTED);
    EXPECT_EQ(outcome.console, PROMPT +
                                   "\nInterrupted: the measurement stopped, so no report was "
                                   "written: an earlier report at " +
                                   wholeRun.reportPath() + " is left as it was.\n\n");
}

TEST_F(InterruptedRunTest, TheDrainStopsAndTheValuesAlreadyReadAreReported) {
    setup.device.rejectedHeaders = {":CAL:AUTO", ":WAV:DEC:FACT"};
    RunSeams seams;
    seams.interruptDuring = InterruptDuring{"viPrintf", "SYST:ERR?", 1};
    const RunOutcome outcome = wholeRun.run(setup, "3\n", {}, seams);

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_INTERRUPTED);
    const std::string expectedEnd =
        "Querying instrument to see if any errors in Queue.\n"
        "-113,\"Undefined header\"\n\n"
        "Interrupted: the rest of the error queue was not read.\n\n"
        "The analyzer reported 1 error: it refused or changed part of what it was asked, so the "
        "powers may not be what was asked for.\n\n"
        "The 3 burst powers were saved to " +
        wholeRun.reportPath() + " file.\n\n";
    ASSERT_GE(outcome.console.size(), expectedEnd.size());
    EXPECT_EQ(outcome.console.substr(outcome.console.size() - expectedEnd.size()), expectedEnd);
}

// An interrupt raised while a call is under way that then fails (a capture that never ends,
// a block cut short) was met first: the failure is named, the display comes back on, the
// sessions are closed and the status is the interrupt's.
TEST_F(InterruptedRunTest, AStepThatFailsAfterTheInterruptIsNamedAndTheStatusIs130) {
    struct Case {
        const char* point;
        void (*fault)(sim::SimulatedSetup&);
        InterruptDuring during;
        const char* named;
    };
    const Case cases[] = {
        {"a capture that never ends",
         [](sim::SimulatedSetup& s) { s.device.captureNeverEnds = true; },
         InterruptDuring{"viQueryf", "*OPC?", 1}, "VI_ERROR_TMO"},
        {"a block cut short",
         [](sim::SimulatedSetup& s) {
             s.device.blockCutAfterHeader = true;
             s.device.blockCutAfterDataBytes = 12;
         },
         InterruptDuring{"viRead", "", 1}, "only 12 arrived"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        wholeRun.placeReport(EARLIER_REPORT);
        sim::SimulatedSetup faulty = setup;
        c.fault(faulty);
        RunSeams seams;
        seams.trace = true;
        seams.interruptDuring = c.during;
        tolvane::RunSettings settings;
        settings.bursts = 3;
        const RunOutcome outcome = wholeRun.run(faulty, "", settings, seams);

        EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_INTERRUPTED);
        EXPECT_NE(outcome.console.find(c.named), std::string::npos) << outcome.console;
        EXPECT_EQ(sentShort(outcome.sent).back(), DISPLAY_ON);
        expectBothClosedLast(outcome.trace);
    }
}

TEST_F(InterruptedRunTest, AFaultMetBeforeTheInterruptIsTheStatus) {
    // The drain meets no reply (9), then the interrupt comes as the display is turned back on.
    setup.device.errorQueueNeverAnswers = true;
    RunSeams seams;
    seams.interruptDuring = InterruptDuring{"viPrintf", "DISP:ENAB 1", 1};
    const RunOutcome outcome = wholeRun.run(setup, "3\n", {}, seams);

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_ERROR_QUEUE_UNREAD);
    EXPECT_EQ(outcome.report, expectedReport(setup.signal, 3));
}

TEST_F(InterruptedRunTest, AnInterruptBeforeAFailedCloseIsTheStatus) {
    setup.bus.closeFails = true;
    RunSeams seams;
    seams.interruptDuring = InterruptDuring{"viReadSTB", "", 1};
    EXPECT_EQ(wholeRun.run(setup, "3\n", {}, seams).exitStatus, tolvane::EXIT_INTERRUPTED);
}

}  // namespace
