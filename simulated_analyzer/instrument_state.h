// Everything the simulated analyzer holds apart from its input and output buffers: what the
// test set up, the settings, the status structure, the error queue and the captures.
#pragma once

#include <cstdint>
#include <optional>

#include "clock/clock.h"
#include "simulated_analyzer/analyzer_settings.h"
#include "simulated_analyzer/burst_signal.h"
#include "simulated_analyzer/error_queue.h"
#include "simulated_analyzer/simulated_setup.h"
#include "simulated_analyzer/status_registers.h"

namespace sim {

struct Capture {
    std::optional<tolvane::Moment> end;  // nothing: it never ends
    std::int64_t samples = 0;            // the sweep, one sample a microsecond
    double firstBurstUs = 0.0;           // the first rising edge after the start
    InputView view;                      // what the input made of the signal
};

struct InstrumentState {
    SignalSettings signal;
    AnalyzerTiming timing;
    DeviceFaults faults;

    AnalyzerSettings settings;
    StatusRegisters status;
    ErrorQueue errors;

    std::optional<Capture> running;
    std::optional<Capture> finished;        // the last capture that ended since *RST
    bool operationCompletePending = false;  // *OPC waits for the running capture
};

// Queues an error and sets its bit in the standard event status register.
void queueError(InstrumentState& state, int number, std::string_view text);
void queueError(InstrumentState& state, const ScpiError& error);

// Brings the state to `now`: a capture that has ended by then is finished, its end noted in
// the operation event register and, if *OPC waits for it, in the event status register.
void advanceTo(InstrumentState& state, tolvane::Moment now);

}  // namespace sim
