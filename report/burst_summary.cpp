/*
 * Turns a train of burst values into its summary figures. Each value becomes a power through
 * readPowerDbm with the reading's loss. Bursts whose power is not finite are recorded by number
 * and set aside, while the rest update the lowest and highest picks as they pass. The mean, spread
 * and deviation are then computed from the kept powers; the mean needs the highest first, since it
 * scales every term by it. With no finite power, every figure is NaN and both picks carry burst
 * number 0.
 */
#include "report/burst_summary.h"

#include <cmath>
#include <limits>

namespace tolvane {
namespace {

// NaN stands for a figure that does not exist, so callers test it with isnan instead of reading it
// as a level.
constexpr double NO_FIGURE = std::numeric_limits<double>::quiet_NaN();

// The mean of the linear powers, in dBm. Each power is taken relative to the highest, so
// that no term overflows or vanishes whatever the levels: equal powers give their own level
// exactly.
double meanOfLinearPowersDbm(const std::vector<double>& powersDbm, double highestDbm) {
    double sumRelative = 0.0;
    for (const double power : powersDbm) {
        sumRelative += std::pow(10.0, (power - highestDbm) / 10.0);
    }
    // For -10 and 10 dBm with highest 10, the terms are 0.1 and 1, their sum 1.1, halved 0.55, and
    // 10 + 10 x log10(0.55) = 7.03 dBm; as called, the highest is among the powers, so one term is
    // 1 and the log never meets 0.
    return highestDbm + 10.0 * std::log10(sumRelative / static_cast<double>(powersDbm.size()));
}

double populationStandardDeviation(const std::vector<double>& powersDbm) {
    const double n = static_cast<double>(powersDbm.size());
    double sum = 0.0;
    for (const double power : powersDbm) {
        sum += power;
    }
    const double mean = sum / n;
    double sumOfSquares = 0.0;
    for (const double power : powersDbm) {
        sumOfSquares += (power - mean) * (power - mean);
    }
    return std::sqrt(sumOfSquares / n);
}

}  // namespace

const char* burstsWord(std::int32_t count) {
    return count == 1 ? "burst" : "bursts";
}

BurstSummary summarizeBursts(const BurstValues& burstValues, const PowerReading& reading) {
    BurstSummary summary;
    summary.burstCount = burstValues.count;
    std::vector<double> finitePowers;
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        const std::int32_t number = i + 1;
        const double power = readPowerDbm(burstValues.values[static_cast<std::size_t>(i)], reading);
        if (!std::isfinite(power)) {
            summary.nonFiniteBursts.push_back(number);
            continue;
        }
        // The empty check makes the first finite burst both lowest and highest, and the strict
        // comparisons keep the earlier burst on a tie.
        if (finitePowers.empty() || power < summary.lowest.powerDbm) {
            summary.lowest = BurstPick{number, power};
        }
        if (finitePowers.empty() || power > summary.highest.powerDbm) {
            summary.highest = BurstPick{number, power};
        }
        finitePowers.push_back(power);
    }
    summary.finiteCount = static_cast<std::int32_t>(finitePowers.size());
    if (finitePowers.empty()) {
        summary.meanPowerDbm = NO_FIGURE;
        summary.lowest = BurstPick{0, NO_FIGURE};
        summary.highest = BurstPick{0, NO_FIGURE};
        summary.spreadDb = NO_FIGURE;
        summary.standardDeviationDb = NO_FIGURE;
        return summary;
    }
    // Both picks must already be final here, as the mean is taken relative to the highest and the
    // spread uses both.
    summary.meanPowerDbm = meanOfLinearPowersDbm(finitePowers, summary.highest.powerDbm);
    summary.spreadDb = summary.highest.powerDbm - summary.lowest.powerDbm;
    summary.standardDeviationDb = populationStandardDeviation(finitePowers);
    return summary;
}

}  // namespace tolvane
