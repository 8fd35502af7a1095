// The messages that set up the analyzer's waveform measurement, take one capture, ask for one
// rms value per burst and turn the display back on, and the session's own set-up before
// them. Each message is sent whole, ended by a line feed. Every operation says which step it
// made last and with what status; one of several calls stops at the first that fails.
#pragma once

#include <cstdint>
#include <string>

#include "analyzer/analyzer_step.h"
#include "analyzer/instrument_link.h"

namespace tolvane {

// The settings of the setup string that follow the bench: the channel and the input's levels.
// The run's defaults (app/run_settings.h) give the setup string the program has always sent.
struct InputSetup {
    double centreFrequencyMhz = 0.0;
    double attenuationDb = 0.0;      // input attenuation
    double referenceLevelDbm = 0.0;  // the top of the waveform display, and of the input range
    double ifTriggerLevelDbm = 0.0;  // the IF trigger fires on a burst above it
};

// Mode, reset, status clear, display off, 64-bit reals least significant byte first, the
// single waveform measurement at the centre frequency and its acquisition, filter, level,
// attenuation and trigger. The frequency is written in MHz with the decimals it needs and at
// least one ("935.2MHz", "900.0MHz"); the levels with the decimals they need ("5", "-20",
// "7.5").
std::string setupCommands(const InputSetup& input);

// Sweep milliseconds per requested burst: one GSM TDMA frame, written as this decimal.
constexpr double MS_PER_BURST = 4.6153846;

// Sets the session's I/O timeout to the link's, then clears the device.
StepResult prepareSession(const InstrumentLink& link);

// Sends the setup string for `input`, then the sweep time for the requested number of bursts in a
// message of its own. The count is used as typed, negative or above the prompt's range.
StepResult configureAnalyzer(const InstrumentLink& link, const InputSetup& input,
                             std::int32_t requestedBursts);

// Reads the operation event register, which empties it; the value is not used.
StepResult clearOperationEvents(const InstrumentLink& link);

// Starts one capture and waits for its end with *OPC?, bounded by the session's timeout.
StepResult triggerAndWait(const InstrumentLink& link);

// Asks for the rms of each burst: 500 us windows 25 us after the start of each frame.
StepResult requestBurstRms(const InstrumentLink& link);

// Turns the analyzer's display updates back on.
StepResult enableDisplay(const InstrumentLink& link);

}  // namespace tolvane
