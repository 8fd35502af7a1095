// Reading the analyzer's replies in bounded pieces. A read ends when the wanted bytes are in,
// when the analyzer ends its message (END on the last byte), when the library reports a
// failure or a timeout, or when a read brings nothing; none of them waits past the session's
// I/O timeout.
#pragma once

#include <cstdint>

#include "analyzer/instrument_link.h"
#include "clock/clock.h"

namespace tolvane {

// The largest piece asked of the library in one read when the amount is not known in advance.
constexpr std::uint32_t READ_CHUNK_SIZE = 512;

struct ReplyRead {
    std::uint32_t received = 0;  // bytes stored in the buffer
    bool ended = false;          // the analyzer ended its message on the last byte received
    // A read failed (an error status, a timeout among them) or brought nothing.
    bool failed = false;
    // The completion code of the last read made: the error status of a read that failed, or
    // the success code of one that brought nothing.
    ViStatus status = VI_SUCCESS;
};

// Reads up to `wanted` bytes into `buffer`, over as many reads as the library needs.
ReplyRead readAnalyzerReply(const InstrumentLink& link, unsigned char* buffer,
                            std::uint32_t wanted);

struct ReplyDiscard {
    std::uint64_t dropped = 0;  // bytes read and thrown away
    bool ended = false;         // the reply was read to its end
};

// Reads and drops the rest of the reply in progress, up to its end. Gives up when a read fails
// or brings nothing, or when the link's timeout has passed on the clock without the end.
ReplyDiscard discardReply(const InstrumentLink& link, Clock& clock);

// True when a completion code of viRead says that the analyzer ended its message.
bool readEndedMessage(ViStatus status);

}  // namespace tolvane
