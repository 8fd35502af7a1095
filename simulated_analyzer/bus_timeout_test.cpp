// Waiting on the simulated bus: every read and query gives up after its session's timeout,
// measured on the bus clock, and a query that times out leaves its out value alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "simulated_analyzer/testing/bus_fixture.h"

namespace sim::fixtures {
namespace {

using namespace std::chrono_literals;

using TimeoutTest = BusTest;

TEST_F(TimeoutTest, AReadWithNothingToReadWaitsExactlyTheSessionTimeout) {
    // The first entry is the timeout of a new session, set by nobody.
    const std::vector<ViUInt32> timeoutsMs = {2000, 0, 1, 10000, 123456};
    for (std::size_t i = 0; i < timeoutsMs.size(); ++i) {
        if (i > 0) {
            ASSERT_EQ(simViSetAttribute(instrument, VI_ATTR_TMO_VALUE, timeoutsMs[i]), VI_SUCCESS);
        }
        const tolvane::Moment start = clock.now();
        ViByte buffer[16];
        ViUInt32 count = 99;
        EXPECT_EQ(simViRead(instrument, buffer, sizeof buffer, &count), VI_ERROR_TMO);
        EXPECT_EQ(count, 0U);
        EXPECT_EQ(clock.now() - start, std::chrono::milliseconds(timeoutsMs[i]))
            << timeoutsMs[i] << " ms";
    }
}

TEST_F(TimeoutTest, EachSessionKeepsItsOwnTimeout) {
    ViSession second = VI_NULL;
    ASSERT_EQ(simViOpen(resourceManager, "GPIB0::18", VI_NULL, 0, &second), VI_SUCCESS);
    ASSERT_EQ(simViSetAttribute(second, VI_ATTR_TMO_VALUE, 50), VI_SUCCESS);
    ViByte buffer[4];
    ViUInt32 count = 0;
    simViRead(instrument, buffer, sizeof buffer, &count);
    EXPECT_EQ(clock.now(), momentAt(2000ms));
    simViRead(second, buffer, sizeof buffer, &count);
    EXPECT_EQ(clock.now(), momentAt(2050ms));
}

TEST_F(TimeoutTest, AnUnansweredQueryTimesOutAndLeavesTheOutValueUntouched) {
    SimulatedSetup setup;
    setup.device.captureNeverEnds = true;
    openAnalyzer(setup);
    ASSERT_EQ(simViSetAttribute(instrument, VI_ATTR_TMO_VALUE, 10000), VI_SUCCESS);
    ASSERT_EQ(simViPrintf(instrument, "INIT:IMM\n"), VI_SUCCESS);
    long asLong = -5;
    EXPECT_EQ(simViQueryf(instrument, "*OPC?\n", "%ld", &asLong), VI_ERROR_TMO);
    EXPECT_EQ(asLong, -5);
    EXPECT_EQ(clock.now(), momentAt(10000ms));
    int asInt = -6;
    EXPECT_EQ(simViQueryf(instrument, "*OPC?\n", "%d", &asInt), VI_ERROR_TMO);
    EXPECT_EQ(asInt, -6);
    EXPECT_EQ(clock.now(), momentAt(20000ms));
    EXPECT_EQ(receivedMessages().size(), 3U) << "the query itself was sent each time";
}

TEST_F(TimeoutTest, AnAttributeTheSessionLacksIsRefusedAndChangesNothing) {
    for (const ViAttr attribute : {ViAttr{0}, ViAttr{0x3FFF0199U}, ViAttr{0x3FFF001BU}}) {
        EXPECT_EQ(simViSetAttribute(instrument, attribute, 10), VI_ERROR_NSUP_ATTR) << attribute;
    }
    ViByte buffer[4];
    ViUInt32 count = 0;
    simViRead(instrument, buffer, sizeof buffer, &count);
    EXPECT_EQ(clock.now(), momentAt(2000ms));
}

// Only where an attribute value is wider than 32 bits: a 32-bit build cannot pass one.
#if UINTPTR_MAX > 0xFFFFFFFFU
TEST_F(TimeoutTest, ATimeoutBeyondThirtyTwoBitsOfMillisecondsIsRefused) {
    const ViAttrState tooLong = ViAttrState{0xFFFFFFFFU} + 1U;
    EXPECT_EQ(simViSetAttribute(instrument, VI_ATTR_TMO_VALUE, tooLong), VI_ERROR_NSUP_ATTR_STATE);
    ViByte buffer[4];
    ViUInt32 count = 0;
    simViRead(instrument, buffer, sizeof buffer, &count);
    EXPECT_EQ(clock.now(), momentAt(2000ms));
}
#endif

}  // namespace
}  // namespace sim::fixtures
