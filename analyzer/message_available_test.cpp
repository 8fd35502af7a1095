// The serial-poll wait for the analyzer's reply, in virtual time.
#include "analyzer/message_available.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/shown_steps.h"
#include "tests/support/scripted_session.h"

namespace tolvane {
namespace {

class MessageAvailableTest : public ::testing::Test {
  protected:
    MessageWait wait() {
        return waitForMessageAvailableShown(
            {session.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, console, clock);
    }

    VirtualClock clock;
    scripted::ScriptedSession session{&clock};
    std::ostringstream console;
};

TEST_F(MessageAvailableTest, CountsThePollsUpToTheOneThatFindsTheBit) {
    struct Case {
        std::vector<ViUInt16> statusBytes;
        std::int32_t polls;
        const char* line;
    };
    const Case cases[] = {
        {{0x10}, 1, "\nMessage Available statuts bit set after 1 serial poles.\n\n"},
        {{0x00, 0x40, 0xEF, 0x50},
         4,
         "\nMessage Available statuts bit set after 4 serial poles.\n\n"},
    };
    for (const Case& c : cases) {
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        caseSession.statusBytes(c.statusBytes);
        std::ostringstream caseConsole;

        const MessageWait result = waitForMessageAvailableShown(
            {caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, caseConsole,
            caseClock);

        EXPECT_TRUE(result.available);
        EXPECT_EQ(result.polls, c.polls);
        EXPECT_EQ(caseSession.serialPolls(), c.polls);
        // A pause only after each poll that did not find the bit.
        EXPECT_EQ(caseClock.now(), (c.polls - 1) * POLL_INTERVAL);
        EXPECT_EQ(caseConsole.str(), c.line);
    }
}

TEST_F(MessageAvailableTest, GivesUpOnceTheIoTimeoutHasPassedInPolls) {
    session.statusBytes({0x00});

    const MessageWait result = wait();

    EXPECT_FALSE(result.available);
    EXPECT_EQ(result.polls, 500);
    EXPECT_EQ(session.serialPolls(), 500);
    EXPECT_EQ(clock.now(), std::chrono::milliseconds(10000));
    EXPECT_EQ(console.str(),
              "\nThe analyzer has no reply ready: the Message Available status bit was not set "
              "after 500 serial polls in 10000 ms.\n\n");
}

TEST_F(MessageAvailableTest, AFailedPollDoesNotFindTheBit) {
    session.statusBytes({0x10});
    session.pollStatus(VI_ERROR_IO);

    const MessageWait result = wait();

    EXPECT_FALSE(result.available);
    EXPECT_EQ(result.polls, serialPollLimit(scripted::LINK_TIMEOUT));
}

TEST_F(MessageAvailableTest, PollsThatTimeOutGiveUpOnceTheIoTimeoutHasPassed) {
    // Each poll waits out the library's 2000 ms timeout before it fails.
    session.pollStatus(VI_ERROR_TMO);

    const MessageWait result = wait();

    EXPECT_FALSE(result.available);
    EXPECT_EQ(result.polls, 5);
    EXPECT_EQ(clock.now(), 5 * std::chrono::milliseconds(2000 + 20));
    EXPECT_EQ(console.str(),
              "\nThe analyzer has no reply ready: the Message Available status bit was not set "
              "after 5 serial polls in 10100 ms.\n\n");
}

}  // namespace
}  // namespace tolvane
