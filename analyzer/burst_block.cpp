/*
 * Reads the analyzer's rms reply as a definite-length block through readAnalyzerReply in three
 * stages: two lead bytes ('#' and the digit count D), the D length digits, then the data in pieces
 * of at most READ_CHUNK_SIZE bytes. Data bytes are gathered eight at a time into binary64 values
 * and stored until MAX_BURST_VALUES is reached; any bytes beyond that are still read and counted.
 * A wrong header is kept as text, and the rest of its message is drained with discardReply unless
 * the message already ended or a read failed. After the data, one byte is read and anything else
 * up to the reply's end is dropped, so the next reply starts clean. The returned BlockRead names
 * the status and any failed read.
 */
#include "analyzer/burst_block.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "analyzer/reply_buffer.h"
#include "analyzer/reply_reader.h"

namespace tolvane {

// The decoder copies the raw 64 bits into a double, which gives the value the analyzer meant only
// if double is an eight-byte IEEE binary64.
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == BYTES_PER_VALUE,
              "burst values are IEEE 754 binary64");

namespace {

constexpr std::uint32_t BLOCK_LEAD_BYTES = 2;  // the mark and the digit count

// Draining stops at the reply's end. It is skipped when the message already ended, since it would
// then eat the next reply, and when the last read failed, so that the failure costs no second
// timeout.
BlockRead refuseBlock(const InstrumentLink& link, const ReplyRead& lastRead, Clock& clock,
                      std::string seen) {
    BlockRead block;
    block.status = BlockStatus::Refused;
    block.refusedStart = std::move(seen);
    if (!lastRead.ended && !lastRead.failed) {
        block.refusedBytesDropped = discardReply(link, clock).dropped;
    }
    return block;
}

void noteFailedRead(BlockRead& block, BlockPart part, const ReplyRead& read) {
    block.failedRead = part;
    block.failedReadStatus = read.status;
}

// A read of the header failed before the header was whole, the bytes before it as a block's
// header begins: no data can be taken without its length.
BlockRead headerNotReceived(BlockPart part, const ReplyRead& read, std::uint32_t headerBytes) {
    BlockRead block;
    block.status = BlockStatus::NotReceived;
    block.headerBytes = headerBytes;
    noteFailedRead(block, part, read);
    return block;
}

std::string bytesText(const unsigned char* bytes, std::uint32_t length) {
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// An empty run counts as all digits, so a length read that failed before bringing any byte is
// still taken as a header cut short.
bool allDigits(const unsigned char* bytes, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return false;
        }
    }
    return true;
}

// D is at most 9, and nine digits, at most 999999999, fit in 32 bits; "16" gives 16.
std::uint32_t decimalValue(const unsigned char* digits, std::uint32_t length) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        value = value * 10U + static_cast<std::uint32_t>(digits[i] - '0');
    }
    return value;
}

}  // namespace

