// Draining the analyzer's error queue on scripted replies.
#include "analyzer/error_queue_drain.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/shown_steps.h"
#include "tests/support/scripted_session.h"

namespace tolvane {
namespace {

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
    DrainEnd drain() {
        return drainErrorQueueShown(
                   {session.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, console,
                   clock)
            .end;
    }

    int queries() const {
        int count = 0;
        for (const std::string& message : session.messages()) {
            count += message == "SYST:ERR?\n" ? 1 : 0;
        }
        return count;
    }

    VirtualClock clock;
    scripted::ScriptedSession session{&clock};
    std::ostringstream console;
};

TEST_F(DrainErrorQueueTest, KQueuedErrorsGiveKPlusOneReplies) {
    const std::vector<std::string> queued = {"-113,\"Undefined header\"\n",
                                             "-222,\"Data out of range\"\n",
                                             "-410,\"Query INTERRUPTED\"\n"};
    for (std::size_t k = 0; k <= queued.size(); ++k) {
        SCOPED_TRACE(k);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        std::string expected = "Querying instrument to see if any errors in Queue.\n";
        for (std::size_t i = 0; i < k; ++i) {
            caseSession.reply(queued[i]);
            expected += queued[i] + "\n";
        }
        caseSession.reply("+0,\"No error\"\n");
        expected += "+0,\"No error\"\n\n";
        std::ostringstream caseConsole;

        const DrainEnd end = drainErrorQueueShown({caseSession.operations(), scripted::INSTRUMENT,
                                                   scripted::LINK_TIMEOUT},
                                                  caseConsole, caseClock)
                                 .end;

        EXPECT_EQ(end, DrainEnd::EmptyQueue);
        EXPECT_EQ(caseSession.messages(), std::vector<std::string>(k + 1, "SYST:ERR?\n"));
        EXPECT_EQ(caseConsole.str(), expected);
    }
}

TEST_F(DrainErrorQueueTest, ASingleByteReplyDoesNotEndTheDrain) {
    session.reply("5");
    session.reply("+0,\"No error\"\n");

    EXPECT_EQ(drain(), DrainEnd::EmptyQueue);
    EXPECT_EQ(queries(), 2);
}

TEST_F(DrainErrorQueueTest, AnEmptyReplyEndsTheDrainAndSaysSo) {
    session.reply("-113,\"Undefined header\"\n");

    EXPECT_EQ(drain(), DrainEnd::NoReply);
    EXPECT_EQ(queries(), 2);
    EXPECT_EQ(console.str(),
              "Querying instrument to see if any errors in Queue.\n"
              "-113,\"Undefined header\"\n\n"
              "No reply to SYST:ERR? before the timeout: the error queue may hold entries that "
              "were not shown.\n\n");
}

TEST_F(DrainErrorQueueTest, AQueueThatNeverEmptiesIsDrainedAHundredTimesAtMost) {
    for (int i = 0; i < 150; ++i) {
        session.reply("-350,\"Queue overflow\"\n");
    }

    EXPECT_EQ(drain(), DrainEnd::ReplyLimitHit);
    EXPECT_EQ(queries(), MAX_ERROR_REPLIES);
    EXPECT_NE(console.str().find("The error queue did not come to its end after 100 replies: "
                                 "the drain stopped there.\n\n"),
              std::string::npos);
}

TEST_F(DrainErrorQueueTest, AnEntryLongerThanTheBufferIsShownCutAndItsRestDropped) {
    const std::string longEntry = "-100,\"" + std::string(120, 'x') + "\"\n";
    session.reply(longEntry);
    session.reply("+0,\"No error\"\n");

    EXPECT_EQ(drain(), DrainEnd::EmptyQueue);
    EXPECT_EQ(queries(), 2);
    EXPECT_EQ(session.unreadBytes(), 0U);
    EXPECT_NE(console.str().find("\n" + longEntry.substr(0, 80) + "\n+0,\"No error\""),
              std::string::npos);
}

}  // namespace
}  // namespace tolvane
