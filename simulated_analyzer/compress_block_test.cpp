// The compress query's block read back and decoded: one rms value per burst, equal to the
// power the signal gave each burst, in the byte order asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "simulated_analyzer/analyzer_test_bench.h"
#include "simulated_analyzer/burst_signal.h"

namespace sim::testing {
namespace {

std::string twoDecimals(double dbm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", dbm);
    return text;
}

// Runs the program's sequence up to the compress reply and returns it whole.
std::string measure(AnalyzerBench& bench, int bursts, std::string_view byteOrder = "SWAP") {
    bench.send(SETUP_MESSAGE);
    bench.send(":FORM:BORD " + std::string(byteOrder) + "\n");
    bench.send(sweepMessage(bursts));
    EXPECT_EQ(bench.query("STAT:OPER:EVENT?\n"), "0\n");
    bench.send("INIT:IMM\n");
    EXPECT_EQ(bench.query("*OPC?\n"), "1\n");
    bench.send(COMPRESS_QUERY);
    return bench.readReply();
}

TEST(CompressBlock, OneValuePerBurstAtTheBurstsPowerInEitherByteOrder) {
    struct Case {
        std::string_view byteOrder;
        bool leastSignificantFirst;
        int bursts;
    };
    for (const Case& c : {Case{"SWAP", true, 450}, Case{"NORM", false, 7}}) {
        SCOPED_TRACE(c.byteOrder);
        BenchSetup setup;
        setup.signal.seed = 42;
        setup.signal.nominalPowerDbm = -12.3;
        setup.signal.powerSpreadDb = 1.0;
        AnalyzerBench bench(setup);
        const DecodedBlock block =
            decodeBlock(measure(bench, c.bursts, c.byteOrder), c.leastSignificantFirst);
        ASSERT_TRUE(block.wellFormed);
        ASSERT_EQ(block.values.size(), static_cast<std::size_t>(c.bursts));
        for (int i = 0; i < c.bursts; ++i) {
            const double dbm = dbmForAmplitude(block.values[static_cast<std::size_t>(i)]);
            EXPECT_NEAR(dbm, burstPowerDbm(setup.signal, i), 1e-9) << "burst " << i;
            EXPECT_EQ(twoDecimals(dbm), twoDecimals(burstPowerDbm(setup.signal, i)));
        }
        EXPECT_EQ(bench.drainErrors(), std::vector<std::string>{});
    }
}

TEST(CompressBlock, ZeroSweepGivesAnEmptyBlock) {
    AnalyzerBench bench;
    EXPECT_EQ(measure(bench, 0), "#10\n");
}

TEST(CompressBlock, MoreWindowsThanFiveHundredAreAllSent) {
    AnalyzerBench bench;
    const std::string reply = measure(bench, 600);
    EXPECT_EQ(reply.substr(0, 6), "#44800");
    EXPECT_EQ(decodeBlock(reply, true).values.size(), 600U);
}

TEST(CompressBlock, ReplyIsReadyAfterTheProcessingTimeAndAfterTheCapture) {
    BenchSetup setup;
    setup.timing.compressProcessing = 45000;
    AnalyzerBench bench(setup);
    bench.send(SETUP_MESSAGE);
    bench.send(sweepMessage(10));  // 46154 us
    bench.now = 1000;
    bench.send("INIT:IMM\n");
    bench.send(COMPRESS_QUERY);  // arrives during the capture: waits for its end
    EXPECT_TRUE(bench.device.replyPending(bench.now));
    EXPECT_EQ(bench.device.nextReplyByteAt(bench.now), 1000 + 46154 + 45000);
    EXPECT_EQ(bench.device.serialPoll(1000 + 46154 + 44999) & 0x10, 0);
    EXPECT_EQ(bench.device.serialPoll(1000 + 46154 + 45000) & 0x10, 0x10);
}

TEST(CompressBlock, WithoutTheIfTriggerTheWindowsMissTheBursts) {
    AnalyzerBench bench;
    bench.send(SETUP_MESSAGE);
    bench.send(":WAV:TRIG:SOUR IMM\n");
    bench.send(sweepMessage(4));
    bench.send("INIT:IMM\n");
    bench.query("*OPC?\n");
    bench.send(COMPRESS_QUERY);
    const DecodedBlock block = decodeBlock(bench.readReply(), true);
    ASSERT_EQ(block.values.size(), 4U);
    for (double value : block.values) {
        EXPECT_NEAR(dbmForAmplitude(value), SignalSettings{}.noiseFloorDbm, 1e-9);
    }
}

TEST(CompressBlock, OtherDataFormatsAnswerInTheirOwnForm) {
    struct Case {
        std::string_view format;
        std::string_view reply;
    };
    BenchSetup setup;
    setup.signal.powerSpreadDb = 0.0;
    setup.signal.nominalPowerDbm = 0.0;  // amplitude sqrt(0.1)
    const Case cases[] = {
        {":FORM ASC", "3.162277660E-01,3.162277660E-01\n"},
        {":FORM REAL,32;:FORM:BORD NORM",
         std::string_view("#18\x3e\xa1\xe8\x9b\x3e\xa1\xe8\x9b\n", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        AnalyzerBench bench(setup);
        bench.send(SETUP_MESSAGE);
        bench.send(std::string(c.format) + "\n");
        bench.send(sweepMessage(2));
        bench.send("INIT:IMM\n");
        bench.query("*OPC?\n");
        bench.send(COMPRESS_QUERY);
        EXPECT_EQ(bench.readReply(), c.reply);
    }
}

TEST(CompressBlock, BurstPowersAreSeededQuantizedAndWithinTheSpread) {
    SignalSettings signal;
    signal.nominalPowerDbm = -12.345;
    signal.powerSpreadDb = 0.5;
    signal.seed = 7;
    SignalSettings otherSeed = signal;
    otherSeed.seed = 8;
    int differing = 0;
    for (int i = 0; i < 1000; ++i) {
        const double p = burstPowerDbm(signal, i);
        EXPECT_EQ(p, burstPowerDbm(signal, i));
        EXPECT_LE(std::fabs(p - signal.nominalPowerDbm), signal.powerSpreadDb);
        EXPECT_EQ(p, std::round(p * 100.0) / 100.0);
        differing += p != burstPowerDbm(otherSeed, i) ? 1 : 0;
        if (i > 0 && p != burstPowerDbm(signal, i - 1)) {
            ++differing;
        }
    }
    EXPECT_GT(differing, 1500);
}

TEST(CompressBlock, WithoutACaptureSinceResetTheQueryIsRefused) {
    AnalyzerBench bench;
    bench.send(SETUP_MESSAGE);
    bench.send(sweepMessage(3));
    bench.send(COMPRESS_QUERY);
    EXPECT_FALSE(bench.device.replyPending(bench.now));
    EXPECT_EQ(bench.drainErrors(), std::vector<std::string>{"-221,\"Settings conflict\"\n"});
}

}  // namespace
}  // namespace sim::testing
