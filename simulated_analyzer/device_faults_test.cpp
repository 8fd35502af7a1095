// Each fault of the instrument that a test can set up, and what a controller reading the
// analyzer then sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulated_analyzer/command_execution.h"
#include "simulated_analyzer/testing/analyzer_fixture.h"

namespace sim::fixtures {
namespace {

using namespace std::chrono_literals;

// The message-available bit of the status byte.
constexpr std::uint8_t MAV = 0x10;

// The program's sequence up to the compress query, with the reply left for the test to read.
void measureUpToTheBlock(AnalyzerFixture& analyzer, int bursts) {
    analyzer.send(SETUP_MESSAGE);
    analyzer.send(sweepMessage(bursts));
    analyzer.send("INIT:IMM\n");
    analyzer.query("*OPC?\n");
    analyzer.send(COMPRESS_QUERY);
}

TEST(DeviceFaults, ErrorsQueuedAtStartAreReportedFirstUntilCleared) {
    DeviceFaults faults;
    faults.queuedAtStart = {{-330, "Self-test failed"}, {201, "Calibration data lost"}};
    AnalyzerFixture analyzer(setupWith(faults));
    // Before any message, the status byte shows 0x04 alone, the error queue bit, with no MAV.
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), 0x04);
    EXPECT_EQ(analyzer.drainErrors(),
              (std::vector<std::string>{"-330,\"Self-test failed\"\n",
                                        "+201,\"Calibration data lost\"\n"}));
}

TEST(DeviceFaults, RejectedHeadersQueueUndefinedHeaderInAnyForm) {
    DeviceFaults faults;
    faults.rejectedHeaders = {":CAL:AUTO", "*OPC?"};
    AnalyzerFixture analyzer(setupWith(faults));
    analyzer.send(SETUP_MESSAGE);
    // The long form matches the rejected short form, so spelling does not get around the
    // rejection.
    analyzer.send(":CALIBRATION:AUTO OFF\n");
    EXPECT_EQ(analyzer.query("CAL:AUTO?\n"), "1\n");  // the query form is not rejected
    analyzer.send("*OPC?\n");
    // A rejected query leaves no reply.
    EXPECT_FALSE(analyzer.device.replyPending(analyzer.now));
    EXPECT_EQ(analyzer.drainErrors(), std::vector<std::string>(3, "-113,\"Undefined header\"\n"));
}

TEST(DeviceFaults, ACaptureThatNeverEndsNeverAnswersOpcQuery) {
    DeviceFaults faults;
    faults.captureNeverEnds = true;
    AnalyzerFixture analyzer(setupWith(faults));
    analyzer.send(SETUP_MESSAGE);
    analyzer.send(sweepMessage(2));
    analyzer.send("INIT:IMM\n");
    analyzer.send("*OPC?\n");
    EXPECT_TRUE(analyzer.device.replyPending(analyzer.now));
    // Even 100 s later no byte is scheduled. Other queries are still answered, but the compress
    // query waits on the capture forever.
    EXPECT_EQ(analyzer.device.nextReplyByteAt(analyzer.now + 100s), std::nullopt);
    analyzer.now += 100s;
    EXPECT_EQ(analyzer.query("STAT:OPER:EVENT?\n"), "0\n");
    analyzer.send(COMPRESS_QUERY);
    EXPECT_EQ(analyzer.device.nextReplyByteAt(analyzer.now), std::nullopt);
}

TEST(DeviceFaults, MavNeverSetHidesAReplyThatCanStillBeRead) {
    DeviceFaults faults;
    faults.mavNeverSet = true;
    AnalyzerFixture analyzer(setupWith(faults));
    measureUpToTheBlock(analyzer, 3);
    analyzer.now += 1s;
    // A second after the query, MAV is still clear, yet the block can be read and is well formed.
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now) & MAV, 0);
    EXPECT_TRUE(decodeBlock(analyzer.awaitReply(), true).wellFormed);
    // *STB? after a reply in the same message would show MAV; here it does not.
    EXPECT_EQ(analyzer.query("*IDN?;*STB?\n"), std::string(IDENTITY) + ";0\n");
}

