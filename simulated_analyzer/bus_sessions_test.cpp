// Sessions on the simulated bus: handles, what a closed, unknown or null session or a null
// out-pointer gets, and what closing a resource manager takes with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "simulated_analyzer/testing/bus_fixture.h"

namespace sim::fixtures {
namespace {

struct InstrumentOperation {
    std::string name;
    std::function<ViStatus(ViSession)> call;
    // What a resource manager's session gets: it is an open session, but not an instrument.
    ViStatus onResourceManager = VI_ERROR_INV_SESSION;
};

// Every argument is valid for an open instrument session, so in the test below only the handle
// decides the status.
std::vector<InstrumentOperation> instrumentOperations() {
    return {
        {"viSetAttribute",
         [](ViSession vi) { return simViSetAttribute(vi, VI_ATTR_TMO_VALUE, 10000); },
         VI_ERROR_NSUP_ATTR},
        {"viClear", [](ViSession vi) { return simViClear(vi); }},
        {"viPrintf", [](ViSession vi) { return simViPrintf(vi, "*CLS\n"); }},
        {"viQueryf",
         [](ViSession vi) {
             long value = 0;
             return simViQueryf(vi, "*OPC?\n", "%ld", &value);
         }},
        {"viReadSTB",
         [](ViSession vi) {
             ViUInt16 statusByte = 0;
             return simViReadSTB(vi, &statusByte);
         }},
        {"viRead",
         [](ViSession vi) {
             ViByte buffer[8];
             ViUInt32 count = 0;
             return simViRead(vi, buffer, sizeof buffer, &count);
         }},
    };
}

using SessionsTest = BusTest;

TEST_F(SessionsTest, EveryInstrumentOperationRefusesAHandleThatIsNoOpenInstrumentSession) {
    // A handle that was once open and is now closed.
    ViSession closed = VI_NULL;
    ASSERT_EQ(simViOpen(resourceManager, "GPIB0::18", VI_NULL, 0, &closed), VI_SUCCESS);
    ASSERT_EQ(simViClose(closed), VI_SUCCESS);
    const std::vector<std::pair<std::string, ViSession>> badHandles = {
        {"null", VI_NULL},
        {"unknown", 0x7FFF1234U},
        {"closed", closed},
        {"resource manager", resourceManager},
    };
    for (const auto& operation : instrumentOperations()) {
        for (const auto& [what, handle] : badHandles) {
            // Only the resource manager's handle can get a status other than VI_ERROR_INV_SESSION.
            const bool manager = handle == resourceManager;
            EXPECT_EQ(operation.call(handle),
                      manager ? operation.onResourceManager : VI_ERROR_INV_SESSION)
                << operation.name << " on a " << what << " session";
        }
    }
    // No refused operation reaches the device.
    EXPECT_TRUE(receivedMessages().empty());
    EXPECT_EQ(clock.now(), momentAt(tolvane::Microseconds::zero())) << "no refused operation waits";
}

// Each null out-pointer, whether for a handle, a status byte, a buffer or a query's value, gives
// VI_ERROR_USER_BUF. The checks below show nothing was sent or polled.
TEST_F(SessionsTest, NullOutPointersAreRefusedAndNothingIsSent) {
    EXPECT_EQ(simViOpenDefaultRM(nullptr), VI_ERROR_USER_BUF);
    EXPECT_EQ(simViOpen(resourceManager, "GPIB0::18", VI_NULL, 0, nullptr), VI_ERROR_USER_BUF);
    EXPECT_EQ(simViReadSTB(instrument, nullptr), VI_ERROR_USER_BUF);
    ViUInt32 count = 99;
    EXPECT_EQ(simViRead(instrument, nullptr, 4, &count), VI_ERROR_USER_BUF);
    EXPECT_EQ(simViQueryf(instrument, "*OPC?\n", "%ld", static_cast<long*>(nullptr)),
              VI_ERROR_USER_BUF);
    EXPECT_EQ(simViQueryf(instrument, "*OPC?\n", "%d", static_cast<int*>(nullptr)),
              VI_ERROR_USER_BUF);
    EXPECT_TRUE(receivedMessages().empty());
    EXPECT_EQ(serialPollCount(), 0);
}

// Handles from both resource managers and both instrument sessions are all nonzero and pairwise
// different, so no session can be taken for another.
TEST_F(SessionsTest, EveryOpenGivesAFreshNonzeroHandle) {
    ViSession second = VI_NULL;
    ASSERT_EQ(simViOpen(resourceManager, "GPIB0::18", VI_NULL, 0, &second), VI_SUCCESS);
    ViSession otherManager = VI_NULL;
    ASSERT_EQ(simViOpenDefaultRM(&otherManager), VI_SUCCESS);
    const std::vector<ViSession> handles = {resourceManager, instrument, second, otherManager};
    for (std::size_t i = 0; i < handles.size(); ++i) {
        EXPECT_NE(handles[i], VI_NULL);
        for (std::size_t j = i + 1; j < handles.size(); ++j) {
            EXPECT_NE(handles[i], handles[j]);
        }
    }
}

// Closing one resource manager ends its own instrument session but not those of a second manager.
// A closed handle gets VI_ERROR_INV_SESSION from an operation but VI_ERROR_INV_OBJECT from a
// second close.
TEST_F(SessionsTest, ClosingAResourceManagerClosesOnlyTheSessionsItOpened) {
    ViSession otherManager = VI_NULL;
    ViSession otherInstrument = VI_NULL;
    ASSERT_EQ(simViOpenDefaultRM(&otherManager), VI_SUCCESS);
    ASSERT_EQ(simViOpen(otherManager, "GPIB0::18", VI_NULL, 0, &otherInstrument), VI_SUCCESS);

    EXPECT_EQ(simViClose(resourceManager), VI_SUCCESS);

    EXPECT_EQ(simViClear(instrument), VI_ERROR_INV_SESSION);
    EXPECT_EQ(simViClose(instrument), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(simViClose(resourceManager), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(simViClear(otherInstrument), VI_SUCCESS);
    EXPECT_EQ(simViClose(otherInstrument), VI_SUCCESS);
    EXPECT_EQ(simViClose(otherManager), VI_SUCCESS);
}

TEST_F(SessionsTest, CloseOfAnUnknownSessionIsAnErrorAndOfNoneAWarning) {
    EXPECT_EQ(simViClose(VI_NULL), VI_WARN_NULL_OBJECT);
    EXPECT_EQ(simViClose(0x7FFF1234U), VI_ERROR_INV_OBJECT);
}

// openAnalyzer resets the bus, which closes the old manager and instrument before opening new
// ones.
TEST_F(SessionsTest, ResettingTheBusClosesEverySession) {
    const ViSession oldManager = resourceManager;
    const ViSession oldInstrument = instrument;
    openAnalyzer(SimulatedSetup{});
    EXPECT_EQ(simViClear(oldInstrument), VI_ERROR_INV_SESSION);
    EXPECT_EQ(simViClose(oldManager), VI_ERROR_INV_OBJECT);
    EXPECT_NE(instrument, oldInstrument) << "a handle is never given out twice";
    EXPECT_EQ(simViClear(instrument), VI_SUCCESS);
}

// With closeFails set, only the resource manager's close fails; its instrument sessions close and
// open normally until the manager is closed.
TEST_F(SessionsTest, AFailingCloseOfTheResourceManagerStillReleasesItsSessions) {
    SimulatedSetup setup;
    setup.bus.closeFails = true;
    openAnalyzer(setup);

    EXPECT_EQ(simViClose(instrument), VI_SUCCESS) << "only the resource manager's close fails";
    ViSession second = VI_NULL;
    // Opened after the instrument's close, so the failing close has a live session to release.
    ASSERT_EQ(simViOpen(resourceManager, "GPIB0::18", VI_NULL, 0, &second), VI_SUCCESS);
    const ViStatus status = simViClose(resourceManager);
    EXPECT_EQ(status, VI_ERROR_SYSTEM_ERROR);
    EXPECT_LT(status, VI_SUCCESS);
    EXPECT_EQ(static_cast<ViUInt32>(status) & 0xFFU, 0U) << "its low byte is zero";
    // The session is gone even though the close that ended it reported an error.
    EXPECT_EQ(simViClear(second), VI_ERROR_INV_SESSION);
}

}  // namespace
}  // namespace sim::fixtures
