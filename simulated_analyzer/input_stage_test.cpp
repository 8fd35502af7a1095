// The analyzer's input stage for a signal and settings: on or off channel, overloaded at the
// reference level or at the first mixer, and whether the IF trigger fires.
#include "simulated_analyzer/input_stage.h"

#include <gtest/gtest.h>

#include <limits>

namespace sim {
namespace {

// Marks a case with no overload. In that case overloaded is expected to be false and
// view.mostPowerDbm is expected to stay at infinity.
constexpr double NOT_OVERLOADED = std::numeric_limits<double>::infinity();

TEST(InputStage, ChannelOverloadAndTriggerFromTheSettings) {
    struct Case {
        const char* name;
        double powerDbm;
        double centreMhz;
        double attenuationDb;
        double referenceLevelDbm;
        double triggerLevelDbm;
        bool onChannel;
        double mostPowerDbm;
        bool triggers;
    };
    // The channel and trigger rows trace edges. 935.3 and 935.1 MHz sit exactly half a channel
    // either side of 935.2 MHz and still count as on channel, while 935.4 MHz does not. A trigger
    // level equal to the bursts' power fires, and 0.01 dB above it does not.
    const Case cases[] = {
        {"the built-in input", -12.0, 935.2, 5.0, 5.0, -20.0, true, NOT_OVERLOADED, true},
        {"half a channel above", -12.0, 935.3, 5.0, 5.0, -20.0, true, NOT_OVERLOADED, true},
        {"half a channel below", -12.0, 935.1, 5.0, 5.0, -20.0, true, NOT_OVERLOADED, true},
        {"one channel away", -12.0, 935.4, 5.0, 5.0, -20.0, false, NOT_OVERLOADED, true},
        {"another band", -12.0, 1805.2, 5.0, 5.0, -20.0, false, NOT_OVERLOADED, true},
        {"trigger at the bursts", -12.0, 935.2, 5.0, 5.0, -12.0, true, NOT_OVERLOADED, true},
        {"trigger above the bursts", -12.0, 935.2, 5.0, 5.0, -11.99, true, NOT_OVERLOADED, false},
        {"mixer at its most", -5.0, 935.2, 5.0, 5.0, -20.0, true, NOT_OVERLOADED, true},
        {"mixer overloaded", -4.0, 935.2, 5.0, 5.0, -20.0, true, -5.0, true},
        {"at the reference level", 5.0, 935.2, 20.0, 5.0, -20.0, true, NOT_OVERLOADED, true},
        {"above the reference level", 6.0, 935.2, 20.0, 5.0, -20.0, true, 5.0, true},
        {"both, the lower reads", 20.0, 935.2, 5.0, 5.0, -20.0, true, -5.0, true},
        {"cured by the input", 20.0, 935.2, 30.0, 25.0, -20.0, true, NOT_OVERLOADED, true},
    };
    // In "both, the lower reads", 20 dBm exceeds both the 5 dBm reference and the -5 dBm mixer
    // limit, so -5 reads. In "cured by the input", 30 dB of attenuation and a 25 dBm reference put
    // 20 dBm above neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignalSettings signal;
        signal.nominalPowerDbm = c.powerDbm;
        AnalyzerSettings settings;
        settings.centerFrequencyHz = c.centreMhz * 1e6;
        settings.attenuationDb = c.attenuationDb;
        settings.referenceLevelDbm = c.referenceLevelDbm;
        settings.triggerSource = TRIGGER_IF;
        settings.ifTriggerLevelDbm = c.triggerLevelDbm;
        const InputStage stage = inputStage(signal, settings);
        EXPECT_EQ(stage.view.onChannel, c.onChannel);
        EXPECT_EQ(stage.overloaded, c.mostPowerDbm != NOT_OVERLOADED);
        EXPECT_EQ(stage.view.mostPowerDbm, c.mostPowerDbm);
        EXPECT_EQ(stage.triggers, c.triggers);
    }
}

TEST(InputStage, OnlyTheIfTriggerWaitsForABurst) {
    SignalSettings signal;
    AnalyzerSettings settings;
    // A 50 dBm level lies above the default signal's power, so only the IF source holds back. The
    // immediate source fires regardless.
    settings.ifTriggerLevelDbm = 50.0;
    settings.triggerSource = 0;  // IMMediate
    EXPECT_TRUE(inputStage(signal, settings).triggers);
    settings.triggerSource = TRIGGER_IF;
    EXPECT_FALSE(inputStage(signal, settings).triggers);
}

}  // namespace
}  // namespace sim
