/*
 * Polls the status byte until its Message Available bit shows, pausing POLL_INTERVAL after each
 * miss, and records the polls, the failed polls and the time waited on the clock.
 */
#include "analyzer/message_available.h"

#include <algorithm>

namespace tolvane {

MessageWait waitForMessageAvailable(const InstrumentLink& link, Clock& clock,
                                    const BetweenPolls& betweenPolls) {
    MessageWait wait;
    const Moment start = clock.now();
    // A 10000 ms timeout gives 10000 / 20 = 500 polls, and a timeout under 20 ms still gets one
    // poll.
    const std::int32_t mostPolls = std::max<std::int32_t>(1, serialPollLimit(link.timeout));
    while (wait.polls < mostPolls) {
        ++wait.polls;
        ViUInt16 statusByte = 0;
        const ViStatus status = link.visa.viReadSTB(link.instrument, &statusByte);
        if (status >= VI_SUCCESS && (statusByte & MAV_BIT) != 0) {
            wait.available = true;
            break;
        }
        if (status < VI_SUCCESS) {
            ++wait.failedPolls;
            wait.lastPollFailure = status;
        }
        // The pause comes before the time check, so the time waited includes the pause after the
        // last unsuccessful poll.
        clock.sleepFor(POLL_INTERVAL);
        if (betweenPolls && !betweenPolls(clock.now() - start)) {
            wait.stopped = true;
            break;
        }
        // Polls that each wait out a timeout use up the time long before the count.
        if (clock.now() - start >= link.timeout) {
            break;
        }
    }
    wait.waited = clock.now() - start;
    return wait;
}

}  // namespace tolvane
