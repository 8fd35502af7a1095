// The verdict on a small table of powers: which bursts lie outside the limits, which way and
// by how much, through the loss, with powers that are not finite and powers on a limit.
#include "report/burst_verdict.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>

#include "power/power_dbm.h"

namespace tolvane {
namespace {

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_VALUE = std::numeric_limits<double>::infinity();

// Bursts of these powers at the analyzer's input; a value of 0 is a burst of -inf dBm.
BurstValues burstsOf(std::initializer_list<double> powersDbm) {
    BurstValues values;
    for (const double power : powersDbm) {
        values.values[static_cast<std::size_t>(values.count++)] = rmsValueForPowerDbm(power);
    }
    return values;
}

struct Outside {
    std::int32_t burstNumber;
    OutsideHow how;
    double byDb;
};

TEST(BurstVerdict, BurstsOutsideTheLimitsEachWayOrNotFinite) {
    struct Case {
        const char* name;
        BurstValues values;
        PowerReading reading;
        PowerLimits limits;
        std::vector<Outside> outside;
    };
    const PowerLimits limits{-14.0, -10.0};
    const Case cases[] = {
        {"all inside", burstsOf({-12.0, -11.5, -13.2}), {}, limits, {}},
        {"one below", burstsOf({-12.0, -14.5, -13.0}), {}, limits, {{2, OutsideHow::Below, 0.5}}},
        {"one above", burstsOf({-9.25, -12.0}), {}, limits, {{1, OutsideHow::Above, 0.75}}},
        {"both ways in order",
         burstsOf({-20.0, -12.0, -3.0}),
         {},
         limits,
         {{1, OutsideHow::Below, 6.0}, {3, OutsideHow::Above, 7.0}}},
        {"silent burst",
         burstsOf({-12.0, -INF_VALUE}),
         {},
         limits,
         {{2, OutsideHow::NotFinite, 0.0}}},
        {"through a 30 dB pad",
         burstsOf({-42.0, -39.5}),
         {30.0, std::nullopt},
         limits,
         {{2, OutsideHow::Above, 0.5}}},
        {"a gain", burstsOf({-12.0}), {-3.0, std::nullopt}, limits, {{1, OutsideHow::Below, 1.0}}},
        {"no bursts", BurstValues{}, {}, limits, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BurstVerdict verdict = judgeBursts(c.values, c.reading, c.limits);
        EXPECT_EQ(verdict.burstCount, c.values.count);
        EXPECT_EQ(verdict.passed, c.outside.empty());
        ASSERT_EQ(verdict.outside.size(), c.outside.size());
        for (std::size_t i = 0; i < c.outside.size(); ++i) {
            EXPECT_EQ(verdict.outside[i].burstNumber, c.outside[i].burstNumber);
            EXPECT_EQ(verdict.outside[i].how, c.outside[i].how);
            EXPECT_NEAR(verdict.outside[i].byDb, c.outside[i].byDb, 1e-9);
        }
    }
}

TEST(BurstVerdict, NonFiniteValuesFailWhateverTheLimits) {
    BurstValues values;
    values.values[0] = NAN_VALUE;
    values.values[1] = INF_VALUE;
    values.values[2] = 0.0;
    values.count = 3;
    const BurstVerdict verdict = judgeBursts(
        values, {},
        PowerLimits{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()});
    ASSERT_EQ(verdict.outside.size(), 3u);
    for (const BurstOutside& burst : verdict.outside) {
        EXPECT_EQ(burst.how, OutsideHow::NotFinite);
    }
    EXPECT_FALSE(verdict.passed);
}

// A power written on a limit is inside, on either limit and when both limits are that power,
// though its value lies a rounding away from it; a hundredth beyond is outside.
TEST(BurstVerdict, APowerWrittenOnALimitIsInside) {
    BurstValues values = burstsOf({-14.0, -10.0});
    EXPECT_TRUE(judgeBursts(values, {}, PowerLimits{-14.0, -10.0}).passed);
    // 0.05 is -16.0206 dBm, written -16.02.
    values.values[0] = 0.05;
    values.count = 1;
    EXPECT_TRUE(judgeBursts(values, {}, PowerLimits{-16.02, -16.02}).passed);
    const PowerReading padded{20.25, std::nullopt};
    EXPECT_TRUE(judgeBursts(values, padded, PowerLimits{4.23, 4.23}).passed);
    const BurstVerdict above = judgeBursts(values, {}, PowerLimits{-17.0, -16.03});
    ASSERT_EQ(above.outside.size(), 1u);
    EXPECT_EQ(above.outside[0].how, OutsideHow::Above);
    EXPECT_NEAR(above.outside[0].byDb, 0.01, 1e-9);
    EXPECT_FALSE(judgeBursts(values, {}, PowerLimits{-16.01, -10.0}).passed);
}

}  // namespace
}  // namespace tolvane
