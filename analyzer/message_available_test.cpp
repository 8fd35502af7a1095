// The serial-poll wait for the analyzer's reply, in virtual time.
#include "analyzer/message_available.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "clock/testing/moment_at.h"
#include "tests/support/scripted_session.h"

namespace tolvane {
namespace {

// Each test gets a virtual clock and a scripted session bound to it, so pauses and library
// timeouts advance only that clock.
class MessageAvailableTest : public ::testing::Test {
  protected:
    MessageWait wait() {
        return waitForMessageAvailable(
            {session.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, clock);
    }

    VirtualClock clock;
    scripted::ScriptedSession session{&clock};
};

TEST_F(MessageAvailableTest, CountsThePollsUpToTheOneThatFindsTheBit) {
    struct Case {
        std::vector<ViUInt16> statusBytes;
        std::int32_t polls;
    };
    // Among 0x00, 0x40, 0xEF and 0x50, only 0x50 has bit 0x10 set (0xEF is 1110 1111), so the
    // fourth poll finds it.
    const Case cases[] = {
        {{0x10}, 1},
        {{0x00, 0x40, 0xEF, 0x50}, 4},
    };
    for (const Case& c : cases) {
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        caseSession.statusBytes(c.statusBytes);

        const MessageWait result = waitForMessageAvailable(
            {caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, caseClock);

        EXPECT_TRUE(result.available);
        EXPECT_EQ(result.polls, c.polls);
        EXPECT_EQ(caseSession.serialPolls(), c.polls);
        // A pause only after each poll that did not find the bit.
        EXPECT_EQ(caseClock.now(), momentAt((c.polls - 1) * POLL_INTERVAL));
        EXPECT_EQ(momentAt(result.waited), caseClock.now());
    }
}

TEST_F(MessageAvailableTest, GivesUpOnceTheIoTimeoutHasPassedInPolls) {
    session.statusBytes({0x00});

    const MessageWait result = wait();

    EXPECT_FALSE(result.available);
    // A 10000 ms link timeout over 20 ms pauses gives 500 polls, and the clock stands at 500 × 20
    // ms = 10000 ms after the last pause.
    EXPECT_EQ(result.polls, 500);
    EXPECT_EQ(session.serialPolls(), 500);
    EXPECT_EQ(result.failedPolls, 0);
    EXPECT_EQ(clock.now(), momentAt(std::chrono::milliseconds(10000)));
    EXPECT_EQ(result.waited, std::chrono::milliseconds(10000));
}

TEST_F(MessageAvailableTest, AFailedPollDoesNotFindTheBit) {
    session.statusBytes({0x10});
    session.pollStatus(VI_ERROR_IO);

    const MessageWait result = wait();

    // The scripted byte has the bit set, but the failed status is checked first, so every poll
    // counts as a miss.
    EXPECT_FALSE(result.available);
    EXPECT_EQ(result.polls, serialPollLimit(scripted::LINK_TIMEOUT));
    EXPECT_EQ(result.failedPolls, result.polls);
    EXPECT_EQ(result.lastPollFailure, VI_ERROR_IO);
}

TEST_F(MessageAvailableTest, PollsThatTimeOutGiveUpOnceTheIoTimeoutHasPassed) {
    // Each poll waits out the library's 2000 ms timeout before it fails.
    session.pollStatus(VI_ERROR_TMO);

    const MessageWait result = wait();

    EXPECT_FALSE(result.available);
    // Each poll costs 2000 + 20 ms. After four polls the clock stands at 8080 ms, and after the
    // fifth at 10100 ms, which passes the 10000 ms timeout long before the 500-poll count.
    EXPECT_EQ(result.polls, 5);
    EXPECT_EQ(clock.now(), momentAt(5 * std::chrono::milliseconds(2000 + 20)));
    EXPECT_EQ(result.waited, std::chrono::milliseconds(10100));
    EXPECT_EQ(result.failedPolls, 5);
    EXPECT_EQ(result.lastPollFailure, VI_ERROR_TMO);
}

}  // namespace
}  // namespace tolvane
