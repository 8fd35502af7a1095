// The analyzer's error queue: oldest entry first, bounded, with the SCPI overflow rule (when
// the queue is full the newest entry is replaced by -350,"Queue overflow").
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "simulated_analyzer/scpi_errors.h"
#include "simulated_analyzer/simulated_setup.h"

namespace sim {

inline constexpr std::size_t ERROR_QUEUE_CAPACITY = 30;

struct ErrorQueue {
    std::deque<QueuedError> entries;
};

void pushError(ErrorQueue& queue, int number, std::string_view text);

// Removes and returns the oldest entry, or +0,"No error" when the queue is empty.
QueuedError takeOldestError(ErrorQueue& queue);

// One entry as SYST:ERR? answers it, without the line feed: -113,"Undefined header".
std::string formatErrorEntry(const QueuedError& entry);

// The standard event status bit that an error of this number sets: command error, execution
// error, device-dependent error or query error.
std::uint8_t eventStatusBitFor(int number);

}  // namespace sim
