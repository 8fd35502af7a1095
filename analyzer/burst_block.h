// Reading the analyzer's answer to the rms request: an IEEE 488.2 definite-length block
// (#, one digit D, D length digits, the data, the analyzer's line feed) of binary64 values,
// least significant byte first, one per burst.
#pragma once

#include <cstdint>
#include <string>

#include "analyzer/burst_values.h"
#include "analyzer/instrument_link.h"
#include "clock/clock.h"

namespace tolvane {

enum class BlockStatus {
    Complete,       // every announced value is in the store
    ValuesDropped,  // more values than the store holds: the first MAX_BURST_VALUES are kept
    Short,          // fewer data bytes arrived than the header announced
    Refused,        // the reply is not a definite-length block
    // No whole header arrived: nothing came, or a read failed before the length digits were in.
    NotReceived,
};

// The reads of a block, in order: the place where a read failed.
enum class BlockPart {
    None,           // no read of the block failed
    Mark,           // the '#'
    DigitCount,     // the digit count D after it
    LengthDigits,   // the D digits of the data length
    Data,           // the data
    FinalLineFeed,  // the analyzer's line feed after the data
};

struct BlockRead {
    BlockStatus status = BlockStatus::NotReceived;
    std::uint32_t announcedBytes = 0;  // the data length of the header
    std::uint32_t receivedBytes = 0;   // data bytes that arrived
    std::uint32_t droppedValues = 0;   // whole values that arrived but did not fit the store
    // A refused reply: its first bytes as they came (the mark, the digit count and the length
    // digits, as far as they went) and how many more bytes of it were read and dropped.
    std::string refusedStart;
    std::uint64_t refusedBytesDropped = 0;
    // The read that failed inside the block, if one did, with its completion code: an error
    // status (a timeout among them), or the success code of a read that brought nothing. A
    // block whose header came whole is cut short by a failed read of its data; one whose data
    // came whole, only its final line feed's read failing, keeps every value.
    BlockPart failedRead = BlockPart::None;
    ViStatus failedReadStatus = VI_SUCCESS;
    std::uint32_t headerBytes = 0;  // bytes of the header ('#', D, the length digits) received

    // Every announced data byte arrived, but the reply did not end as it should: the read of
    // the final line feed failed, or the read that brought the last data bytes failed too.
    bool valuesWholeEndUnread() const {
        return failedRead == BlockPart::FinalLineFeed ||
               (failedRead == BlockPart::Data && receivedBytes == announcedBytes);
    }
};

// Fills `burstValues` from the block and says what it read. `count` is the number of whole
// values that arrived, at most MAX_BURST_VALUES, or 0 when no block was taken; nothing is
// ever written past the store. A reply that is not a block, and whatever follows the data,
// is read and dropped to its end.
BlockRead readBurstBlock(const InstrumentLink& link, BurstValues& burstValues, Clock& clock);

// The binary64 held in eight bytes, least significant first, on any host.
double littleEndianBinary64(const unsigned char* bytes);

}  // namespace tolvane
