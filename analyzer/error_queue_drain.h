// Draining the analyzer's error queue: SYST:ERR? again and again, each entry kept as the
// analyzer wrote it, until the entry of an empty queue (number +0).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analyzer/instrument_link.h"
#include "clock/clock.h"

namespace tolvane {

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
    Stopped,        // the caller's check before a query stopped the drain
};

struct ErrorQueueDrain {
    DrainEnd end = DrainEnd::EmptyQueue;
    // Every reply that arrived, in order, as text: up to its first zero byte and at most
    // REPLY_BUFFER_SIZE bytes, the empty-queue entry included.
    std::vector<std::string> entries;
    // The entries that are the analyzer's own errors: every one but the empty-queue entry.
    int queuedErrors = 0;
};

// `goOn`, when given, is asked before every query: false stops the drain there.
ErrorQueueDrain drainErrorQueue(const InstrumentLink& link, Clock& clock,
                                const std::function<bool()>& goOn = {});

}  // namespace tolvane
