/*
 * Samples the burst train's envelope on demand and reduces it to rms amplitudes over windows.
 * computeRmsWindows checks the windows, lists each start sample that fits in the capture, and
 * spends the shared ComputeBudget only once the whole query fits; it then sums the squares of
 * envelopeWith over each window. envelopeWith places each sample in its TDMA frame, counted from
 * firstBurstUs. BurstAmplitudeCache supplies that frame's amplitude from nominalBurstPowerDbm and
 * the InputView.
 */
#include "simulated_analyzer/burst_signal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "power/power_dbm.h"

namespace sim {
namespace {

using tolvane::rmsValueForPowerDbm;

constexpr double PI = 3.14159265358979323846;
constexpr double HUNDREDTHS_PER_DB = 100.0;

// Keeps no state, so a given seed and burst index draw the same power on every call.
std::uint64_t splitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The raised-cosine rise from 0 to 1 over one ramp.
double rampFraction(double intoRampUs) {
    // 0 µs gives 0, 5 µs gives 0.5 and RAMP_US (10 µs) gives 1, so the rise meets the useful part
    // without a step.
    return 0.5 * (1.0 - std::cos(PI * intoRampUs / RAMP_US));
}

// Remembers the amplitude of the last burst asked for: a window covers one or two bursts. Off
// channel a burst is the noise floor; an overloaded input reads it no higher than its most.
struct BurstAmplitudeCache {
    const SignalSettings& signal;
    const InputView& view;
    double noise = 0.0;
    std::int64_t index = 0;
    double amplitude = 0.0;
    // False until the first lookup, so burst 0 is never answered from the zero-initialized index.
    bool valid = false;

    double at(std::int64_t burst) {
        if (!valid || burst != index) {
            index = burst;
            amplitude =
                view.onChannel
                    ? rmsValueForPowerDbm(std::min(
                          nominalBurstPowerDbm(signal, static_cast<int>(burst)), view.mostPowerDbm))
                    : noise;
            valid = true;
        }
        return amplitude;
    }
};

// Samples before firstBurstUs fall into frame -1 through the floor, so intoFrame always counts
// from a frame's start. With firstBurstUs 100, sample 105 is 5 µs into frame 0, halfway up the
// ramp. Sample 700 is 600 µs in, past the 563 µs burst, and reads the noise floor.
double envelopeWith(BurstAmplitudeCache& cache, double noise, double firstBurstUs,
                    std::int64_t sample) {
    const double t = static_cast<double>(sample) * (SAMPLE_INTERVAL_S * 1e6) - firstBurstUs;
    const double frame = std::floor(t / FRAME_US);
    const double intoFrame = t - frame * FRAME_US;
    if (intoFrame >= 2.0 * RAMP_US + USEFUL_PART_US) {
        return noise;
    }
    const double burst = cache.at(static_cast<std::int64_t>(frame));
    if (intoFrame < RAMP_US) {
        return noise + (burst - noise) * rampFraction(intoFrame);
    }
    if (intoFrame < RAMP_US + USEFUL_PART_US) {
        return burst;
    }
    return burst - (burst - noise) * rampFraction(intoFrame - RAMP_US - USEFUL_PART_US);
}

// Rounds to the nearest sample, so 25e-6 s gives 25 even if the division lands just under it.
std::int64_t toSamples(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds / SAMPLE_INTERVAL_S));
}

}  // namespace

