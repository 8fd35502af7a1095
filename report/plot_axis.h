// The axes of the burst power plot: their ranges and their ticks at 1, 2 or 5 times a power
// of ten, so that every tick label is a short round number.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvane {

struct AxisScale {
    double low = 0.0;   // the value at the start of the axis
    double high = 1.0;  // the value at its end, always above `low`
    double step = 1.0;  // from one tick to the next
    int decimals = 0;   // decimals of a tick label: as many as the step needs
};

// 1, 2 or 5 times a power of ten, the smallest such step that gives at most about
// `targetTicks` steps over `span` (which is positive and finite).
double niceStep(double span, int targetTicks);

// The ticks: every multiple of the step from `low` to `high`.
std::vector<double> axisTicks(const AxisScale& axis);

// Burst numbers 1 to burstCount, with half a burst of room on both sides; ticks at whole
// burst numbers.
AxisScale burstNumberAxis(std::int32_t burstCount);

// Powers from lowestDbm to highestDbm (both finite) with room above and below for the labels
// of the lowest and highest bursts, widened to whole ticks. Equal powers get a range of at
// least MIN_POWER_SPAN_DB around them.
AxisScale powerAxis(double lowestDbm, double highestDbm);

constexpr double MIN_POWER_SPAN_DB = 1.0;

}  // namespace tolvane
