#include "report/plot_axis.h"

#include <algorithm>
#include <cmath>

namespace tolvane {
namespace {

constexpr int BURST_TICKS = 9;
constexpr int POWER_TICKS = 8;
// Room left above the highest and below the lowest power, as a fraction of their span.
constexpr double POWER_MARGIN = 0.15;
// Ticks that lie within this fraction of a step outside the range still count as inside.
constexpr double TICK_TOLERANCE = 1e-9;

int decimalsFor(double step) {
    return std::max(0, static_cast<int>(-std::floor(std::log10(step) + TICK_TOLERANCE)));
}

}  // namespace

double niceStep(double span, int targetTicks) {
    const double rough = span / targetTicks;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * decade >= rough * (1.0 - TICK_TOLERANCE)) {
            return multiple * decade;
        }
    }
    return 10.0 * decade;
}

std::vector<double> axisTicks(const AxisScale& axis) {
    std::vector<double> ticks;
    const double first = std::ceil(axis.low / axis.step - TICK_TOLERANCE);
    const double last = std::floor(axis.high / axis.step + TICK_TOLERANCE);
    for (double k = first; k <= last; k += 1.0) {
        // A multiple of the step, not a running sum: no drift, and 0 is +0.
        ticks.push_back(k * axis.step + 0.0);
    }
    return ticks;
}

AxisScale burstNumberAxis(std::int32_t burstCount) {
    const double last = std::max(1.0, static_cast<double>(burstCount));
    AxisScale axis;
    axis.low = 0.5;
    axis.high = last + 0.5;
    axis.step = std::max(1.0, niceStep(last, BURST_TICKS));
    axis.decimals = 0;
    return axis;
}

AxisScale powerAxis(double lowestDbm, double highestDbm) {
    const double center = lowestDbm / 2.0 + highestDbm / 2.0;
    const double span = std::max(highestDbm - lowestDbm, MIN_POWER_SPAN_DB);
    const double low = center - span * (0.5 + POWER_MARGIN);
    const double high = center + span * (0.5 + POWER_MARGIN);
    AxisScale axis;
    axis.step = niceStep(high - low, POWER_TICKS);
    axis.low = std::floor(low / axis.step) * axis.step;
    axis.high = std::ceil(high / axis.step) * axis.step;
    axis.decimals = decimalsFor(axis.step);
    return axis;
}

}  // namespace tolvane