double nominalBurstPowerDbm(const SignalSettings& signal, int index) {
    if (std::find(signal.silentBursts.begin(), signal.silentBursts.end(), index) !=
        signal.silentBursts.end()) {
        return -std::numeric_limits<double>::infinity();
    }
    // Whole hundredths of a dB within +-spread of the nominal level, drawn from the seed and
    // the burst's index, so that a report with two decimals shows the power exactly.
    const double low =
        std::ceil((signal.nominalPowerDbm - signal.powerSpreadDb) * HUNDREDTHS_PER_DB - 1e-9);
    const double high =
        std::floor((signal.nominalPowerDbm + signal.powerSpreadDb) * HUNDREDTHS_PER_DB + 1e-9);
    // Also taken when a bound is NaN. With no whole hundredth inside the spread, such as nominal
    // -10.004 and spread 0.001 (low -1000, high -1001), the nominal level rounded to a hundredth,
    // -10.00, is returned.
    if (!(high >= low)) {
        return std::round(signal.nominalPowerDbm * HUNDREDTHS_PER_DB) / HUNDREDTHS_PER_DB;
    }
    const std::uint64_t draw = splitMix64((static_cast<std::uint64_t>(signal.seed) << 32) ^
                                          static_cast<std::uint32_t>(index));
    // Nominal -10 with spread 0.5 gives hundredths -1050 to -950, which is 101 steps; a remainder
    // of 0 returns -10.50.
    const auto steps = static_cast<std::uint64_t>(high - low) + 1;
    const double hundredths = low + static_cast<double>(draw % steps);
    return hundredths / HUNDREDTHS_PER_DB;
}

RmsResult computeRmsWindows(const SignalSettings& signal, const InputView& view,
                            double firstBurstUs, std::int64_t captureSamples,
                            const RmsWindows& windows, ComputeBudget& budget) {
    const double captureS = static_cast<double>(captureSamples) * SAMPLE_INTERVAL_S;
    // Negated comparisons, so a NaN in any field is refused as well.
    if (!(windows.offsetS >= 0.0) || !(windows.lengthS >= SAMPLE_INTERVAL_S) ||
        !(windows.intervalS > 0.0)) {
        return RmsResult{{}, DATA_OUT_OF_RANGE};
    }
    if (windows.offsetS + windows.lengthS > captureS) {
        return RmsResult{};
    }
    const std::int64_t length = toSamples(windows.lengthS);
    std::vector<std::int64_t> starts;
    for (std::int64_t k = 0;; ++k) {
        const double startS = windows.offsetS + static_cast<double>(k) * windows.intervalS;
        // One sample of slack keeps rounding from dropping a window that ends at the capture's
        // end; the sample check below decides. A capture of 23077 samples, with offset 25 µs,
        // length 500 µs and an interval of one frame, lists k 0 to 4. The window at k 5 would
        // start near 23102 µs and stops the loop.
        if (startS + windows.lengthS > captureS + SAMPLE_INTERVAL_S) {
            break;
        }
        const std::int64_t start = toSamples(startS);
        if (start + length > captureSamples) {
            break;
        }
        if (k >= budget.windows) {
            return RmsResult{{}, TOO_MUCH_DATA};
        }
        starts.push_back(start);
    }
    const double samples = static_cast<double>(starts.size()) * static_cast<double>(length);
    if (samples > static_cast<double>(budget.samples)) {
        return RmsResult{{}, TOO_MUCH_DATA};
    }
    // Spent only after both checks pass, so a refused query leaves the budget as it was.
    budget.windows -= static_cast<std::int64_t>(starts.size());
    budget.samples -= static_cast<std::int64_t>(samples);
    const double noise = rmsValueForPowerDbm(signal.noiseFloorDbm);
    BurstAmplitudeCache cache{signal, view, noise};
    RmsResult result;
    result.values.reserve(starts.size());
    for (std::int64_t start : starts) {
        double sumOfSquares = 0.0;
        for (std::int64_t sample = start; sample < start + length; ++sample) {
            const double v = envelopeWith(cache, noise, firstBurstUs, sample);
            sumOfSquares += v * v;
        }
        // length is at least 1, since lengthS is at least one sample interval, so the mean never
        // divides by zero.
        result.values.push_back(std::sqrt(sumOfSquares / static_cast<double>(length)));
    }
    return result;
}

}  // namespace sim
