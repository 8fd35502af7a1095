// The figures of the summary, worked out by hand for small trains.
#include "report/burst_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace tolvane {
namespace {

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_VALUE = std::numeric_limits<double>::infinity();

BurstValues valuesOf(std::initializer_list<double> list) {
    BurstValues values;
    for (const double value : list) {
        values.values[static_cast<std::size_t>(values.count++)] = value;
    }
    return values;
}

// Values whose powers are whole: 1 gives 10 x log10(10 x 1 x 1) = 10 dBm (10 mW), 0.1 gives
// 10 x log10(0.1) = -10 dBm (0.1 mW); 0 gives -inf.
TEST(SummarizeBursts, FiguresOfSmallTrainsAsWorkedOutByHand) {
    struct Case {
        const char* name;
        BurstValues values;
        std::vector<std::int32_t> nonFinite;
        std::int32_t finiteCount;
        double mean;
        BurstPick lowest;
        BurstPick highest;
        double spread;
        double deviation;
    };
    const Case cases[] = {
        // 3 x 10 mW / 3 = 10 mW = 10 dBm; all equal: spread and deviation 0; ties go to burst 1.
        {"equal powers", valuesOf({1.0, 1.0, 1.0}), {}, 3, 10.0, {1, 10.0}, {1, 10.0}, 0.0, 0.0},
        // (3 x 10 + 0.1) mW / 4 = 7.525 mW = 10 x log10(7.525) = 8.76507 dBm (the mean of the
        // dBm values would be 5); spread 10 - (-10) = 20; dBm deviations from 5: 5, 5, 5, -15,
        // squares 300, / 4 = 75, sqrt = 8.66025.
        {"one outlier",
         valuesOf({1.0, 1.0, 1.0, 0.1}),
         {},
         4,
         8.765065042658811,
         {4, -10.0},
         {1, 10.0},
         20.0,
         8.660254037844387},
        // Lowest and highest twice each: the first of each. (0.1 + 10 + 0.1 + 10) mW / 4
        // = 5.05 mW = 7.03291 dBm; dBm deviations from 0 all 10: deviation 10.
        {"ties",
         valuesOf({0.1, 1.0, 0.1, 1.0}),
         {},
         4,
         7.032913781186614,
         {1, -10.0},
         {2, 10.0},
         20.0,
         10.0},
        // Bursts 2 (-inf), 3 (nan) and 5 (inf) are left out; (10 + 0.1) mW / 2 = 5.05 mW
        // = 7.03291 dBm; dBm deviations from 0: 10, -10: deviation 10.
        {"powers not finite",
         valuesOf({1.0, 0.0, NAN_VALUE, 0.1, INF_VALUE}),
         {2, 3, 5},
         2,
         7.032913781186614,
         {4, -10.0},
         {1, 10.0},
         20.0,
         10.0},
        // One burst: it is the mean, the lowest and the highest; it deviates by 0 from itself.
        {"one burst", valuesOf({0.1}), {}, 1, -10.0, {1, -10.0}, {1, -10.0}, 0.0, 0.0},
        // Each 10 x log10(10 x 9e306) = 3079.54 dBm: their mW overflow a binary64 when added,
        // yet their mean is their own level.
        {"levels whose mW overflow when added",
         valuesOf({3e153, 3e153, 3e153}),
         {},
         3,
         3079.5424250943934,
         {1, 3079.5424250943934},
         {1, 3079.5424250943934},
         0.0,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BurstSummary summary = summarizeBursts(c.values);
        EXPECT_EQ(summary.burstCount, c.values.count);
        EXPECT_EQ(summary.nonFiniteBursts, c.nonFinite);
        EXPECT_EQ(summary.finiteCount, c.finiteCount);
        EXPECT_NEAR(summary.meanPowerDbm, c.mean, 1e-9);
        EXPECT_EQ(summary.lowest.burstNumber, c.lowest.burstNumber);
        EXPECT_NEAR(summary.lowest.powerDbm, c.lowest.powerDbm, 1e-9);
        EXPECT_EQ(summary.highest.burstNumber, c.highest.burstNumber);
        EXPECT_NEAR(summary.highest.powerDbm, c.highest.powerDbm, 1e-9);
        EXPECT_NEAR(summary.spreadDb, c.spread, 1e-9);
        EXPECT_NEAR(summary.standardDeviationDb, c.deviation, 1e-9);
    }
}

TEST(SummarizeBursts, WithoutAFinitePowerThereAreNoFigures) {
    struct Case {
        const char* name;
        BurstValues values;
        std::vector<std::int32_t> nonFinite;
    };
    const Case cases[] = {
        {"no finite burst", valuesOf({0.0, NAN_VALUE}), {1, 2}},
        {"count 0", BurstValues{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BurstSummary summary = summarizeBursts(c.values);
        EXPECT_EQ(summary.burstCount, c.values.count);
        EXPECT_EQ(summary.nonFiniteBursts, c.nonFinite);
        EXPECT_EQ(summary.finiteCount, 0);
        EXPECT_EQ(summary.lowest.burstNumber, 0);
        EXPECT_EQ(summary.highest.burstNumber, 0);
        for (const double figure :
             {summary.meanPowerDbm, summary.lowest.powerDbm, summary.highest.powerDbm,
              summary.spreadDb, summary.standardDeviationDb}) {
            EXPECT_TRUE(std::isnan(figure));
        }
    }
}

}  // namespace
}  // namespace tolvane
