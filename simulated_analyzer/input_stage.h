// The analyzer's input stage as its settings leave it for the signal at the input: whether the
// bursts are on the channel it is tuned to, whether they overload the input, and whether the
// IF trigger fires on them. A real analyzer answers a wrong setup this way, so that a user can
// rehearse one on the simulator.
#pragma once

#include "simulated_analyzer/analyzer_settings.h"
#include "simulated_analyzer/burst_signal.h"
#include "simulated_analyzer/simulated_setup.h"

namespace sim {

// The carrier is seen within half a channel (100 kHz) of the centre frequency.
inline constexpr double HALF_CHANNEL_HZ = 100e3;
// The most power the first mixer takes before it compresses.
inline constexpr double MOST_MIXER_POWER_DBM = -10.0;

struct InputStage {
    InputView view;
    // The bursts' power exceeds the reference level, or the power less the attenuation
    // exceeds the mixer's most: the capture queues +201,"Input overload" and reads every burst
    // no higher than the lower of the two.
    bool overloaded = false;
    // The IF trigger fires when the bursts' power at the input reaches its level, on channel
    // or not (the trigger detector sees the whole IF). Another trigger source always fires.
    bool triggers = true;
};

// The bursts' power is the signal's nominal level, at the input.
InputStage inputStage(const SignalSettings& signal, const AnalyzerSettings& settings);

}  // namespace sim