// Byte 7 goes in first and every step shifts left, so byte 0 ends in the low bits on any host:
// {0,0,0,0,0,0,0xF0,0x3F} becomes 0x3FF0000000000000, which is 1.0.
double littleEndianBinary64(const unsigned char* bytes) {
    std::uint64_t bits = 0;
    for (std::uint32_t i = BYTES_PER_VALUE; i > 0; --i) {
        bits = (bits << 8U) | bytes[i - 1];
    }
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

BlockRead readBurstBlock(const InstrumentLink& link, BurstValues& burstValues, Clock& clock) {
    // Zeroed first, so a refused or missing block leaves no stale count from an earlier read.
    burstValues.count = 0;

    std::array<unsigned char, REPLY_BUFFER_SIZE> header{};
    const ReplyRead lead = readAnalyzerReply(link, header.data(), BLOCK_LEAD_BYTES);
    // A byte that has not arrived cannot disagree, so a partial lead still fits while what did
    // come is right: "#" fits, "#x" and "#0" do not.
    const bool leadFits = (lead.received < 1 || header[0] == '#') &&
                          (lead.received < 2 || (header[1] >= '1' && header[1] <= '9'));
    // The header was correct as far as it went: the part is the mark if nothing came, the digit
    // count otherwise.
    if (lead.failed && leadFits) {
        return headerNotReceived(lead.received == 0 ? BlockPart::Mark : BlockPart::DigitCount, lead,
                                 lead.received);
    }
    // A read that neither failed nor brought a byte yields the default result: NotReceived, with
    // no part named.
    if (lead.received == 0) {
        return BlockRead{};
    }
    // A message that ended with its second byte cannot hold the length digits: reading on
    // would take them from whatever the analyzer says next.
    if (lead.received < BLOCK_LEAD_BYTES || lead.ended || !leadFits) {
        return refuseBlock(link, lead, clock, bytesText(header.data(), lead.received));
    }
    const auto lengthDigits = static_cast<std::uint32_t>(header[1] - '0');
    // Kept as text now, because the length read below reuses the header buffer.
    const std::string leadText = bytesText(header.data(), BLOCK_LEAD_BYTES);

    const ReplyRead length = readAnalyzerReply(link, header.data(), lengthDigits);
    // Only the received bytes are checked, so the test stays true for a partial but correct length
    // such as "1" of "16".
    const bool digitsFit = allDigits(header.data(), length.received);
    if (length.failed && digitsFit) {
        return headerNotReceived(BlockPart::LengthDigits, length,
                                 BLOCK_LEAD_BYTES + length.received);
    }
    // A message that ended inside the digits, or a byte that is not a digit, refuses the block:
    // "#3 16abc" keeps "#3 16".
    if (length.received < lengthDigits || !digitsFit) {
        return refuseBlock(link, length, clock,
                           leadText + bytesText(header.data(), length.received));
    }

    BlockRead block;
    block.headerBytes = BLOCK_LEAD_BYTES + lengthDigits;
    block.announcedBytes = decimalValue(header.data(), lengthDigits);
    const std::uint32_t storeBytes = static_cast<std::uint32_t>(MAX_BURST_VALUES) * BYTES_PER_VALUE;

    // The data in bounded chunks; bytes past the store and past the last whole value are
    // read and ignored.
    std::array<unsigned char, READ_CHUNK_SIZE> chunk{};
    // A value can straddle two reads, so its bytes are gathered here across chunks.
    std::array<unsigned char, BYTES_PER_VALUE> group{};
    std::uint32_t groupFill = 0;
    // A message that ended with its length digits brought no data.
    ReplyRead data;
    // If the length read ended the message, the loop below never starts, and nothing is taken from
    // the next reply.
    data.ended = length.ended;
    // Requests never exceed the bytes still announced, so the data reads never reach the line
    // feed.
    while (block.receivedBytes < block.announcedBytes && !data.ended && !data.failed) {
        const std::uint32_t remaining = block.announcedBytes - block.receivedBytes;
        data = readAnalyzerReply(link, chunk.data(),
                                 remaining < READ_CHUNK_SIZE ? remaining : READ_CHUNK_SIZE);
        for (std::uint32_t i = 0; i < data.received; ++i, ++block.receivedBytes) {
            // Bytes past the store are still counted in receivedBytes, so the status and
            // droppedValues stay right, but they are not stored.
            if (block.receivedBytes >= storeBytes) {
                continue;
            }
            group[groupFill++] = chunk[i];
            // count rises only with a complete value, and only while receivedBytes is below
            // storeBytes, so it never passes MAX_BURST_VALUES.
            if (groupFill == BYTES_PER_VALUE) {
                burstValues.values[static_cast<std::size_t>(burstValues.count++)] =
                    littleEndianBinary64(group.data());
                groupFill = 0;
            }
        }
    }
    if (data.failed) {
        noteFailedRead(block, BlockPart::Data, data);
    }
    // Only whole values count: 520 values sent are 4160 bytes, or 520 values, and with 500 stored,
    // 20 are dropped; 11 bytes are a single value.
    const std::uint32_t wholeValues = block.receivedBytes / BYTES_PER_VALUE;
    block.droppedValues = wholeValues - static_cast<std::uint32_t>(burstValues.count);

    // The analyzer's line feed after the data, and anything else it sent before its END.
    if (!data.ended && !data.failed) {
        unsigned char terminator = 0;
        // The byte is not checked to be a line feed; whatever it is, the rest of the message is
        // then drained.
        const ReplyRead end = readAnalyzerReply(link, &terminator, 1);
        if (end.failed) {
            noteFailedRead(block, BlockPart::FinalLineFeed, end);
        } else if (!end.ended) {
            discardReply(link, clock);
        }
    }

    // Missing data takes precedence over dropped values; a failed read of the final line feed
    // alone still leaves the status Complete.
    if (block.receivedBytes < block.announcedBytes) {
        block.status = BlockStatus::Short;
    } else if (block.droppedValues > 0) {
        block.status = BlockStatus::ValuesDropped;
    } else {
        block.status = BlockStatus::Complete;
    }
    return block;
}

}  // namespace tolvane
