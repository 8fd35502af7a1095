// What a test can set up on the simulated bus: the signal the analyzer sees, the faults of
// the instrument and of the bus, and the clock they run on. None of it is reachable by the
// program's user; the program only ever sees the nine instrument I/O operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "instrument_io/visa_types.h"

namespace sim {

// The GSM TDMA carrier at the analyzer's input: one burst per 60/13 ms frame, each burst's
// power drawn around the nominal level from a seeded generator.
struct SignalSettings {
    double nominalPowerDbm = -12.0;
    double powerSpreadDb = 0.5;  // each burst lies within +-spread of the nominal level
    std::uint32_t seed = 1;
    double noiseFloorDbm = -80.0;
    // Bursts (by index, 0 for the first after the trigger) whose carrier stays off over the
    // whole useful part: the rms value of their window is exactly 0, a power of -inf dBm.
    std::vector<int> silentBursts;
    // The carrier's frequency: the analyzer sees the bursts only when its centre frequency is
    // within half a channel of it (simulated_analyzer/input_stage.h).
    double carrierFrequencyMhz = 935.2;
};

// The power in dBm of burst `index` (0 for the first after the trigger) of the signal; -inf
// for a silent burst.
double nominalBurstPowerDbm(const SignalSettings& signal, int index);

// One entry of the analyzer's error queue, as SYST:ERR? reports it.
struct QueuedError {
    int number = 0;
    std::string text;
};

// Faults of the instrument itself.
struct DeviceFaults {
    std::vector<QueuedError> queuedAtStart;    // errors in the queue before the first message
    std::vector<std::string> rejectedHeaders;  // these headers queue -113 as if unknown
    bool captureNeverEnds = false;             // *OPC? after INIT:IMM never answers
    bool mavNeverSet = false;                  // the status byte never shows MAV
    bool blockCutAfterHeader = false;          // the block's data stops after the header
    std::size_t blockCutAfterDataBytes = 0;    // with the above: data bytes sent before silence
    // The block goes silent after this many of its bytes, counted from its '#' to its final line
    // feed: the header's bytes, the data's and the line feed's are each a place to stop. A
    // count as long as the whole block or longer cuts nothing.
    std::optional<std::size_t> blockStopsAfterBytes;
    char blockDigitCountOverride = 0;     // nonzero: sent in place of the digit count D
    std::uint32_t extraBlockBytes = 0;    // the block announces and sends this much more
    std::string staleBytesBeforeBlock;    // bytes sent ahead of the block's '#'
    bool errorQueueNeverEmpty = false;    // SYST:ERR? never answers +0,"No error"
    bool errorQueueNeverAnswers = false;  // SYST:ERR? is taken but never answered
};

// Faults of the bus between the controller and the analyzer.
struct BusFaults {
    bool noDeviceAtAddress = false;    // nothing listens at GPIB0::18: viOpen fails, not found
    bool openWarnsNoListener = false;  // viOpen succeeds with a warning, as with no listener
    bool serialPollFails = false;      // every viReadSTB returns an error status
    // After this many program messages the device stops answering: every later read and
    // serial poll times out. Zero: it always answers.
    int stopsAnsweringAfterMessages = 0;
    bool closeFails = false;  // viClose of the resource manager returns an error status
    // The operation on the instrument session with this number (1 for the first after viOpen;
    // viClose is not counted) returns failingStatus without reaching the device, after
    // waiting out the session timeout when that status is VI_ERROR_TMO. Zero: none fails.
    int failingOperation = 0;
    ViStatus failingStatus = VI_ERROR_TMO;
};

// How long the analyzer takes over the work that is not the capture itself.
struct AnalyzerTiming {
    // From the arrival of the compress query to its reply being ready (MAV set).
    tolvane::Microseconds compressProcessing{45000};
};

struct SimulatedSetup {
    SignalSettings signal;
    AnalyzerTiming timing;
    DeviceFaults device;
    BusFaults bus;
    // The clock of the bus and the device, shared with whoever else holds it: the bus keeps
    // its share until the next reset. Null: the real clock. A test hands the same virtual
    // clock to the program, so the program's pauses move the bus's time.
    std::shared_ptr<tolvane::Clock> clock;
    // The drop-in library writes one line on standard error when a resource manager opens,
    // so that a simulated analyzer never passes for a bench.
    bool announceSimulatedOnOpen = false;
    // The fault scenario the announcement names; empty: the healthy analyzer.
    std::string announcedScenario;
};

}  // namespace sim
