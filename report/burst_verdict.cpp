#include "report/burst_verdict.h"

#include <cmath>

namespace tolvane {

BurstVerdict judgeBursts(const BurstValues& burstValues, const PowerReading& reading,
                         const PowerLimits& limits) {
    BurstVerdict verdict;
    verdict.burstCount = burstValues.count;
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        const double power = readPowerDbm(burstValues.values[static_cast<std::size_t>(i)], reading);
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
