// The verdict of a run against power limits: every burst is checked, its power as the report
// writes it (to the hundredth of a dB), and the bursts outside are named with how far outside
// they lie. A burst whose power is not finite (no signal, a
// value the analyzer could not compute) is outside whatever the limits.
#pragma once

#include <cstdint>
#include <vector>

#include "analyzer/burst_values.h"
#include "report/power_reading.h"

namespace tolvane {

enum class OutsideHow { Below, Above, NotFinite };

struct BurstOutside {
    std::int32_t burstNumber = 0;  // from 1
    double powerDbm = 0.0;         // as read (readPowerDbm) and written, to the hundredth
    OutsideHow how = OutsideHow::NotFinite;
    double byDb = 0.0;  // how far below the low or above the high limit; 0 when not finite
};

struct BurstVerdict {
    bool passed = true;  // no burst outside
    std::int32_t burstCount = 0;
    std::vector<BurstOutside> outside;  // in burst order
};

// Judges every burst's power, as `reading` reads it, against `limits`.
BurstVerdict judgeBursts(const BurstValues& burstValues, const PowerReading& reading,
                         const PowerLimits& limits);

}  // namespace tolvane
