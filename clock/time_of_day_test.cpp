// The date and time that label a measurement, as text.
#include "clock/time_of_day.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Builds a tm as strftime reads it: the year counted from 1900 and the month from zero, with all
// other fields left zero.
std::tm moment(int year, int month, int day, int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

TEST(TimeOfDayTest, ShownAsDateThenTimeWithLeadingZeros) {
    EXPECT_EQ(timeOfDayText(moment(2024, 5, 17, 14, 3, 21)), "2024-05-17 14:03:21");
    // Single-digit month, day, hour, minute and second are padded to two digits.
    EXPECT_EQ(timeOfDayText(moment(2031, 12, 1, 0, 0, 9)), "2031-12-01 00:00:09");
}

TEST(TimeOfDayTest, ATimeTheSystemCannotTellIsSaidToBeUnknown) {
    EXPECT_EQ(timeOfDayText(std::nullopt), "unknown date and time");
}

TEST(TimeOfDayTest, TheLocalTimeIsADateAndTime) {
    const std::optional<std::tm> now = localTimeOfDay();
    // This test depends on the system clock, so it checks only a plausible year and the fixed
    // 19-character text.
    ASSERT_TRUE(now.has_value());
    EXPECT_GE(now->tm_year, 2024 - 1900);
    EXPECT_EQ(timeOfDayText(now).size(), 19U);
}

}  // namespace
}  // namespace tolvane