TEST(DeviceFaults, ABlockCutAfterItsHeaderStopsAndNeverEnds) {
    DeviceFaults faults;
    faults.blockCutAfterHeader = true;
    faults.blockCutAfterDataBytes = 5;
    AnalyzerFixture analyzer(setupWith(faults));
    measureUpToTheBlock(analyzer, 3);
    const std::string received = analyzer.awaitReply();
    // Three values give the header "#224"; only it and 5 data bytes arrive, and then the reply
    // stays pending with no next byte.
    EXPECT_EQ(received.size(), std::string("#224").size() + 5);
    EXPECT_EQ(received.substr(0, 4), "#224");
    EXPECT_TRUE(analyzer.device.replyPending(analyzer.now));
    EXPECT_EQ(analyzer.device.nextReplyByteAt(analyzer.now), std::nullopt);
}

TEST(DeviceFaults, ABlockThatStopsAfterAnyOfItsBytesSendsThoseAndNoMore) {
    // The 3-value block: "#224", 24 data bytes and the line feed, 29 bytes.
    struct Case {
        std::size_t stopsAfter;
        std::size_t sent;
        bool ends;
    };
    const Case cases[] = {
        {1, 1, false},    // the '#' alone
        {3, 3, false},    // inside the length digits
        {12, 12, false},  // inside the data
        {28, 28, false},  // everything but the final line feed
        {29, 29, true},   // the whole block
        {1000, 29, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopsAfter);
        DeviceFaults faults;
        faults.blockStopsAfterBytes = c.stopsAfter;
        AnalyzerFixture analyzer(setupWith(faults));
        measureUpToTheBlock(analyzer, 3);
        const std::string received = analyzer.awaitReply();
        EXPECT_EQ(received.size(), c.sent);
        EXPECT_EQ(received.substr(0, 1), "#");
        EXPECT_EQ(analyzer.device.replyPending(analyzer.now), !c.ends);
        if (!c.ends) {
            EXPECT_EQ(analyzer.device.nextReplyByteAt(analyzer.now), std::nullopt);
        }
    }
}

TEST(DeviceFaults, BlockHeadersAndDataSpoiledAsAsked) {
    struct Case {
        std::string_view name;
        DeviceFaults faults;
        std::string_view start;   // what the reply starts with
        std::size_t replyLength;  // the whole reply, with its line feed
    };
    // Each override keeps the length digits "24" after the replaced character.
    DeviceFaults zeroDigits;
    zeroDigits.blockDigitCountOverride = '0';
    DeviceFaults letterDigits;
    letterDigits.blockDigitCountOverride = 'A';
    DeviceFaults extra;
    extra.extraBlockBytes = 3;
    DeviceFaults stale;
    stale.staleBytesBeforeBlock = "1\n";
    const Case cases[] = {
        {"digit count 0", zeroDigits, "#024", 4 + 24 + 1},
        {"digit count A", letterDigits, "#A24", 4 + 24 + 1},
        {"three extra bytes", extra, "#227", 4 + 27 + 1},
        {"stale bytes ahead", stale, "1\n#224", 2 + 4 + 24 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyzerFixture analyzer(setupWith(c.faults));
        measureUpToTheBlock(analyzer, 3);
        const std::string reply = analyzer.awaitReply();
        EXPECT_EQ(reply.substr(0, c.start.size()), c.start);
        EXPECT_EQ(reply.size(), c.replyLength);
        EXPECT_EQ(reply.back(), '\n');
        // Each of these faults still ends the reply with its line feed, so nothing is left
        // pending.
        EXPECT_FALSE(analyzer.device.replyPending(analyzer.now));
    }
}

TEST(DeviceFaults, AnErrorQueueThatNeverEmptiesNeverAnswersNoError) {
    DeviceFaults faults;
    faults.errorQueueNeverEmpty = true;
    AnalyzerFixture analyzer(setupWith(faults));
    analyzer.send(":NOPE\n");
    // The error really queued comes first. Once the queue is empty, -300 replaces +0 on every
    // further query.
    EXPECT_EQ(analyzer.query("SYST:ERR?\n"), "-113,\"Undefined header\"\n");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(analyzer.query("SYST:ERR?\n"), "-300,\"Device-specific error\"\n");
    }
}

TEST(DeviceFaults, AnErrorQueueThatNeverAnswersTakesTheQueryAndStaysSilent) {
    DeviceFaults faults;
    faults.errorQueueNeverAnswers = true;
    AnalyzerFixture analyzer(setupWith(faults));
    analyzer.send("SYST:ERR?\n");
    // The query is taken, so a reply is pending, yet no byte is ever scheduled and MAV stays
    // clear.
    EXPECT_TRUE(analyzer.device.replyPending(analyzer.now));
    EXPECT_EQ(analyzer.device.nextReplyByteAt(analyzer.now), std::nullopt);
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now) & MAV, 0);
}

}  // namespace
}  // namespace sim::fixtures
