// The run's own decisions on the scripted session: the sessions it opens and closes, what it
// sends when, and its exit status.
#include "app/measurement_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "interruption/interrupt_flag.h"
#include "tests/support/scripted_session.h"

namespace fs = std::filesystem;

namespace tolvane {
namespace {

// An rms value of 1.0 is 10 dBm.
const std::string ONE_VALUE_BLOCK =
    std::string("#18") + std::string("\0\0\0\0\0\0\xF0\x3F", 8) + "\n";

// Each test gets a fresh scripted session on a virtual clock, an input stream for the prompt's
// answer, a captured console, and a report path in a directory of its own.
class MeasurementRunTest : public ::testing::Test {
  protected:
    // The directory is named after the test and emptied first, so a report left by an earlier run
    // cannot make reportExists pass.
    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("tolvane-run-" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(directory);
        fs::create_directories(directory);
        environment.visa = session.operations();
        environment.clock = &clock;
        environment.in = &in;
        environment.out = &out;
        settings.reportPath = (directory / "tolvane.txt").string();
        // The status byte the session reports by default. The no-reply test swaps in 0x00 to make
        // the run find no reply ready.
        session.statusBytes({0x10});
    }
    void TearDown() override { fs::remove_all(directory); }

    // Sets the answer the burst prompt reads, then runs once against the fixture's session.
    int run(const std::string& answer) {
        in.str(answer);
        return runMeasurement(environment, settings);
    }

