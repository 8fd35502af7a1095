// The power of a burst in dBm and the text it is written with.
#include "report/power_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvane {
namespace {

// The cases put 1.0 at 10 dBm, with 20 dB for each decade of the value.
TEST(BurstPowerDbm, KnownValues) {
    struct Case {
        double value;
        double powerDbm;
    };
    const Case cases[] = {
        {1.0, 10.0}, {0.1, -10.0}, {std::sqrt(0.1), 0.0}, {0.01, -30.0}, {0.079432823, -12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(burstPowerDbm(c.value), c.powerDbm, 1e-6);
    }
}

TEST(BurstPowerDbm, AValueAndItsNegativeGiveTheSamePower) {
    for (const double value : {0.3, 1e-5, 12.5}) {
        EXPECT_EQ(burstPowerDbm(value), burstPowerDbm(-value));
    }
}

// This is why powerText needs a fixed text for -inf: a burst with a value of 0 has no finite
// power.
TEST(BurstPowerDbm, ZeroIsMinusInfinity) {
    EXPECT_EQ(burstPowerDbm(0.0), -std::numeric_limits<double>::infinity());
}

TEST(PowerText, TwoDecimalsAndOneFixedTextForPowersThatAreNotFinite) {
    struct Case {
        double power;
        const char* text;
    };
    const Case cases[] = {
        {-12.5, "-12.50"},
        {3.14159, "3.14"},
        {0.0, "0.00"},
        {-0.004, "-0.00"},
        {123456.789, "123456.79"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(powerText(c.power), c.text);
    }
}

// The default reading has no loss, so these lines show burstPowerDbm's power as it is.
TEST(BurstLine, NumberFromOneAndPowerOfTheValue) {
    EXPECT_EQ(burstLine(1, 1.0), "\tPower of burst[1] = 10.00 dBm");
    EXPECT_EQ(burstLine(450, 0.0), "\tPower of burst[450] = -inf dBm");
    EXPECT_EQ(burstLine(2, std::numeric_limits<double>::quiet_NaN()),
              "\tPower of burst[2] = nan dBm");
}

}  // namespace
}  // namespace tolvane
