/*
 * Sends SYST:ERR? and reads one reply per round, classifying each reply by its length and its
 * second byte. Every reply that arrives is kept and queued errors are counted. The drain ends on
 * the empty-queue entry, on a reply of no bytes, on the caller's stop or at the reply limit. A
 * reply cut at the buffer size has its rest dropped through discardReply before anything else is
 * sent.
 */
#include "analyzer/error_queue_drain.h"

#include <array>

#include "analyzer/reply_buffer.h"
#include "analyzer/reply_reader.h"

namespace tolvane {

ErrorReplyKind classifyErrorReply(const unsigned char* reply, std::size_t length) {
    if (length == 0) {
        return ErrorReplyKind::NoReply;
    }
    // Only the second byte is looked at: "+0,..." and "+0" end the drain, while "+10,..." (second
    // byte '1') and a lone "0" count as queued errors.
    if (length >= 2 && reply[1] == '0') {
        return ErrorReplyKind::EmptyQueueEntry;
    }
    return ErrorReplyKind::QueuedError;
}

ErrorQueueDrain drainErrorQueue(const InstrumentLink& link, Clock& clock,
                                const std::function<bool()>& goOn) {
    ErrorQueueDrain drain;
    for (int replies = 0; replies < MAX_ERROR_REPLIES; ++replies) {
        if (goOn && !goOn()) {
            drain.end = DrainEnd::Stopped;
            return drain;
        }
        link.visa.viPrintf(link.instrument, "SYST:ERR?\n");
        // One byte more than the reply can hold, so that the text is always terminated.
        std::array<unsigned char, REPLY_BUFFER_SIZE + 1> reply{};
        ViUInt32 received = 0;
        const ViStatus status =
            link.visa.viRead(link.instrument, reply.data(), REPLY_BUFFER_SIZE, &received);
        if (received > REPLY_BUFFER_SIZE) {
            received = REPLY_BUFFER_SIZE;
        }
        const ErrorReplyKind kind = classifyErrorReply(reply.data(), received);
        // The read status plays no part here, so a failed read that still delivered bytes is
        // classified and kept by those bytes.
        if (kind == ErrorReplyKind::NoReply) {
            drain.end = DrainEnd::NoReply;
            return drain;
        }
        drain.entries.emplace_back(reinterpret_cast<const char*>(reply.data()));
        if (kind == ErrorReplyKind::QueuedError) {
            ++drain.queuedErrors;
        }
        // This comes before the empty-queue check, so even a cut +0 entry leaves the session with
        // no half-read reply.
        if (status >= VI_SUCCESS && !readEndedMessage(status)) {
            // An entry longer than the buffer: drop its rest so that the next query starts
            // on a clean reply.
            discardReply(link, clock);
        }
        if (kind == ErrorReplyKind::EmptyQueueEntry) {
            drain.end = DrainEnd::EmptyQueue;
            return drain;
        }
    }
    drain.end = DrainEnd::ReplyLimitHit;
    return drain;
}

}  // namespace tolvane
