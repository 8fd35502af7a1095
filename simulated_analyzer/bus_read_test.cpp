// Reading from the analyzer over the simulated bus: a read ends at END, when the count is
// reached, or at the timeout, reports what it stored in every case, and takes no line feed
// or carriage return inside the data for an end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulated_analyzer/testing/bus_fixture.h"

namespace sim::fixtures {
namespace {

using namespace std::chrono_literals;
// Larger than any reply in these tests, so a read with it ends at END or at the timeout.
constexpr ViUInt32 LARGE_READ = 8192;
// Asks for rms windows 25 µs after the capture's start, 500 µs long, one every FRAME_US (60/13
// ms), so a capture of n frames answers n windows.
constexpr const char* COMPRESS_QUERY = ":CALC:DATA0:COMP? RMS,25E-6,500E-6,4.61538461538E-3\n";

struct Read {
    ViStatus status;
    std::string bytes;
};

class ReadTest : public BusTest {
  protected:
    // The buffer is one byte longer than the count and filled with 0xEE, so a byte stored past the
    // count shows in its last cell. stored starts at 0xFFFF, so a small read that never writes it
    // fails the check.
    Read read(ViUInt32 count) {
        std::vector<ViByte> buffer(count + 1U, 0xEE);
        ViUInt32 stored = 0xFFFFU;
        const ViStatus status = simViRead(instrument, buffer.data(), count, &stored);
        EXPECT_LE(stored, count);
        EXPECT_EQ(buffer[count], 0xEE) << "a read stores no more than its count";
        return {status, std::string(buffer.begin(), buffer.begin() + stored)};
    }

    void send(const char* message) {
        ASSERT_EQ(simViPrintf(instrument, "%s", message), VI_SUCCESS);
    }

    // A capture of `bursts` frames in binary64, ready for the compress query.
    void capture(int bursts) {
        // REAL,64 makes each rms value 8 bytes, so the block length is 8 times the number of
        // windows.
        send(":CONF:WAV;:FORM REAL,64;:FORM:BORD SWAP\n");
        // The sweep time is a whole number of frames of 4.6153846 ms each, given in ms.
        ASSERT_EQ(simViPrintf(instrument, ":WAV:SWE:TIME %fms\n", bursts * 4.6153846), VI_SUCCESS);
        send("INIT:IMM\n");
        int done = 0;
        ASSERT_EQ(simViQueryf(instrument, "*OPC?\n", "%d", &done), VI_SUCCESS);
    }

