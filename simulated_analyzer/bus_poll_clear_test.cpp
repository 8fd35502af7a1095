// Serial polls and device clear over the simulated bus: a poll reads the analyzer's status
// byte and is counted; a clear empties what the analyzer had ready to send.
#include <gtest/gtest.h>

#include "simulated_analyzer/testing/bus_fixture.h"

namespace sim::fixtures {
namespace {

constexpr ViUInt16 MAV = 0x10;

using PollClearTest = BusTest;

ViUInt16 poll(ViSession instrument) {
    ViUInt16 statusByte = 0xFFFF;
    EXPECT_EQ(simViReadSTB(instrument, &statusByte), VI_SUCCESS);
    return statusByte;
}

TEST_F(PollClearTest, APollShowsMessageAvailableWhileAReplyWaitsAndEachPollIsCounted) {
    EXPECT_EQ(poll(instrument) & MAV, 0);
    ASSERT_EQ(simViPrintf(instrument, "*IDN?\n"), VI_SUCCESS);
    EXPECT_EQ(poll(instrument) & MAV, MAV);
    ViByte buffer[128];
    ViUInt32 count = 0;
    ASSERT_EQ(simViRead(instrument, buffer, sizeof buffer, &count), VI_SUCCESS);
    EXPECT_EQ(poll(instrument) & MAV, 0);
    EXPECT_EQ(serialPollCount(), 3);
    EXPECT_EQ(clock.now(), momentAt(tolvane::Microseconds::zero())) << "a poll takes no wait";
}

TEST_F(PollClearTest, ADeviceClearDiscardsTheReplyThatWasReady) {
    ASSERT_EQ(simViPrintf(instrument, "*IDN?\n"), VI_SUCCESS);
    EXPECT_EQ(simViClear(instrument), VI_SUCCESS);
    EXPECT_EQ(poll(instrument) & MAV, 0);
    ViByte buffer[128];
    ViUInt32 count = 99;
    EXPECT_EQ(simViRead(instrument, buffer, sizeof buffer, &count), VI_ERROR_TMO);
    EXPECT_EQ(count, 0U);
}

}  // namespace
}  // namespace sim::fixtures
