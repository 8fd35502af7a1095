/*
 * Reads and discards analyzer replies through repeated viRead calls, each asking for at most what
 * is still missing or one chunk, with every returned count clamped to that request. Both loops
 * stop on an error status, on END (plain VI_SUCCESS) or on a read that brings no bytes.
 * discardReply also stops once the link's timeout has passed on the clock since it began.
 */
#include "analyzer/reply_reader.h"

#include <array>

namespace tolvane {

bool readEndedMessage(ViStatus status) {
    // VI_SUCCESS from viRead means END came with the last byte; the other successes
    // (count reached, termination character) leave the message open.
    return status == VI_SUCCESS;
}

ReplyRead readAnalyzerReply(const InstrumentLink& link, unsigned char* buffer,
                            std::uint32_t wanted) {
    ReplyRead read;
    // With wanted at 0 no read is made, and the result is a success that received nothing and is
    // neither ended nor failed.
    while (read.received < wanted) {
        ViUInt32 got = 0;
        const ViStatus status =
            link.visa.viRead(link.instrument, buffer + read.received, wanted - read.received, &got);
        if (got > wanted - read.received) {
            got = wanted - read.received;  // never trust a count beyond what was asked
        }
        read.received += got;
        read.status = status;
        if (status < VI_SUCCESS) {
            read.failed = true;
            break;
        }
        if (readEndedMessage(status)) {
            read.ended = true;
            break;
        }
        // Without this stop, a success without END that brought no bytes would repeat the same
        // read without progress.
        if (got == 0) {
            read.failed = true;
            break;
        }
    }
    return read;
}

ReplyDiscard discardReply(const InstrumentLink& link, Clock& clock) {
    ReplyDiscard discard;
    std::array<unsigned char, READ_CHUNK_SIZE> chunk{};
    const Moment giveUpAt = clock.now() + link.timeout;
    while (clock.now() < giveUpAt) {
        ViUInt32 got = 0;
        const ViStatus status =
            link.visa.viRead(link.instrument, chunk.data(), READ_CHUNK_SIZE, &got);
        discard.dropped += got < READ_CHUNK_SIZE ? got : READ_CHUNK_SIZE;
        if (status < VI_SUCCESS) {
            break;
        }
        if (readEndedMessage(status)) {
            discard.ended = true;
            break;
        }
        if (got == 0) {
            break;
        }
    }
    return discard;
}

}  // namespace tolvane
