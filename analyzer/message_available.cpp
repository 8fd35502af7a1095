#include "analyzer/message_available.h"

namespace tolvane {

MessageWait waitForMessageAvailable(const InstrumentLink& link, Clock& clock) {
    MessageWait wait;
    const Microseconds start = clock.now();
    while (wait.polls < MAX_SERIAL_POLLS) {
        ++wait.polls;
        ViUInt16 statusByte = 0;
        const ViStatus status = link.visa.viReadSTB(link.instrument, &statusByte);
        if (status >= VI_SUCCESS && (statusByte & MAV_BIT) != 0) {
            wait.available = true;
            break;
        }
        clock.sleepFor(POLL_INTERVAL_MS);
        // Polls that each wait out a timeout use up the time long before the count.
        if (clock.now() - start >= IO_TIMEOUT_MS) {
            break;
        }
    }
    wait.waited = clock.now() - start;
    return wait;
}

}  // namespace tolvane
