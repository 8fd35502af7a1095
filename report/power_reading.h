// How the powers of a run are read on a bench: at the transmitter, the loss between it and the
// analyzer's input added to each, and judged against limits. Without a loss the powers are
// those at the analyzer's input, exactly as burstPowerDbm gives them.
#pragma once

#include <optional>

namespace tolvane {

// The lowest and the highest power a burst may have, in dBm at the transmitter; a power equal
// to either is inside.
struct PowerLimits {
    double lowDbm = 0.0;
    double highDbm = 0.0;
};

struct PowerReading {
    std::optional<double> lossDb;  // cable and pads, in dB; negative for a gain
    std::optional<PowerLimits> limits;
};

// The power of the burst whose rms value is `value`, with the loss added when there is one.
double readPowerDbm(double value, const PowerReading& reading);

}  // namespace tolvane
