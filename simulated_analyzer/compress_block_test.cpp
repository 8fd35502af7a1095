// The compress query's block read back and decoded: one rms value per burst, equal to the
// power the signal gave each burst, in the byte order asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "power/power_dbm.h"
#include "simulated_analyzer/burst_signal.h"
#include "simulated_analyzer/testing/analyzer_fixture.h"

namespace sim::fixtures {
namespace {

using namespace std::chrono_literals;

std::string twoDecimals(double dbm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", dbm);
    return text;
}

// Runs the program's sequence up to the compress reply and returns it whole.
std::string measure(AnalyzerFixture& analyzer, int bursts, std::string_view byteOrder = "SWAP") {
    analyzer.send(SETUP_MESSAGE);
    analyzer.send(":FORM:BORD " + std::string(byteOrder) + "\n");
    analyzer.send(sweepMessage(bursts));
    EXPECT_EQ(analyzer.query("STAT:OPER:EVENT?\n"), "0\n");
    analyzer.send("INIT:IMM\n");
    EXPECT_EQ(analyzer.query("*OPC?\n"), "1\n");
    analyzer.send(COMPRESS_QUERY);
    return analyzer.awaitReply();
}

TEST(CompressBlock, OneValuePerBurstAtTheBurstsPowerInEitherByteOrder) {
    struct Case {
        std::string_view byteOrder;
        bool leastSignificantFirst;
        int bursts;
    };
    // SWAP must decode least significant byte first and NORM most significant byte first. The case
    // with 450 bursts also checks a long block.
    for (const Case& c : {Case{"SWAP", true, 450}, Case{"NORM", false, 7}}) {
        SCOPED_TRACE(c.byteOrder);
        SimulatedSetup setup;
        setup.signal.seed = 42;
        setup.signal.nominalPowerDbm = -12.3;
        setup.signal.powerSpreadDb = 1.0;
        AnalyzerFixture analyzer(setup);
        const DecodedBlock block =
            decodeBlock(measure(analyzer, c.bursts, c.byteOrder), c.leastSignificantFirst);
        ASSERT_TRUE(block.wellFormed);
        ASSERT_EQ(block.values.size(), static_cast<std::size_t>(c.bursts));
        for (int i = 0; i < c.bursts; ++i) {
            const double dbm = tolvane::burstPowerDbm(block.values[static_cast<std::size_t>(i)]);
            // Each value must match the burst's nominal power to within 1e-9 dB. It must also
            // print the same to two decimals, so rounding never moves the printed figure.
            EXPECT_NEAR(dbm, nominalBurstPowerDbm(setup.signal, i), 1e-9) << "burst " << i;
            EXPECT_EQ(twoDecimals(dbm), twoDecimals(nominalBurstPowerDbm(setup.signal, i)));
        }
        EXPECT_EQ(analyzer.drainErrors(), std::vector<std::string>{});
    }
}

TEST(CompressBlock, ASilentBurstHasAnRmsValueOfExactlyZero) {
    SimulatedSetup setup;
    // Bursts 0 and 2 carry no signal, so their rms values must be exactly 0.0, with no noise floor
    // added.
    setup.signal.silentBursts = {0, 2};
    AnalyzerFixture analyzer(setup);
    const DecodedBlock block = decodeBlock(measure(analyzer, 4), true);
    ASSERT_TRUE(block.wellFormed);
    ASSERT_EQ(block.values.size(), 4U);
    EXPECT_EQ(block.values[0], 0.0);
    EXPECT_GT(block.values[1], 0.0);
    EXPECT_EQ(block.values[2], 0.0);
    EXPECT_EQ(twoDecimals(tolvane::burstPowerDbm(block.values[3])),
              twoDecimals(nominalBurstPowerDbm(setup.signal, 3)));
}

TEST(CompressBlock, ZeroSweepGivesAnEmptyBlock) {
    AnalyzerFixture analyzer;
    // With no values the length is "0", one digit long, so the header is "#10" and is followed at
    // once by the line feed.
    EXPECT_EQ(measure(analyzer, 0), "#10\n");
}

TEST(CompressBlock, MoreWindowsThanFiveHundredAreAllSent) {
    AnalyzerFixture analyzer;
    const std::string reply = measure(analyzer, 600);
    // The default form sends 8 bytes per value: 600 values give 4800 bytes, which is 4 digits, so
    // the header is "#44800".
    EXPECT_EQ(reply.substr(0, 6), "#44800");
    EXPECT_EQ(decodeBlock(reply, true).values.size(), 600U);
}

TEST(CompressBlock, ReplyIsReadyAfterTheProcessingTimeAndAfterTheCapture) {
    SimulatedSetup setup;
    setup.timing.compressProcessing = 45000us;
    AnalyzerFixture analyzer(setup);
    analyzer.send(SETUP_MESSAGE);
    analyzer.send(sweepMessage(10));  // 46154 us
    analyzer.now = momentAt(1000us);
    analyzer.send("INIT:IMM\n");
    analyzer.send(COMPRESS_QUERY);  // arrives during the capture: waits for its end
    EXPECT_TRUE(analyzer.device.replyPending(analyzer.now));
    // The first reply byte comes when the capture that started at 1000 us has run its 46154 us,
    // plus the 45000 us of processing.
    EXPECT_EQ(analyzer.device.nextReplyByteAt(analyzer.now), momentAt(1000us + 46154us + 45000us));
    // The status bit 0x10 is still clear 1 us before that moment and is set exactly at it.
    EXPECT_EQ(analyzer.device.serialPoll(momentAt(1000us + 46154us + 44999us)) & 0x10, 0);
    EXPECT_EQ(analyzer.device.serialPoll(momentAt(1000us + 46154us + 45000us)) & 0x10, 0x10);
}

TEST(CompressBlock, WithoutTheIfTriggerTheWindowsMissTheBursts) {
    AnalyzerFixture analyzer;
    analyzer.send(SETUP_MESSAGE);
    // With an immediate trigger every window measures only noise, so each value sits at the
    // default noise floor.
    analyzer.send(":WAV:TRIG:SOUR IMM\n");
    analyzer.send(sweepMessage(4));
    analyzer.send("INIT:IMM\n");
    analyzer.query("*OPC?\n");
    analyzer.send(COMPRESS_QUERY);
    const DecodedBlock block = decodeBlock(analyzer.awaitReply(), true);
    ASSERT_EQ(block.values.size(), 4U);
    for (double value : block.values) {
        EXPECT_NEAR(tolvane::burstPowerDbm(value), SignalSettings{}.noiseFloorDbm, 1e-9);
    }
}

TEST(CompressBlock, OtherDataFormatsAnswerInTheirOwnForm) {
    struct Case {
        std::string_view format;
        std::string_view reply;
    };
    SimulatedSetup setup;
    setup.signal.powerSpreadDb = 0.0;
    setup.signal.nominalPowerDbm = 0.0;  // amplitude sqrt(0.1)
    // The REAL,32 reply is "#18" followed by two 4-byte reals, most significant byte first, then
    // the line feed: 12 bytes. The length is given explicitly so that the view covers exactly
    // those bytes.
    const Case cases[] = {
        {":FORM ASC", "3.162277660E-01,3.162277660E-01\n"},
        {":FORM REAL,32;:FORM:BORD NORM",
         std::string_view("#18\x3e\xa1\xe8\x9b\x3e\xa1\xe8\x9b\n", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        AnalyzerFixture analyzer(setup);
        analyzer.send(SETUP_MESSAGE);
        // 0 dBm less the setup's 5 dB would overload the first mixer; 10 dB take it cleanly.
        analyzer.send(":POW:RF:ATT 10\n");
        analyzer.send(std::string(c.format) + "\n");
        analyzer.send(sweepMessage(2));
        analyzer.send("INIT:IMM\n");
        analyzer.query("*OPC?\n");
        analyzer.send(COMPRESS_QUERY);
        EXPECT_EQ(analyzer.awaitReply(), c.reply);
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
        const double p = nominalBurstPowerDbm(signal, i);
        // The same seed must give the same power each time, within the spread and rounded to 0.01
        // dB.
        EXPECT_EQ(p, nominalBurstPowerDbm(signal, i));
        EXPECT_LE(std::fabs(p - signal.nominalPowerDbm), signal.powerSpreadDb);
        EXPECT_EQ(p, std::round(p * 100.0) / 100.0);
        differing += p != nominalBurstPowerDbm(otherSeed, i) ? 1 : 0;
        if (i > 0 && p != nominalBurstPowerDbm(signal, i - 1)) {
            ++differing;
        }
    }
    // There are 1999 comparisons in all: 1000 against the other seed and 999 against the previous
    // burst. More than 1500 differences shows that both the seed and the burst index change the
    // power.
    EXPECT_GT(differing, 1500);
}

TEST(CompressBlock, WithoutACaptureSinceResetTheQueryIsRefused) {
    AnalyzerFixture analyzer;
    analyzer.send(SETUP_MESSAGE);
    analyzer.send(sweepMessage(3));
    analyzer.send(COMPRESS_QUERY);
    // Without INIT:IMM since reset, the query leaves no reply and queues -221.
    EXPECT_FALSE(analyzer.device.replyPending(analyzer.now));
    EXPECT_EQ(analyzer.drainErrors(), std::vector<std::string>{"-221,\"Settings conflict\"\n"});
}

}  // namespace
}  // namespace sim::fixtures
