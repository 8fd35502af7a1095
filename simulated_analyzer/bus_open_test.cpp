// Opening the analyzer on the simulated bus: which resource names open it, which name
// nothing on the bus, which are no resource name at all, and the bus faults of the open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulated_analyzer/testing/bus_fixture.h"

namespace sim::fixtures {
namespace {

// One resource name and the status its open must give.
struct OpenCase {
    const char* resource;
    ViStatus status;
};

// A null name cannot be built into a std::string, so it is printed as null.
std::string describe(const char* resource) {
    return resource == nullptr ? std::string("null") : "\"" + std::string(resource) + "\"";
}

using OpenTest = BusTest;

// The cases show the rules. The board and INSTR parts are case-insensitive, the board number may
// be left out, and numbers may carry leading zeros. Only board 0, primary address 18 and secondary
// address 0 find the analyzer. Addresses up to 30 are well formed but find nothing, and 31 and
// above are no resource name. Spaces, signs, a trailing line feed and an oversized board number
// are refused as names.
TEST_F(OpenTest, ResourceNamesGiveTheStatusOfWhatIsBehindThem) {
    const std::vector<OpenCase> cases = {
        {"GPIB0::18::INSTR", VI_SUCCESS},
        {"GPIB0::18", VI_SUCCESS},
        {"gpib0::18::instr", VI_SUCCESS},
        {"Gpib::18::Instr", VI_SUCCESS},
        {"GPIB::18", VI_SUCCESS},
        {"GPIB00::018", VI_SUCCESS},
        {"GPIB1::18::INSTR", VI_ERROR_RSRC_NFOUND},
        {"GPIB0::17", VI_ERROR_RSRC_NFOUND},
        {"GPIB0::0", VI_ERROR_RSRC_NFOUND},
        {"GPIB0::30::INSTR", VI_ERROR_RSRC_NFOUND},
        {"GPIB0::31", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::180", VI_ERROR_INV_RSRC_NAME},
        {"", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0:18", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::18::", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::18::INST", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::18::INSTRUMENT", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::18::0::INSTR", VI_SUCCESS},
        {"GPIB0::18::0", VI_SUCCESS},
        {"GPIB0::18::1::INSTR", VI_ERROR_RSRC_NFOUND},
        {"GPIB0::18::30", VI_ERROR_RSRC_NFOUND},
        {"GPIB0::18::31::INSTR", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::18::0::", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::18::96::INSTR", VI_ERROR_INV_RSRC_NAME},
        {" GPIB0::18", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::18 ", VI_ERROR_INV_RSRC_NAME},
        {"GPIB-1::18", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::+18", VI_ERROR_INV_RSRC_NAME},
        {"GPIB99999999999999999999::18", VI_ERROR_INV_RSRC_NAME},
        {"TCPIP0::18::INSTR", VI_ERROR_INV_RSRC_NAME},
        {"GPIB0::18::INSTR\n", VI_ERROR_INV_RSRC_NAME},
        {nullptr, VI_ERROR_INV_RSRC_NAME},
    };
    for (const OpenCase& c : cases) {
        // Preset to a nonzero value, so a failing open is seen to store VI_NULL.
        ViSession session = 0xDEADU;
        const ViStatus status = simViOpen(resourceManager, c.resource, VI_NULL, 0, &session);
        EXPECT_EQ(status, c.status) << describe(c.resource);
        if (status == VI_SUCCESS) {
            // A clear on the new session shows the handle works.
            EXPECT_EQ(simViClear(session), VI_SUCCESS) << describe(c.resource);
        } else {
            EXPECT_EQ(session, VI_NULL) << describe(c.resource) << ": no session is handed out";
        }
    }
}

TEST_F(OpenTest, OnlyAResourceManagerOpensAnInstrument) {
    ViSession session = VI_NULL;
    // An instrument session, a null handle and a handle never handed out are all refused as the
    // session to open from.
    EXPECT_EQ(simViOpen(instrument, "GPIB0::18", VI_NULL, 0, &session), VI_ERROR_INV_SESSION);
    EXPECT_EQ(simViOpen(VI_NULL, "GPIB0::18", VI_NULL, 0, &session), VI_ERROR_INV_SESSION);
    EXPECT_EQ(simViOpen(0x7FFF1234U, "GPIB0::18", VI_NULL, 0, &session), VI_ERROR_INV_SESSION);
}

TEST_F(OpenTest, WithNoDeviceAtTheAddressTheAnalyzerIsNotFound) {
    SimulatedSetup setup;
    setup.bus.noDeviceAtAddress = true;
    openAnalyzer(setup);
    // The fixture's own open of the analyzer got this status and left instrument null.
    EXPECT_EQ(openStatus, VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(instrument, VI_NULL);
    EXPECT_EQ(simViOpen(resourceManager, "GPIB0::18::INSTR", VI_NULL, 0, &instrument),
              VI_ERROR_RSRC_NFOUND)
        << "nor under its long name";
}

TEST_F(OpenTest, WithNoListenerTheOpenWarnsAndTheSessionExists) {
    SimulatedSetup setup;
    setup.bus.openWarnsNoListener = true;
    openAnalyzer(setup);
    EXPECT_EQ(openStatus, VI_SUCCESS_DEV_NPRESENT);
    EXPECT_GT(openStatus, VI_SUCCESS) << "a success with a warning";
    EXPECT_NE(instrument, VI_NULL);
    // The warned session takes attributes and closes like any other.
    EXPECT_EQ(simViSetAttribute(instrument, VI_ATTR_TMO_VALUE, 10000), VI_SUCCESS);
    EXPECT_EQ(simViClose(instrument), VI_SUCCESS);
}

TEST_F(OpenTest, TheResourceManagerAnnouncesASimulatedAnalyzerOnlyWhenAsked) {
    ViSession manager = VI_NULL;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(simViOpenDefaultRM(&manager), VI_SUCCESS);
    // By default, opening a resource manager writes nothing to stderr.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    SimulatedSetup setup;
    setup.announceSimulatedOnOpen = true;
    // The fixture's clock is passed in, so the reset bus keeps using it.
    setup.clock = sharedClock;
    resetSimulatedBus(setup);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(simViOpenDefaultRM(&manager), VI_SUCCESS);
    const std::string announced = ::testing::internal::GetCapturedStderr();
    // The fragment matches both Simulated and simulated.
    EXPECT_NE(announced.find("imulated"), std::string::npos) << announced;
    ASSERT_FALSE(announced.empty());
    // The only line feed is the last character.
    EXPECT_EQ(announced.find('\n'), announced.size() - 1) << "one line: " << announced;
}

}  // namespace
}  // namespace sim::fixtures
