// The GSM TDMA burst train at the analyzer's input and the rms windows the analyzer computes
// over its sampled envelope. The envelope is computed sample by sample as it is needed; no
// capture is stored.
//
// Envelope amplitudes are in the unit of the analyzer's rms values: burstPowerDbm gives the
// power in dBm of one, rmsValueForPowerDbm the amplitude of a power.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "simulated_analyzer/scpi_errors.h"
#include "simulated_analyzer/simulated_setup.h"

namespace sim {

// One TDMA frame, 60/13 ms, and the shape of a burst within it: a raised-cosine rising ramp
// starting at the frame's start, the useful part, and a falling ramp; the noise floor fills
// the rest of the frame.
inline constexpr double FRAME_US = 60000.0 / 13.0;
inline constexpr double RAMP_US = 10.0;
inline constexpr double USEFUL_PART_US = 543.0;

// The envelope is sampled once a microsecond.
inline constexpr double SAMPLE_INTERVAL_S = 1e-6;

// What the analyzer will compute for the compress queries of one transfer of bytes from the
// controller, so that no input can make it work or answer without end: the windows it
// answers and the samples it sums over all of them. A whole 10 s capture fits.
inline constexpr std::int64_t MAX_COMPRESS_WINDOWS = 100000;
inline constexpr std::int64_t MAX_COMPRESS_SAMPLES = 10000000;

struct ComputeBudget {
    std::int64_t windows = MAX_COMPRESS_WINDOWS;
    std::int64_t samples = MAX_COMPRESS_SAMPLES;
};

struct RmsWindows {
    double offsetS = 0.0;    // start of the first window after the capture's start
    double lengthS = 0.0;    // length of each window
    double intervalS = 0.0;  // from the start of one window to the start of the next
};

// What the analyzer's input made of the signal during one capture (input_stage.h).
struct InputView {
    bool onChannel = true;  // false: the bursts are not seen, only the noise floor
    // An overloaded input reads no burst above this power; infinity: the input is not
    // overloaded.
    double mostPowerDbm = std::numeric_limits<double>::infinity();
};

struct RmsResult {
    std::vector<double> values;  // one rms amplitude per window wholly inside the capture
    ScpiError error = NO_ERROR;
};

// Refuses with -223,"Too much data" what would exceed the budget; spends it otherwise.
RmsResult computeRmsWindows(const SignalSettings& signal, const InputView& view,
                            double firstBurstUs, std::int64_t captureSamples,
                            const RmsWindows& windows, ComputeBudget& budget);

}  // namespace sim
