// Queries over the simulated bus: the command is sent, one reply is awaited within the
// session timeout and one decimal integer is read from it into a long or an int; a reply
// with no integer in it is an error and leaves the out value alone.
#include <gtest/gtest.h>

#include <string>

#include "simulated_analyzer/testing/bus_fixture.h"

namespace sim::fixtures {
namespace {

using namespace std::chrono_literals;

using QueryTest = BusTest;

TEST_F(QueryTest, AQueryReadsTheIntegerOfTheReplyAsALongOrAnInt) {
    ASSERT_EQ(simViPrintf(instrument, ":NO:SUCH:HEADER\n"), VI_SUCCESS);
    long error = 0;
    EXPECT_EQ(simViQueryf(instrument, "SYST:ERR?\n", "%ld", &error), VI_SUCCESS);
    EXPECT_EQ(error, -113);
    int empty = -1;
    EXPECT_EQ(simViQueryf(instrument, "SYST:ERR?\n", "%d", &empty), VI_SUCCESS);
    EXPECT_EQ(empty, 0);
}

TEST_F(QueryTest, AQueryWaitsForItsReplyAsLongAsTheTimeoutAllows) {
    ASSERT_EQ(simViSetAttribute(instrument, VI_ATTR_TMO_VALUE, 10000), VI_SUCCESS);
    ASSERT_EQ(simViPrintf(instrument, ":WAV:SWE:TIME 20ms;:INIT:IMM\n"), VI_SUCCESS);
    int done = 0;
    EXPECT_EQ(simViQueryf(instrument, "*OPC?\n", "%d", &done), VI_SUCCESS);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(clock.now(), momentAt(20ms)) << "the reply comes when the capture ends";
}

TEST_F(QueryTest, AReplyWithNoIntegerIsAnErrorAndLeavesTheOutValueUntouched) {
    long asLong = 77;
    const ViStatus longStatus = simViQueryf(instrument, "*IDN?\n", "%ld", &asLong);
    EXPECT_LT(longStatus, VI_SUCCESS);
    EXPECT_NE(longStatus, VI_ERROR_TMO) << "the reply came";
    EXPECT_EQ(asLong, 77);
    int asInt = 78;
    EXPECT_LT(simViQueryf(instrument, "*IDN?\n", "%d", &asInt), VI_SUCCESS);
    EXPECT_EQ(asInt, 78);
    int next = -1;
    EXPECT_EQ(simViQueryf(instrument, "*OPC?\n", "%d", &next), VI_SUCCESS)
        << "the whole reply was read, nothing of it is left over";
    EXPECT_EQ(next, 1);
}

}  // namespace
}  // namespace sim::fixtures