    std::string nextError() {
        send("SYST:ERR?\n");
        return read(LARGE_READ).bytes;
    }
};

TEST_F(ReadTest, AReadEndsAtTheEndOfTheReplyAndNothingFollowsIt) {
    send("*IDN?\n");
    const Read reply = read(LARGE_READ);
    EXPECT_EQ(reply.status, VI_SUCCESS);
    ASSERT_FALSE(reply.bytes.empty());
    EXPECT_EQ(reply.bytes.find('\n'), reply.bytes.size() - 1) << reply.bytes;
    EXPECT_EQ(clock.now(), momentAt(tolvane::Microseconds::zero()))
        << "a ready reply takes no wait";

    const Read after = read(LARGE_READ);
    EXPECT_EQ(after.status, VI_ERROR_TMO);
    EXPECT_EQ(after.bytes, "");
    // With nothing to answer, the read waits out the 2000 ms session timeout.
    EXPECT_EQ(clock.now(), momentAt(2000ms));
}

TEST_F(ReadTest, LineFeedsAndCarriageReturnsInsideTheDataEndNothing) {
    SimulatedSetup setup;
    // The device sends these bytes ahead of the block, with line feeds and carriage returns among
    // them.
    setup.device.staleBytesBeforeBlock = "a\nb\r\n";
    openAnalyzer(setup);
    capture(5);
    send(COMPRESS_QUERY);
    const Read block = read(LARGE_READ);
    EXPECT_EQ(block.status, VI_SUCCESS);
    // #240 is a definite-length block header: two length digits giving 40 bytes, which is five
    // windows of 8.
    EXPECT_EQ(block.bytes.rfind("a\nb\r\n#240", 0), 0U) << "the whole reply in one read";
    // The stale bytes, the header, the data and the closing line feed.
    EXPECT_EQ(block.bytes.size(), 5U + 4U + 40U + 1U);
    EXPECT_EQ(block.bytes.back(), '\n');
}

TEST_F(ReadTest, AReplySplitOverReadsOfEverySizeArrivesWholeAndInOrder) {
    SimulatedSetup setup;
    setup.device.staleBytesBeforeBlock = "\r\n\n";
    openAnalyzer(setup);
    capture(4);
    send(COMPRESS_QUERY);
    const std::string reply = read(LARGE_READ).bytes;
    // The 3 stale bytes, the header #232, 4 windows of 8 bytes and the line feed.
    ASSERT_EQ(reply.size(), 3U + 4U + 32U + 1U);

    // Counts run from 1 to one past the reply's size. busRead checks END before the count, so a
    // count that stops on the last byte still ends with VI_SUCCESS.
    for (ViUInt32 size = 1; size <= reply.size() + 1; ++size) {
        send(COMPRESS_QUERY);
        std::string gathered;
        Read piece{VI_SUCCESS_MAX_CNT, ""};
        while (piece.status == VI_SUCCESS_MAX_CNT && gathered.size() < reply.size()) {
            piece = read(size);
            gathered += piece.bytes;
            if (piece.status == VI_SUCCESS_MAX_CNT) {
                EXPECT_EQ(piece.bytes.size(), size) << "count reached before END";
            }
        }
        EXPECT_EQ(piece.status, VI_SUCCESS) << "reads of " << size;
        EXPECT_EQ(gathered, reply) << "reads of " << size;
    }
}

TEST_F(ReadTest, AReadOfNoBytesReturnsAtOnceAndLeavesTheReplyWaiting) {
    send("*IDN?\n");
    // A count of zero returns VI_SUCCESS_MAX_CNT at once and takes nothing from the reply.
    const Read nothing = read(0);
    EXPECT_EQ(nothing.status, VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(nothing.bytes, "");
    EXPECT_EQ(read(LARGE_READ).status, VI_SUCCESS);
    EXPECT_EQ(clock.now(), momentAt(tolvane::Microseconds::zero()));
}

TEST_F(ReadTest, AReadWaitsForAReplyThatComesWithinTheTimeout) {
    // A 5 ms timeout, well short of the 20 ms capture.
    ASSERT_EQ(simViSetAttribute(instrument, VI_ATTR_TMO_VALUE, 5), VI_SUCCESS);
    send(":WAV:SWE:TIME 20ms;:INIT:IMM\n");
    send("*OPC?\n");

    const Read early = read(LARGE_READ);
    EXPECT_EQ(early.status, VI_ERROR_TMO) << "the capture outlasts a 5 ms timeout";
    EXPECT_EQ(early.bytes, "");
    EXPECT_EQ(clock.now(), momentAt(5ms));

    ASSERT_EQ(simViSetAttribute(instrument, VI_ATTR_TMO_VALUE, 100), VI_SUCCESS);
    const Read done = read(LARGE_READ);
    EXPECT_EQ(done.status, VI_SUCCESS);
    EXPECT_EQ(done.bytes, "1\n");
    EXPECT_EQ(clock.now(), momentAt(20ms)) << "the read ends when the capture does";
    EXPECT_EQ(nextError(), "+0,\"No error\"\n") << "a reply was pending all along";
}

TEST_F(ReadTest, AReadWithNoQueryToAnswerTimesOutAndTheAnalyzerNotesIt) {
    const Read nothing = read(LARGE_READ);
    EXPECT_EQ(nothing.status, VI_ERROR_TMO);
    EXPECT_EQ(nothing.bytes, "");
    // A read with no reply pending makes the device note -420 at once, before the wait.
    EXPECT_EQ(nextError(), "-420,\"Query UNTERMINATED\"\n");
}

TEST_F(ReadTest, AReplyCutShortGivesTheBytesReceivedThenATimeout) {
    SimulatedSetup setup;
    // The block is cut after its header and three data bytes. The header #224 still declares three
    // windows of 8, so the read stores 7 bytes and stalls until the 2000 ms timeout.
    setup.device.blockCutAfterHeader = true;
    setup.device.blockCutAfterDataBytes = 3;
    openAnalyzer(setup);
    capture(3);
    send(COMPRESS_QUERY);
    const tolvane::Moment start = clock.now();
    const Read cut = read(LARGE_READ);
    EXPECT_EQ(cut.status, VI_ERROR_TMO);
    EXPECT_EQ(cut.bytes.size(), 4U + 3U);
    EXPECT_EQ(cut.bytes.rfind("#224", 0), 0U) << cut.bytes;
    EXPECT_EQ(clock.now() - start, 2000ms);
}

}  // namespace
}  // namespace sim::fixtures
