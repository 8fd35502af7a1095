#include "simulated_analyzer/bus_read.h"

namespace sim {

ReadOutcome busRead(AnalyzerDevice& device, tolvane::Clock& clock, unsigned char* buffer,
                    std::size_t count, tolvane::Moment deadline) {
    ReadOutcome outcome;
    if (count == 0) {
        outcome.status = VI_SUCCESS_MAX_CNT;
        return outcome;
    }
    // Addressed to talk with no query to answer, an IEEE 488.2 device notes the error at once.
    if (!device.replyPending(clock.now())) {
        device.readWithNothingPending(clock.now());
    }
    while (true) {
        const auto nextByteAt = device.nextReplyByteAt(clock.now());
        if (!nextByteAt || *nextByteAt > deadline) {
            clock.sleepUntil(deadline);
            outcome.status = VI_ERROR_TMO;
            return outcome;
        }
        clock.sleepUntil(*nextByteAt);
        bool end = false;
        const std::size_t taken =
            device.takeReply(buffer + outcome.stored, count - outcome.stored, end, clock.now());
        outcome.stored += taken;
        if (end) {
            outcome.status = VI_SUCCESS;
            return outcome;
        }
        if (outcome.stored == count) {
            outcome.status = VI_SUCCESS_MAX_CNT;
            return outcome;
        }
        if (taken == 0) {
            // A byte was due but none came: the handshake has stalled, and only the timeout
            // ends the wait.
            clock.sleepUntil(deadline);
            outcome.status = VI_ERROR_TMO;
            return outcome;
        }
    }
}

}  // namespace sim
