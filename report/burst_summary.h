// The figures of one measurement that an engineer looks at first: how many bursts, their mean
// power, the lowest and the highest burst, the spread and the standard deviation, with the
// bursts whose power is not finite counted, named and left out of the figures.
#pragma once

#include <cstdint>
#include <vector>

#include "analyzer/burst_values.h"
#include "report/power_reading.h"

namespace tolvane {

// One burst picked out of the train: its number (from 1) and its power.
struct BurstPick {
    std::int32_t burstNumber = 0;
    double powerDbm = 0.0;
};

// The figures are over the bursts whose power is finite. When there is none, finiteCount is
// 0, the powers are NaN and the burst numbers 0.
struct BurstSummary {
    std::int32_t burstCount = 0;
    std::vector<std::int32_t> nonFiniteBursts;  // burst numbers (from 1), in order
    std::int32_t finiteCount = 0;
    double meanPowerDbm = 0.0;  // mean of the linear powers (mW), in dBm
    BurstPick lowest;           // the first of the lowest on a tie
    BurstPick highest;          // the first of the highest on a tie
    double spreadDb = 0.0;      // highest minus lowest
    // Population standard deviation of the dBm values (divided by the number of finite
    // bursts): the figures describe the bursts of this train, as the mean, lowest and highest
    // do, and a train of one burst has a deviation of 0 dB, not an undefined one.
    double standardDeviationDb = 0.0;
};

// "burst" for a count of one, "bursts" for any other.
const char* burstsWord(std::int32_t count);

// The power of each burst is read from its value as in the report: burstPowerDbm, with the
// loss added when `reading` has one.
BurstSummary summarizeBursts(const BurstValues& burstValues, const PowerReading& reading = {});

}  // namespace tolvane
