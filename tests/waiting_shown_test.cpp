// The waits as a terminal shows them: the capture's line while *OPC? is awaited, the reply's
// line redrawn between polls a few times a second, each blanked before the next line; a file
// or a pipe gets none of it. And the warning of a capture that cannot fit in the timeout, on
// every output.
#include <gtest/gtest.h>

#include <string>

#include "app/exit_status.h"
#include "tests/support/expected_output.h"
#include "tests/support/whole_run.h"

namespace {

using whole_run::PROMPT;
using whole_run::RunOutcome;
using whole_run::RunSeams;
using whole_run::WholeRun;

std::string blanked(const std::string& line) {
    return "\r" + line + "\r" + std::string(line.size(), ' ') + "\r";
}

class WaitingShownTest : public ::testing::Test {
  protected:
    WholeRun wholeRun;
    sim::SimulatedSetup setup;
};

TEST_F(WaitingShownTest, ATerminalSeesEachWaitAndThenTheDialogueAsBefore) {
    RunSeams terminal;
    terminal.terminal = true;
    const RunOutcome outcome = wholeRun.run(setup, "3\n", {}, terminal);

    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_MEASURED);
    // The reply comes after four polls, 60 ms in: one drawing of its line.
    const std::string waits = blanked("Waiting for the capture: at most 10.0 s") +
                              blanked("Waiting for the reply: 0.0 s of at most 10.0 s");
    EXPECT_EQ(outcome.console.substr(0, PROMPT.size() + waits.size()), PROMPT + waits);
    EXPECT_EQ(outcome.console.substr(PROMPT.size() + waits.size()),
              wholeRun.run(setup, "3\n").console.substr(PROMPT.size()));
}

TEST_F(WaitingShownTest, ALongWaitIsRedrawnAFewTimesASecond) {
    // The reply is ready after 700 ms of processing: drawn at 20, 280 and 540 ms of waiting.
    setup.timing.compressProcessing = std::chrono::milliseconds(700);
    RunSeams terminal;
    terminal.terminal = true;
    const std::string console = wholeRun.run(setup, "3\n", {}, terminal).console;

    const std::string last = "Waiting for the reply: 0.5 s of at most 10.0 s";
    const std::string drawn =
        "\rWaiting for the reply: 0.0 s of at most 10.0 s"
        "\rWaiting for the reply: 0.3 s of at most 10.0 s" +
        blanked(last) + "\nMessage Available";
    EXPECT_NE(console.find(drawn), std::string::npos) << console;
}

TEST_F(WaitingShownTest, AFileOrAPipeGetsNoLiveLine) {
    setup.timing.compressProcessing = std::chrono::milliseconds(700);
    const std::string console = wholeRun.run(setup, "3\n").console;
    EXPECT_EQ(console.find('\r'), std::string::npos);
    EXPECT_EQ(console.find("Waiting for"), std::string::npos);
}

TEST_F(WaitingShownTest, ACaptureThatCannotFitIsWarnedAboutBeforeItStartsAndTheRunGoesOn) {
    tolvane::RunSettings settings;
    settings.bursts = 450;
    settings.timeout = std::chrono::milliseconds(1000);
    const RunOutcome outcome = wholeRun.run(setup, "", settings);

    EXPECT_EQ(outcome.console.rfind("Warning: a capture of 450 bursts takes about 2177 ms", 0), 0u)
        << outcome.console;
    EXPECT_EQ(outcome.exitStatus, tolvane::EXIT_ANALYZER_STEP_FAILED);  // *OPC? timed out
}

}  // namespace
