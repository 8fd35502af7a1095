// Draining the analyzer's error queue to the console: SYST:ERR? again and again, each entry
// shown as the analyzer wrote it, until the entry of an empty queue (number +0).
#pragma once

#include <cstddef>
#include <iosfwd>

#include "analyzer/instrument_link.h"
#include "clock/clock.h"

// Far above the depth of any analyzer's error queue: a drain that has not met the empty-queue
// entry by then is talking to an analyzer that will never show it.
constexpr int MAX_ERROR_REPLIES = 100;

enum class ErrorReplyKind {
    EmptyQueueEntry,  // its second byte is the digit 0, as in +0,"No error"
    QueuedError,      // anything else that arrived, a single byte included
    NoReply,          // nothing arrived before the timeout
};

// What one reply to SYST:ERR? tells the drain.
ErrorReplyKind classifyErrorReply(const unsigned char* reply, std::size_t length);

enum class DrainEnd {
    EmptyQueue,     // the empty-queue entry came
    NoReply,        // a query got no reply before the timeout
    ReplyLimitHit,  // MAX_ERROR_REPLIES replies came without the empty-queue entry
};

// Writes every reply to the console, each followed by a line feed, and says why the drain
// stopped when it was not the empty-queue entry.
DrainEnd drainErrorQueue(const InstrumentLink& link, std::ostream& console, tolvane::Clock& clock);
