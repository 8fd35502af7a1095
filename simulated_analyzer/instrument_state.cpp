/*
 * Records errors in the queue and the status registers, and moves a capture from running to
 * finished as simulated time passes.
 */
#include "simulated_analyzer/instrument_state.h"

namespace sim {

void queueError(InstrumentState& state, int number, std::string_view text) {
    pushError(state.errors, number, text);
    state.status.eventStatus |= eventStatusBitFor(number);
}

void queueError(InstrumentState& state, const ScpiError& error) {
    queueError(state, error.number, error.text);
}

void advanceTo(InstrumentState& state, tolvane::Moment now) {
    if (state.running && state.running->end && *state.running->end <= now) {
        state.finished = state.running;
        state.running.reset();
        state.status.operationEvent |= OPERATION_MEASUREMENT_DONE;
    }
    // This runs after the capture step, so one call can finish the capture and complete a waiting
    // *OPC. A capture with no end keeps *OPC pending.
    if (state.operationCompletePending && !state.running) {
        state.status.eventStatus |= ESR_OPERATION_COMPLETE;
        state.operationCompletePending = false;
    }
}

}  // namespace sim
