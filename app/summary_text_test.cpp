// The summary's console text: aligned figures with their units, and the bursts left out.
#include "app/summary_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>

namespace tolvane {
namespace {

// Non-finite inputs; the tests show that 0.0 is also treated as not finite.
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_VALUE = std::numeric_limits<double>::infinity();

// Fills the bursts in order, so the first value is burst 1. count is advanced with each store.
BurstValues valuesOf(std::initializer_list<double> list) {
    BurstValues values;
    for (const double value : list) {
        values.values[static_cast<std::size_t>(values.count++)] = value;
    }
    return values;
}

// The loss added comes first, the verdict line last, each only when given.
TEST(BurstSummaryText, TheLossAndTheVerdictWhenGiven) {
    // On its own, a value of 0.1 reads -10.00 dBm (see the last case of the next test). With the
    // 30 dB loss passed to summarizeBursts, it shows here as 20.00 dBm. The same loss is given to
    // burstSummaryText only so that its line is printed.
    EXPECT_EQ(burstSummaryText(summarizeBursts(valuesOf({0.1}), {30.0, std::nullopt}), 30.0,
                               "PASS: all 1 burst within the limits of 19.00 to 21.00 dBm."),
              "Summary of 1 burst:\n"
              "  Loss added:             30.00 dB   (the powers are the transmitter's)\n"
              "  Mean power:             20.00 dBm  (mean of the linear powers)\n"
              "  Lowest burst:           20.00 dBm  (burst 1)\n"
              "  Highest burst:          20.00 dBm  (burst 1)\n"
              "  Spread:                  0.00 dB   (highest minus lowest)\n"
              "  Standard deviation:      0.00 dB   (population, of the dBm values)\n"
              "  PASS: all 1 burst within the limits of 19.00 to 21.00 dBm.\n");
    // With no bursts, the loss line still comes before the no-burst note, and the verdict text is
    // printed as given.
    EXPECT_EQ(burstSummaryText(summarizeBursts(BurstValues{}), -1.5, "PASS: all 0 bursts"),
              "Summary of 0 bursts:\n"
              "  Loss added:             -1.50 dB   (the powers are the transmitter's)\n"
              "  No burst was measured: there are no figures.\n"
              "  PASS: all 0 bursts\n");
}

TEST(BurstSummaryText, AlignedFiguresWithUnitsAndTheBurstsLeftOut) {
    // The finite bursts 1 and 4 read 10.00 and -10.00 dBm. Their linear mean is (10 + 0.1) / 2 =
    // 5.05 mW, which is 7.03 dBm. The spread is 20, and the population deviation about 0 is 10.
    // Bursts 2, 3 and 5 are not finite and are listed as "2-3, 5".
    EXPECT_EQ(burstSummaryText(summarizeBursts(valuesOf({1.0, 0.0, NAN_VALUE, 0.1, INF_VALUE}))),
              "Summary of 5 bursts:\n"
              "  Mean power:              7.03 dBm  (mean of the linear powers)\n"
              "  Lowest burst:          -10.00 dBm  (burst 4)\n"
              "  Highest burst:          10.00 dBm  (burst 1)\n"
              "  Spread:                 20.00 dB   (highest minus lowest)\n"
              "  Standard deviation:     10.00 dB   (population, of the dBm values)\n"
              "  Power not finite:    3 of 5 bursts, left out of the figures: 2-3, 5\n");
    EXPECT_EQ(burstSummaryText(summarizeBursts(valuesOf({0.1}))),
              "Summary of 1 burst:\n"
              "  Mean power:            -10.00 dBm  (mean of the linear powers)\n"
              "  Lowest burst:          -10.00 dBm  (burst 1)\n"
              "  Highest burst:         -10.00 dBm  (burst 1)\n"
              "  Spread:                  0.00 dB   (highest minus lowest)\n"
              "  Standard deviation:      0.00 dB   (population, of the dBm values)\n");
}

TEST(BurstSummaryText, SaysSoWhenThereAreNoFigures) {
    // A burst of 0.0 counts as not finite, so no figures are printed, but both bursts are still
    // listed, here as one run.
    EXPECT_EQ(burstSummaryText(summarizeBursts(valuesOf({0.0, NAN_VALUE}))),
              "Summary of 2 bursts:\n"
              "  No burst has a finite power: there are no figures.\n"
              "  Power not finite:    2 of 2 bursts, left out of the figures: 1-2\n");
    EXPECT_EQ(burstSummaryText(summarizeBursts(BurstValues{})),
              "Summary of 0 bursts:\n"
              "  No burst was measured: there are no figures.\n");
}

TEST(BurstSummaryText, AListOfManyBurstsLeftOutIsShortened) {
    BurstValues everyOtherSilent;
    // Even i, which is odd burst numbers 1, 3, 5 and so on, is silent: 225 of 450. No two silent
    // bursts are adjacent, so every run is one number.
    for (std::int32_t i = 0; i < 450; ++i) {
        everyOtherSilent.values[static_cast<std::size_t>(everyOtherSilent.count++)] =
            i % 2 == 0 ? 0.0 : 0.1;
    }
    const std::string text = burstSummaryText(summarizeBursts(everyOtherSilent));
    EXPECT_NE(text.find("  Power not finite:    225 of 450 bursts, left out of the figures: "
                        "1, 3, 5, 7, 9, 11, 13, 15 and 217 more\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace tolvane
