// A small fixture for the bus tests: a fresh analyzer on a virtual clock, with a resource
// manager and an instrument session on the analyzer already open.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "clock/clock.h"
#include "clock/testing/moment_at.h"
#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/simulated_operations.h"

namespace sim::fixtures {

using tolvane::momentAt;

class BusTest : public ::testing::Test {
  protected:
    void SetUp() override { openAnalyzer(SimulatedSetup{}); }

    // Puts a new simulation with `setup` (on this fixture's clock) in place and opens the analyzer.
    void openAnalyzer(SimulatedSetup setup) {
        setup.clock = sharedClock;
        resetSimulatedBus(setup);
        ASSERT_EQ(simViOpenDefaultRM(&resourceManager), VI_SUCCESS);
        openStatus = simViOpen(resourceManager, "GPIB0::18::INSTR", VI_NULL, 0, &instrument);
    }

    std::shared_ptr<tolvane::VirtualClock> sharedClock = std::make_shared<tolvane::VirtualClock>();
    tolvane::VirtualClock& clock = *sharedClock;
    ViSession resourceManager = VI_NULL;
    ViSession instrument = VI_NULL;
    ViStatus openStatus = VI_SUCCESS;
};

}  // namespace sim::fixtures
