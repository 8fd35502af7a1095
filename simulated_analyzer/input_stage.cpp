/*
 * Works out how the input stage treats the bursts from the signal's power and carrier and the
 * analyzer's centre frequency, attenuation, reference level and trigger.
 */
#include "simulated_analyzer/input_stage.h"

#include <algorithm>
#include <cmath>

namespace sim {

InputStage inputStage(const SignalSettings& signal, const AnalyzerSettings& settings) {
    constexpr double HZ_PER_MHZ = 1e6;
    InputStage stage;
    const double powerDbm = signal.nominalPowerDbm;
    stage.view.onChannel = std::fabs(settings.centerFrequencyHz -
                                     signal.carrierFrequencyMhz * HZ_PER_MHZ) <= HALF_CHANNEL_HZ;
    // With 5 dB of attenuation the mixer's limit at the input is -5 dBm, so -4 dBm overloads and
    // reads min(reference, -5).
    const double mostAtMixerDbm = MOST_MIXER_POWER_DBM + settings.attenuationDb;
    stage.overloaded = powerDbm > settings.referenceLevelDbm || powerDbm > mostAtMixerDbm;
    if (stage.overloaded) {
        stage.view.mostPowerDbm = std::min(settings.referenceLevelDbm, mostAtMixerDbm);
    }
    stage.triggers = settings.triggerSource != TRIGGER_IF || powerDbm >= settings.ifTriggerLevelDbm;
    return stage;
}

}  // namespace sim
