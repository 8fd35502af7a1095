// Draining the analyzer's error queue on scripted replies.
#include "analyzer/error_queue_drain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_session.h"

namespace tolvane {
namespace {

// An empty reply is no reply, while a one-byte reply is a queued error because it has no second
// byte to test.
TEST(ClassifyErrorReply, TheSecondByteZeroIsTheEmptyQueueEntry) {
    struct Case {
        std::string reply;
        ErrorReplyKind kind;
    };
    const Case cases[] = {
        {"+0,\"No error\"\n", ErrorReplyKind::EmptyQueueEntry},
        {"+0", ErrorReplyKind::EmptyQueueEntry},
        {"-113,\"Undefined header\"\n", ErrorReplyKind::QueuedError},
        {"+10,\"Some device error\"\n", ErrorReplyKind::QueuedError},
        {"0", ErrorReplyKind::QueuedError},
        {"\n", ErrorReplyKind::QueuedError},
        {"", ErrorReplyKind::NoReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(classifyErrorReply(reinterpret_cast<const unsigned char*>(c.reply.data()),
                                     c.reply.size()),
                  c.kind);
    }
}

class DrainErrorQueueTest : public ::testing::Test {
  protected:
    ErrorQueueDrain drain() {
        // Uses the fixture's session and clock, so the replies a test scripts before calling it
        // are the ones the drain reads.
        return drainErrorQueue({session.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT},
                               clock);
    }

    // Counts only the SYST:ERR? messages written to the session and ignores anything else sent.
    int queries() const {
        int count = 0;
        for (const std::string& message : session.messages()) {
            count += message == "SYST:ERR?\n" ? 1 : 0;
        }
        return count;
    }

    VirtualClock clock;
    scripted::ScriptedSession session{&clock};
};

TEST_F(DrainErrorQueueTest, KQueuedErrorsGiveKPlusOneReplies) {
    const std::vector<std::string> queued = {"-113,\"Undefined header\"\n",
                                             "-222,\"Data out of range\"\n",
                                             "-410,\"Query INTERRUPTED\"\n"};
    // k runs from 0 to 3 queued errors. Each k gets its own clock and session, so the replies
    // scripted for one k are never read by the next.
    for (std::size_t k = 0; k <= queued.size(); ++k) {
        SCOPED_TRACE(k);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < k; ++i) {
            caseSession.reply(queued[i]);
            expected.push_back(queued[i]);
        }
        caseSession.reply("+0,\"No error\"\n");
        expected.push_back("+0,\"No error\"\n");

        const ErrorQueueDrain drained = drainErrorQueue(
            {caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, caseClock);

        EXPECT_EQ(drained.end, DrainEnd::EmptyQueue);
        // k queued entries plus the empty-queue entry make k + 1 queries, for example 4 when k =
        // 3.
        EXPECT_EQ(caseSession.messages(), std::vector<std::string>(k + 1, "SYST:ERR?\n"));
        EXPECT_EQ(drained.entries, expected);
        EXPECT_EQ(drained.queuedErrors, static_cast<int>(k));
    }
}

// "5" is a single byte with no second byte, so it is kept as a queued error and the drain queries
// again.
TEST_F(DrainErrorQueueTest, ASingleByteReplyDoesNotEndTheDrain) {
    session.reply("5");
    session.reply("+0,\"No error\"\n");

    const ErrorQueueDrain drained = drain();

    EXPECT_EQ(drained.end, DrainEnd::EmptyQueue);
    EXPECT_EQ(queries(), 2);
    EXPECT_EQ(drained.queuedErrors, 1);
}

// Only one reply is scripted, so the second query gets none and the drain ends with NoReply. The
// entry already read stays among the kept entries.
TEST_F(DrainErrorQueueTest, AnEmptyReplyEndsTheDrain) {
    session.reply("-113,\"Undefined header\"\n");

    const ErrorQueueDrain drained = drain();

    EXPECT_EQ(drained.end, DrainEnd::NoReply);
    EXPECT_EQ(queries(), 2);
    EXPECT_EQ(drained.entries, std::vector<std::string>({"-113,\"Undefined header\"\n"}));
    EXPECT_EQ(drained.queuedErrors, 1);
}

TEST_F(DrainErrorQueueTest, AQueueThatNeverEmptiesIsDrainedAHundredTimesAtMost) {
    // 150 scripted replies are more than MAX_ERROR_REPLIES, so the limit ends the drain and the
    // script never runs out.
    for (int i = 0; i < 150; ++i) {
        session.reply("-350,\"Queue overflow\"\n");
    }

    const ErrorQueueDrain drained = drain();

    EXPECT_EQ(drained.end, DrainEnd::ReplyLimitHit);
    EXPECT_EQ(queries(), MAX_ERROR_REPLIES);
    EXPECT_EQ(drained.entries.size(), static_cast<std::size_t>(MAX_ERROR_REPLIES));
    EXPECT_EQ(drained.queuedErrors, MAX_ERROR_REPLIES);
}

TEST_F(DrainErrorQueueTest, AnEntryLongerThanTheBufferIsKeptCutAndItsRestDropped) {
    // 6 + 120 + 2 = 128 bytes. The first 80 become the kept entry, and the other 48 must be
    // dropped before the second query so that no bytes stay unread.
    const std::string longEntry = "-100,\"" + std::string(120, 'x') + "\"\n";
    session.reply(longEntry);
    session.reply("+0,\"No error\"\n");

    const ErrorQueueDrain drained = drain();

    EXPECT_EQ(drained.end, DrainEnd::EmptyQueue);
    EXPECT_EQ(queries(), 2);
    EXPECT_EQ(session.unreadBytes(), 0U);
    EXPECT_EQ(drained.entries,
              std::vector<std::string>({longEntry.substr(0, 80), "+0,\"No error\"\n"}));
}

}  // namespace
}  // namespace tolvane
