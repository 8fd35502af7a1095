// The verdict line: PASS with the limits, FAIL with each burst outside and how far, a power
// not finite, and a long list cut short.
#include "app/verdict_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvane {
namespace {

constexpr double INF_VALUE = std::numeric_limits<double>::infinity();
// These limits print with two decimals as "-14.00 to -10.50".
const PowerLimits LIMITS{-14.0, -10.5};

TEST(VerdictLine, PassOrFailWithTheBurstsOutside) {
    struct Case {
        BurstVerdict verdict;
        const char* line;
    };
    // Fields are passed, burstCount and outside. The distances are printed as given in each entry,
    // not computed again from the limits: burst 12 at -10.49 is listed as 0.01 dB above -10.50.
    // The second case checks the singular "burst".
    const Case cases[] = {
        {{true, 450, {}}, "PASS: all 450 bursts within the limits of -14.00 to -10.50 dBm."},
        {{true, 1, {}}, "PASS: all 1 burst within the limits of -14.00 to -10.50 dBm."},
        {{false,
          20,
          {{3, -14.52, OutsideHow::Below, 0.52},
           {7, -9.3, OutsideHow::Above, 1.2},
           {9, -INF_VALUE, OutsideHow::NotFinite, 0.0},
           {12, -10.49, OutsideHow::Above, 0.01}}},
         "FAIL: 4 of 20 bursts outside the limits of -14.00 to -10.50 dBm: burst 3 0.52 dB below, "
         "burst 7 1.20 dB above, burst 9 power not finite (-inf), burst 12 0.01 dB above."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verdictLine(c.verdict, LIMITS), c.line);
    }
}

TEST(VerdictLine, NamesEightBurstsAndCountsTheRest) {
    BurstVerdict verdict{false, 450, {}};
    // Eleven bursts below the limits, three more than NAMED_OUTSIDE, to exercise the shortened
    // list.
    for (std::int32_t number = 1; number <= 11; ++number) {
        verdict.outside.push_back({number, -20.0, OutsideHow::Below, 6.0});
    }
    EXPECT_EQ(verdictLine(verdict, LIMITS),
              "FAIL: 11 of 450 bursts outside the limits of -14.00 to -10.50 dBm: "
              "burst 1 6.00 dB below, burst 2 6.00 dB below, burst 3 6.00 dB below, "
              "burst 4 6.00 dB below, burst 5 6.00 dB below, burst 6 6.00 dB below, "
              "burst 7 6.00 dB below, burst 8 6.00 dB below and 3 more.");
}

}  // namespace
}  // namespace tolvane
