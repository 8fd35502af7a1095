#include "report/burst_verdict.h"

#include <cmath>

namespace tolvane {
namespace {

// Powers are judged as the report writes them, to the hundredth of a dB, which is also the
// resolution of the limits: a burst written on a limit is inside it, and the distance outside
// is the one the report's numbers show.
constexpr double HUNDREDTHS_PER_DB = 100.0;

double asWritten(double powerDbm) {
    return std::round(powerDbm * HUNDREDTHS_PER_DB) / HUNDREDTHS_PER_DB;
}

}  // namespace

BurstVerdict judgeBursts(const BurstValues& burstValues, const PowerReading& reading,
                         const PowerLimits& limits) {
    BurstVerdict verdict;
    verdict.burstCount = burstValues.count;
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        const double power =
            asWritten(readPowerDbm(burstValues.values[static_cast<std::size_t>(i)], reading));
        BurstOutside outside{i + 1, power, OutsideHow::NotFinite, 0.0};
        if (std::isfinite(power)) {
            if (power < limits.lowDbm) {
                outside.how = OutsideHow::Below;
                outside.byDb = limits.lowDbm - power;
            } else if (power > limits.highDbm) {
                outside.how = OutsideHow::Above;
                outside.byDb = power - limits.highDbm;
            } else {
                continue;
            }
        }
        verdict.outside.push_back(outside);
    }
    verdict.passed = verdict.outside.empty();
    return verdict;
}

}  // namespace tolvane
