// The plot's axes: 1-2-5 steps, whole burst numbers and a power range that always has room.
#include "report/plot_axis.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvane {
namespace {

// Each step is the first of 1, 2 and 5 times the decade below span/ticks that reaches that
// quotient. For example, 6.1/6 ≈ 1.017 passes 1 and takes 2. 31/6 ≈ 5.17 passes 5 and takes the
// next decade's 10.
TEST(NiceStep, TheSmallestOneTwoFiveStepThatGivesAtMostTheTicks) {
    struct Case {
        double span;
        int ticks;
        double step;
    };
    // {6.0, 6, 1.0} and {30.0, 6, 5.0} divide exactly: the tolerance lets a step equal to the
    // quotient count, so it is not pushed up to the next one.
    const Case cases[] = {
        {450.0, 9, 50.0}, {3.0, 9, 0.5},   {6.0, 6, 1.0},       {6.1, 6, 2.0},
        {13.0, 6, 5.0},   {2.3, 6, 0.5},   {0.7, 6, 0.2},       {1e-3, 5, 2e-4},
        {30.0, 6, 5.0},   {31.0, 6, 10.0}, {6000.0, 6, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_DOUBLE_EQ(niceStep(c.span, c.ticks), c.step);
    }
}

TEST(BurstNumberAxis, WholeBurstNumbersWithHalfABurstOfRoom) {
    struct Case {
        std::int32_t count;
        double high;
        std::vector<double> ticks;
    };
    // A count of 0 is raised to 1, so the axis still spans 0.5 to 1.5 with one tick. For 450,
    // 450/9 = 50 gives a step of 50, and the first tick is ceil(0.5/50) = 1 step.
    const Case cases[] = {
        {0, 1.5, {1.0}},
        {1, 1.5, {1.0}},
        {3, 3.5, {1.0, 2.0, 3.0}},
        {450, 450.5, {50.0, 100.0, 150.0, 200.0, 250.0, 300.0, 350.0, 400.0, 450.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const AxisScale axis = burstNumberAxis(c.count);
        EXPECT_EQ(axis.low, 0.5);
        EXPECT_EQ(axis.high, c.high);
        EXPECT_EQ(axisTicks(axis), c.ticks);
    }
}

TEST(PowerAxis, WholeTicksAroundThePowersWithRoomForTheirLabels) {
    struct Case {
        const char* name;
        double lowest;
        double highest;
        AxisScale axis;
    };
    // For -10 to 10, the span of 20 with 15% room each side gives -13 to 13. niceStep(26, 8) is 5,
    // and the ends round out to -15 and 15.
    const Case cases[] = {
        // Spread 1 dB: -12.65 to -11.35 with the room, in whole 0.2 dB ticks.
        {"a simulated train", -12.5, -11.5, {-12.8, -11.2, 0.2, 1}},
        // Equal powers get 1 dB around them.
        {"equal powers", -12.0, -12.0, {-12.8, -11.2, 0.2, 1}},
        {"a wide spread", -10.0, 10.0, {-15.0, 15.0, 5.0, 0}},
        {"a narrow spread", -12.31, -12.3, {-13.0, -11.6, 0.2, 1}},
        {"levels near the binary64 limit", 3079.54, 3079.54, {3078.8, 3080.2, 0.2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AxisScale axis = powerAxis(c.lowest, c.highest);
        EXPECT_NEAR(axis.low, c.axis.low, 1e-9);
        EXPECT_NEAR(axis.high, c.axis.high, 1e-9);
        EXPECT_DOUBLE_EQ(axis.step, c.axis.step);
        EXPECT_EQ(axis.decimals, c.axis.decimals);
        // Every range lies strictly beyond both powers, whatever the rounding.
        EXPECT_LT(axis.low, c.lowest);
        EXPECT_GT(axis.high, c.highest);
    }
    // A spread of 0.6 dB is widened to MIN_POWER_SPAN_DB, giving a 0.2 step and one decimal.
    EXPECT_EQ(powerAxis(-0.3, 0.3).decimals, 1);
    // Ticks are k * step, so 0 comes out exactly and -0.4 is not a sum of rounded steps.
    EXPECT_EQ(axisTicks(AxisScale{-0.4, 0.4, 0.2, 1}),
              (std::vector<double>{-0.4, -0.2, 0.0, 0.2, 0.4}));
}

}  // namespace
}  // namespace tolvane
