// Bus faults as the controller sees them: a failing serial poll and a device that stops
// answering. The faults of the open and the close are shown with the open and the sessions.
#include <gtest/gtest.h>

#include "simulated_analyzer/testing/bus_fixture.h"

namespace sim::fixtures {
namespace {

// The session timeout these tests leave unchanged; each call that times out moves the simulated
// clock on by exactly this much.
constexpr tolvane::Microseconds TIMEOUT_US = std::chrono::milliseconds(2000);

using BusFaultTest = BusTest;

// 0xABCD is a sentinel: a failed poll must not write the status byte.
TEST_F(BusFaultTest, AFailingSerialPollIsAnIoErrorAndLeavesTheStatusByteUntouched) {
    SimulatedSetup setup;
    setup.bus.serialPollFails = true;
    openAnalyzer(setup);
    // Three polls show the count rising even though each one fails.
    for (int poll = 1; poll <= 3; ++poll) {
        ViUInt16 statusByte = 0xABCD;
        EXPECT_EQ(simViReadSTB(instrument, &statusByte), VI_ERROR_IO);
        EXPECT_EQ(statusByte, 0xABCD);
        EXPECT_EQ(serialPollCount(), poll) << "a failed poll is still a poll made";
    }
}

TEST_F(BusFaultTest, ADeviceThatStopsAnsweringTimesOutEveryLaterTransfer) {
    SimulatedSetup setup;
    // The *CLS and *IDN? below are the two messages that arrive; the serial poll before them does
    // not count as one.
    setup.bus.stopsAnsweringAfterMessages = 2;
    openAnalyzer(setup);
    ViUInt16 statusByte = 0xABCD;
    ASSERT_EQ(simViReadSTB(instrument, &statusByte), VI_SUCCESS) << "it answers at first";
    ASSERT_EQ(simViPrintf(instrument, "*CLS\n"), VI_SUCCESS);
    ASSERT_EQ(simViPrintf(instrument, "*IDN?\n"), VI_SUCCESS);
    // No call has waited yet, since the *IDN? reply is never read.
    ASSERT_EQ(clock.now(), momentAt(tolvane::Microseconds::zero()));

    statusByte = 0xABCD;
    EXPECT_EQ(simViReadSTB(instrument, &statusByte), VI_ERROR_TMO);
    EXPECT_EQ(statusByte, 0xABCD);
    EXPECT_EQ(clock.now(), momentAt(TIMEOUT_US));

    ViByte buffer[64];
    ViUInt32 count = 99;
    EXPECT_EQ(simViRead(instrument, buffer, sizeof buffer, &count), VI_ERROR_TMO);
    EXPECT_EQ(count, 0U);
    EXPECT_EQ(clock.now(), momentAt(2 * TIMEOUT_US));

    long value = -1;
    EXPECT_EQ(simViQueryf(instrument, "*OPC?\n", "%ld", &value), VI_ERROR_TMO);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(clock.now(), momentAt(3 * TIMEOUT_US)) << "one timeout for the whole query";

    EXPECT_EQ(simViPrintf(instrument, "*CLS\n"), VI_ERROR_TMO);
    EXPECT_EQ(clock.now(), momentAt(4 * TIMEOUT_US));
    // Device clear also waits out the full timeout once the device has stopped.
    EXPECT_EQ(simViClear(instrument), VI_ERROR_TMO);
    EXPECT_EQ(clock.now(), momentAt(5 * TIMEOUT_US));

    EXPECT_EQ(receivedMessages().size(), 2U) << "nothing after the second message arrived";
    // Closing the sessions still succeeds after the device stops answering.
    EXPECT_EQ(simViClose(instrument), VI_SUCCESS);
    EXPECT_EQ(simViClose(resourceManager), VI_SUCCESS);
}

}  // namespace
}  // namespace sim::fixtures
