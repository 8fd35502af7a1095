// The serial-poll wait for the analyzer's reply: poll the status byte until its Message
// Available bit is set, pausing between polls, for at most the session's I/O timeout.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "analyzer/instrument_link.h"
#include "clock/clock.h"

namespace tolvane {

// The pause between two serial polls, in milliseconds.
constexpr std::int64_t POLL_INTERVAL_MS = 20;
constexpr std::chrono::milliseconds POLL_INTERVAL{POLL_INTERVAL_MS};
constexpr ViUInt16 MAV_BIT = 0x10;  // IEEE 488.2 Message Available
// As many polls as fit in an I/O timeout: the wait gives up then, as a read would.
constexpr std::int32_t serialPollLimit(std::chrono::milliseconds timeout) {
    return static_cast<std::int32_t>(timeout / POLL_INTERVAL);
}

struct MessageWait {
    std::int32_t polls = 0;  // polls made, the one that found the bit included
    bool available = false;  // the bit was seen set
    Microseconds waited{0};  // time on the clock from the first poll to the end
    // Polls that the library reported as failed (an error status), and the status of the
    // last of them.
    std::int32_t failedPolls = 0;
    ViStatus lastPollFailure = VI_SUCCESS;
    bool stopped = false;  // the caller's check between polls stopped the wait
};

// Asked after each pause with the time waited so far: false stops the wait there.
using BetweenPolls = std::function<bool(Microseconds waited)>;

// The first poll is made at once and a pause follows only a poll that did not find the bit.
// A poll that the library reports as failed counts as one that did not find it. The wait
// gives up once the link's timeout has passed on the clock since the first poll, which with
// prompt polls is after serialPollLimit(timeout) polls and their pauses; at least one poll
// is always made. `betweenPolls`, when given, is asked after every pause.
MessageWait waitForMessageAvailable(const InstrumentLink& link, Clock& clock,
                                    const BetweenPolls& betweenPolls = {});

}  // namespace tolvane
