// Each fault of the instrument that a test can set up, and what a controller reading the
// analyzer then sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulated_analyzer/analyzer_test_bench.h"
#include "simulated_analyzer/command_execution.h"

namespace sim::testing {
namespace {

constexpr std::uint8_t MAV = 0x10;

// The program's sequence up to the compress query, with the reply left for the test to read.
void measureUpToTheBlock(AnalyzerBench& bench, int bursts) {
    bench.send(SETUP_MESSAGE);
    bench.send(sweepMessage(bursts));
    bench.send("INIT:IMM\n");
    bench.query("*OPC?\n");
    bench.send(COMPRESS_QUERY);
}

TEST(DeviceFaults, ErrorsQueuedAtStartAreReportedFirstUntilCleared) {
    DeviceFaults faults;
    faults.queuedAtStart = {{-330, "Self-test failed"}, {201, "Calibration data lost"}};
    AnalyzerBench bench(benchWith(faults));
    EXPECT_EQ(bench.device.serialPoll(bench.now), 0x04);
    EXPECT_EQ(bench.drainErrors(), (std::vector<std::string>{"-330,\"Self-test failed\"\n",
                                                             "+201,\"Calibration data lost\"\n"}));
}

TEST(DeviceFaults, RejectedHeadersQueueUndefinedHeaderInAnyForm) {
    DeviceFaults faults;
    faults.rejectedHeaders = {":CAL:AUTO", "*OPC?"};
    AnalyzerBench bench(benchWith(faults));
    bench.send(SETUP_MESSAGE);
    bench.send(":CALIBRATION:AUTO OFF\n");
    EXPECT_EQ(bench.query("CAL:AUTO?\n"), "1\n");  // the query form is not rejected
    bench.send("*OPC?\n");
    EXPECT_FALSE(bench.device.replyPending(bench.now));
    EXPECT_EQ(bench.drainErrors(), std::vector<std::string>(3, "-113,\"Undefined header\"\n"));
}

TEST(DeviceFaults, ACaptureThatNeverEndsNeverAnswersOpcQuery) {
    DeviceFaults faults;
    faults.captureNeverEnds = true;
    AnalyzerBench bench(benchWith(faults));
    bench.send(SETUP_MESSAGE);
    bench.send(sweepMessage(2));
    bench.send("INIT:IMM\n");
    bench.send("*OPC?\n");
    EXPECT_TRUE(bench.device.replyPending(bench.now));
    EXPECT_EQ(bench.device.nextReplyByteAt(bench.now + 100'000'000), std::nullopt);
    bench.now += 100'000'000;
    EXPECT_EQ(bench.query("STAT:OPER:EVENT?\n"), "0\n");
    bench.send(COMPRESS_QUERY);
    EXPECT_EQ(bench.device.nextReplyByteAt(bench.now), std::nullopt);
}

TEST(DeviceFaults, MavNeverSetHidesAReplyThatCanStillBeRead) {
    DeviceFaults faults;
    faults.mavNeverSet = true;
    AnalyzerBench bench(benchWith(faults));
    measureUpToTheBlock(bench, 3);
    bench.now += 1'000'000;
    EXPECT_EQ(bench.device.serialPoll(bench.now) & MAV, 0);
    EXPECT_TRUE(decodeBlock(bench.readReply(), true).wellFormed);
    // *STB? after a reply in the same message would show MAV; here it does not.
    EXPECT_EQ(bench.query("*IDN?;*STB?\n"), std::string(IDENTITY) + ";0\n");
}

TEST(DeviceFaults, ABlockCutAfterItsHeaderStopsAndNeverEnds) {
    DeviceFaults faults;
    faults.blockCutAfterHeader = true;
    faults.blockCutAfterDataBytes = 5;
    AnalyzerBench bench(benchWith(faults));
    measureUpToTheBlock(bench, 3);
    const std::string received = bench.readReply();
    EXPECT_EQ(received.size(), std::string("#224").size() + 5);
    EXPECT_EQ(received.substr(0, 4), "#224");
    EXPECT_TRUE(bench.device.replyPending(bench.now));
    EXPECT_EQ(bench.device.nextReplyByteAt(bench.now), std::nullopt);
}

TEST(DeviceFaults, BlockHeadersAndDataSpoiledAsAsked) {
    struct Case {
        std::string_view name;
        DeviceFaults faults;
        std::string_view start;   // what the reply starts with
        std::size_t replyLength;  // the whole reply, with its line feed
    };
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
        AnalyzerBench bench(benchWith(c.faults));
        measureUpToTheBlock(bench, 3);
        const std::string reply = bench.readReply();
        EXPECT_EQ(reply.substr(0, c.start.size()), c.start);
        EXPECT_EQ(reply.size(), c.replyLength);
        EXPECT_EQ(reply.back(), '\n');
        EXPECT_FALSE(bench.device.replyPending(bench.now));
    }
}

TEST(DeviceFaults, AnErrorQueueThatNeverEmptiesNeverAnswersNoError) {
    DeviceFaults faults;
    faults.errorQueueNeverEmpty = true;
    AnalyzerBench bench(benchWith(faults));
    bench.send(":NOPE\n");
    EXPECT_EQ(bench.query("SYST:ERR?\n"), "-113,\"Undefined header\"\n");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bench.query("SYST:ERR?\n"), "-300,\"Device-specific error\"\n");
    }
}

TEST(DeviceFaults, AnErrorQueueThatNeverAnswersTakesTheQueryAndStaysSilent) {
    DeviceFaults faults;
    faults.errorQueueNeverAnswers = true;
    AnalyzerBench bench(benchWith(faults));
    bench.send("SYST:ERR?\n");
    EXPECT_TRUE(bench.device.replyPending(bench.now));
    EXPECT_EQ(bench.device.nextReplyByteAt(bench.now), std::nullopt);
    EXPECT_EQ(bench.device.serialPoll(bench.now) & MAV, 0);
}

}  // namespace
}  // namespace sim::testing