    std::vector<std::string> closes() const {
        std::vector<std::string> found;
        for (const std::string& call : session.calls()) {
            // rfind from position 0 is a prefix test, so only calls starting with viClose are
            // kept, in their order.
            if (call.rfind("viClose", 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }

    bool reportExists() const { return fs::exists(settings.reportPath); }

    fs::path directory;
    VirtualClock clock;
    // Declared after clock, so the clock is built first and outlives the session that holds its
    // address.
    scripted::ScriptedSession session{&clock};
    std::istringstream in;
    std::ostringstream out;
    RunEnvironment environment;
    RunSettings settings;
};

// The session answers with one value and an empty error queue. The closes are named by handle: the
// instrument's session is closed before the manager's, and closing the manager is the very last
// call.
TEST_F(MeasurementRunTest, AHealthyRunSetsTheTimeoutClosesInstrumentThenManagerAndEndsWithZero) {
    session.reply(ONE_VALUE_BLOCK);
    session.reply("+0,\"No error\"\n");

    EXPECT_EQ(run("1\n"), EXIT_MEASURED);

    // 10000 ms is what the default settings give the session.
    EXPECT_EQ(session.timeoutMs(), 10000U);
    const std::vector<std::string>& calls = session.calls();
    ASSERT_GE(calls.size(), 4U);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              std::vector<std::string>(
                  {"viOpenDefaultRM", "viOpen GPIB0::18", "viSetAttribute", "viClear"}));
    EXPECT_EQ(closes(), std::vector<std::string>({"viClose 2", "viClose 1"}));
    EXPECT_EQ(calls.back(), "viClose 1");
    EXPECT_TRUE(reportExists());
}

TEST_F(MeasurementRunTest, ASessionThatCannotBeOpenedSendsNothingAndFails) {
    // One error status and one positive warning status. After the warning, runMeasurement also
    // closes the instrument session it was handed. In both cases the manager, which opened, is
    // closed last.
    for (const ViStatus openStatus : {VI_ERROR_RSRC_NFOUND, VI_SUCCESS_DEV_NPRESENT}) {
        SCOPED_TRACE(openStatus);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        caseSession.openStatus(openStatus);
        // A copy of the fixture's environment, pointed at this case's own session, console and
        // input, so each case starts from nothing.
        RunEnvironment caseEnvironment = environment;
        caseEnvironment.visa = caseSession.operations();
        std::ostringstream caseOut;
        caseEnvironment.out = &caseOut;
        std::istringstream caseIn("3\n");
        caseEnvironment.in = &caseIn;

        EXPECT_EQ(runMeasurement(caseEnvironment, settings), EXIT_NO_INSTRUMENT_SESSION);
        EXPECT_EQ(caseOut.str(), "Could not open a session to GPIB device at address 18!\n");
        // No message reaches the instrument and no report appears when no session opens.
        EXPECT_TRUE(caseSession.messages().empty());
        EXPECT_EQ(caseSession.calls().back(), "viClose 1");
        EXPECT_FALSE(fs::exists(settings.reportPath));
    }
}

TEST_F(MeasurementRunTest, EndOfInputClosesTheSessionsAndSendsNothing) {
    // An answer that is not a number leaves no burst count. The console is not a terminal here, so
    // the run waits for no interrupt, ends with EXIT_NO_BURST_COUNT, and still closes both
    // sessions.
    EXPECT_EQ(run("not a number\n"), EXIT_NO_BURST_COUNT);

    EXPECT_TRUE(session.messages().empty());
    EXPECT_EQ(closes(), std::vector<std::string>({"viClose 2", "viClose 1"}));
    EXPECT_FALSE(reportExists());
}

// A clock whose sleeps raise the run's interrupt flag once they add up to `after`: an
// operator's Ctrl+C whose handler runs a moment after the console's read ended.
class InterruptingClock final : public Clock {
  public:
    // Wraps a VirtualClock, so no real time passes. Each sleep advances it, and the flag is raised
    // once its time reaches after_.
    InterruptingClock(InterruptFlag& flag, Microseconds after) : flag_(flag), after_(after) {}
    Moment now() override { return clock_.now(); }
    void sleepFor(Microseconds duration) override {
        clock_.sleepFor(duration);
        if (clock_.now().time_since_epoch() >= after_) {
            flag_.raise();
        }
    }

  private:
    VirtualClock clock_;
    InterruptFlag& flag_;
    Microseconds after_;
};

// With a terminal and an ended input, runMeasurement waits up to 200 ms in 10 ms sleeps for the
// flag. A flag raised at 50 ms is found within that wait and makes the run interrupted. A flag due
// at 5 s is never reached, so the input counts as ended.
TEST_F(MeasurementRunTest, AnInputEndedByAnInterruptIsTheInterruptWhenItsFlagFollowsAMomentLater) {
    struct Case {
        const char* name;
        Microseconds flagAfter;
        int status;
    };
    const Case cases[] = {
        {"the flag 50 ms after the input ended", std::chrono::milliseconds(50), EXIT_INTERRUPTED},
        {"no flag within the moment: the input ended", std::chrono::seconds(5),
         EXIT_NO_BURST_COUNT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterruptFlag flag;
        InterruptingClock caseClock(flag, c.flagAfter);
        scripted::ScriptedSession caseSession{&caseClock};
        RunEnvironment caseEnvironment = environment;
        caseEnvironment.visa = caseSession.operations();
        caseEnvironment.clock = &caseClock;
        caseEnvironment.interruption = &flag;
        // The grace wait happens only at a terminal; without this line both cases would end as
        // EXIT_NO_BURST_COUNT.
        caseEnvironment.terminal = true;  // an operator at a console
        // An empty input ends the prompt at once, as a Ctrl+C ends a console read.
        std::istringstream ended("");
        caseEnvironment.in = &ended;

        EXPECT_EQ(runMeasurement(caseEnvironment, settings), c.status);
        // Nothing was sent either way, and both sessions are closed.
        EXPECT_TRUE(caseSession.messages().empty());
        EXPECT_EQ(caseSession.calls().back(), "viClose 1");
    }
}

// closeExitStatus passes a failed close on as the exit status unless its low byte is 0, since an
// exit status is commonly cut to that byte and would then read as success. So VI_ERROR_INV_OBJECT
// passes through, while VI_ERROR_SYSTEM_ERROR becomes EXIT_CLOSE_FAILED.
TEST_F(MeasurementRunTest, TheStatusOfClosingTheManagerIsPassedOnButNeverAsZero) {
    struct Case {
        ViStatus closeStatus;
        int exitStatus;
    };
    const Case cases[] = {
        {VI_SUCCESS, EXIT_MEASURED},
        {VI_ERROR_INV_OBJECT, VI_ERROR_INV_OBJECT},
        {VI_ERROR_SYSTEM_ERROR, EXIT_CLOSE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeStatus);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        caseSession.statusBytes({0x10});
        caseSession.reply(ONE_VALUE_BLOCK);
        caseSession.reply("+0,\"No error\"\n");
        caseSession.closeResourceManagerStatus(c.closeStatus);
        RunEnvironment caseEnvironment = environment;
        caseEnvironment.visa = caseSession.operations();
        std::istringstream caseIn("1\n");
        caseEnvironment.in = &caseIn;

        EXPECT_EQ(runMeasurement(caseEnvironment, settings), c.exitStatus);
    }
}

// The error queue's reply is read in place of the block, so the block is refused. That fault is
// kept and returned before the close status is looked at.
TEST_F(MeasurementRunTest, AnotherFaultOutranksTheCloseStatus) {
    session.closeResourceManagerStatus(VI_ERROR_INV_OBJECT);
    session.reply("+0,\"No error\"\n");  // read where the block was expected

    EXPECT_EQ(run("1\n"), EXIT_BLOCK_REFUSED);
}

// Status byte 0x00 makes the wait find no reply. The block read is skipped, yet the error queue is
// still drained and the display enabled, in that order, and the earlier report is left byte for
// byte.
TEST_F(MeasurementRunTest, NoReplyReadySkipsTheBlockButStillDrainsAndRestoresTheDisplay) {
    session.statusBytes({0x00});
    session.reply("+0,\"No error\"\n");
    {
        std::ofstream old(settings.reportPath, std::ios::binary);
        old << "earlier report\r\n";
    }

    EXPECT_EQ(run("2\n"), EXIT_NO_REPLY_READY);

    const std::vector<std::string>& sent = session.messages();
    ASSERT_GE(sent.size(), 2U);
    EXPECT_EQ(sent[sent.size() - 2], "SYST:ERR?\n");
    EXPECT_EQ(sent.back(), "DISP:ENAB 1\n");
    // With no block read, none of its progress text reaches the console.
    EXPECT_EQ(out.str().find("Getting the burst data"), std::string::npos);
    EXPECT_NE(out.str().find("No burst values were received, so no report was written: an "
                             "earlier report at " +
                             settings.reportPath + " is left as it was.\n"),
              std::string::npos);
    std::ifstream kept(settings.reportPath, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
              "earlier report\r\n");
}

TEST_F(MeasurementRunTest, AnEmptyBlockIsAResultAndItsReportIsWritten) {
    // A header announcing no bytes makes a Complete block. With 0 bursts asked the count matches,
    // so the report is written.
    session.reply("#10\n");
    session.reply("+0,\"No error\"\n");

    EXPECT_EQ(run("0\n"), EXIT_MEASURED);
    EXPECT_TRUE(reportExists());
}

TEST_F(MeasurementRunTest, AShortBlockWithNoWholeValueWritesNoReport) {
    // Fewer bytes arrive than the header announces, with not one whole value among them, so the
    // block is Short with no values and nothing is usable.
    session.reply("#216\x01\x02\x03", true);
    session.reply("+0,\"No error\"\n");

    EXPECT_EQ(run("2\n"), EXIT_BLOCK_SHORT);
    EXPECT_FALSE(reportExists());
}

TEST_F(MeasurementRunTest, AReportThatCannotBeWrittenIsAFault) {
    session.reply(ONE_VALUE_BLOCK);
    session.reply("+0,\"No error\"\n");
    // A report path inside a directory that does not exist, so the write fails while the values
    // are still shown on the console.
    settings.reportPath = (directory / "missing" / "tolvane.txt").string();

    EXPECT_EQ(run("1\n"), EXIT_REPORT_NOT_WRITTEN);
    EXPECT_NE(out.str().find("\tPower of burst[1] = 10.00 dBm\n"), std::string::npos);
}

TEST_F(MeasurementRunTest, AnUnfinishedDrainIsAFault) {
    // Nothing is scripted for the error query, so the drain never reaches an empty queue. The
    // report is still written, since the values were read before the drain.
    session.reply(ONE_VALUE_BLOCK);

    EXPECT_EQ(run("1\n"), EXIT_ERROR_QUEUE_UNREAD);
    EXPECT_TRUE(reportExists());
}

// The faults found in what the analyzer sent, and which one decides the status when several
// meet: each step's own fault (the block's, the drain's) comes before what the run makes of
// its result (the number of values, the analyzer's errors).
TEST_F(MeasurementRunTest, TheValueCountAndTheAnalyzersErrorsAfterEachStepsOwnFault) {
    const std::string noError = "+0,\"No error\"\n";
    const std::string refused = "-113,\"Undefined header\"\n";
    // Two values under one header: a block that arrives whole with more values than were asked.
    const std::string twoValues = std::string("#216") + std::string("\0\0\0\0\0\0\xF0\x3F", 8) +
                                  std::string("\0\0\0\0\0\0\xF0\x3F", 8) + "\n";
    struct Case {
        const char* name;
        const char* answer;
        std::vector<std::string> replies;
        int exitStatus;
    };
    // noteFault keeps only the first fault, so the order of the run's checks decides the status:
    // the block's status, then the value count, then how the drain ended, then the queued errors.
    // A short block never reaches the count check, since it did not arrive whole.
    const Case cases[] = {
        {"one value for one burst", "1\n", {ONE_VALUE_BLOCK, noError}, EXIT_MEASURED},
        {"two values for one burst", "1\n", {twoValues, noError}, EXIT_VALUE_COUNT_DIFFERS},
        {"one value for no burst", "0\n", {ONE_VALUE_BLOCK, noError}, EXIT_VALUE_COUNT_DIFFERS},
        // Outside the prompt's range the operator asked for what the analyzer may not give.
        {"one value for 451 bursts", "451\n", {ONE_VALUE_BLOCK, noError}, EXIT_MEASURED},
        {"one value for -1 bursts", "-1\n", {ONE_VALUE_BLOCK, noError}, EXIT_MEASURED},
        {"an error in the queue", "1\n", {ONE_VALUE_BLOCK, refused, noError}, EXIT_ANALYZER_ERRORS},
        {"the count before the error",
         "2\n",
         {ONE_VALUE_BLOCK, refused, noError},
         EXIT_VALUE_COUNT_DIFFERS},
        {"a short block before the count", "1\n", {"#216\x01\x02", noError}, EXIT_BLOCK_SHORT},
        {"an unfinished drain before the error",
         "1\n",
         {ONE_VALUE_BLOCK, refused},
         EXIT_ERROR_QUEUE_UNREAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        // Each case has its own session, with the same status byte as the fixture and its replies
        // queued in order: the block first, then the error queue's answers.
        caseSession.statusBytes({0x10});
        for (const std::string& reply : c.replies) {
            caseSession.reply(reply);
        }
        RunEnvironment caseEnvironment = environment;
        caseEnvironment.visa = caseSession.operations();
        std::istringstream caseIn(c.answer);
        caseEnvironment.in = &caseIn;

        EXPECT_EQ(runMeasurement(caseEnvironment, settings), c.exitStatus);
    }
}

}  // namespace
}  // namespace tolvane
