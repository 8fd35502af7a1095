#include "analyzer/burst_block.h"

#include <array>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "analyzer/formatted_text.h"
#include "analyzer/reply_buffer.h"
#include "analyzer/reply_reader.h"

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == BYTES_PER_VALUE,
              "burst values are IEEE 754 binary64");

namespace {

constexpr std::uint32_t BLOCK_LEAD_BYTES = 2;  // the mark and the digit count

// The first bytes of a refused reply, quoted, with anything unprintable escaped.
std::string quotedBytes(const unsigned char* bytes, std::uint32_t length) {
    std::string text = "\"";
    for (std::uint32_t i = 0; i < length; ++i) {
        const unsigned char byte = bytes[i];
        if (byte == '\n') {
            text += "\\n";
        } else if (byte == '\r') {
            text += "\\r";
        } else if (byte == '"' || byte == '\\') {
            text += '\\';
            text += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += static_cast<char>(byte);
        } else {
            text += formattedText("\\x%02X", static_cast<unsigned>(byte));
        }
    }
    return text + "\"";
}

BlockRead refuseBlock(const InstrumentLink& link, const ReplyRead& lastRead, std::ostream& console,
                      tolvane::Clock& clock, const std::string& seen) {
    std::uint64_t dropped = 0;
    if (!lastRead.ended && !lastRead.failed) {
        dropped = discardReply(link, clock).dropped;
    }
    console << formattedText(
        "The reply is not a definite-length block (it begins %s): no burst values were read; "
        "%lu more bytes of it were dropped.\n\n",
        seen.c_str(), static_cast<unsigned long>(dropped));
    BlockRead block;
    block.status = BlockStatus::Refused;
    return block;
}

bool allDigits(const unsigned char* bytes, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return false;
        }
    }
    return true;
}

std::uint32_t decimalValue(const unsigned char* digits, std::uint32_t length) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        value = value * 10U + static_cast<std::uint32_t>(digits[i] - '0');
    }
    return value;
}

}  // namespace

double littleEndianBinary64(const unsigned char* bytes) {
    std::uint64_t bits = 0;
    for (std::uint32_t i = BYTES_PER_VALUE; i > 0; --i) {
        bits = (bits << 8U) | bytes[i - 1];
    }
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

BlockRead readBurstBlock(const InstrumentLink& link, BurstValues& burstValues,
                         std::ostream& console, tolvane::Clock& clock) {
    console << "Getting the burst data in binary format...\nPlease wait...\n\n";
    burstValues.count = 0;

    std::array<unsigned char, REPLY_BUFFER_SIZE> header{};
    const ReplyRead lead = readReply(link, header.data(), BLOCK_LEAD_BYTES);
    if (lead.received == 0) {
        console << "No burst data block arrived before the timeout: no burst values were "
                   "read.\n\n";
        return BlockRead{};
    }
    // A message that ended with its second byte cannot hold the length digits: reading on
    // would take them from whatever the analyzer says next.
    if (lead.received < BLOCK_LEAD_BYTES || lead.ended || header[0] != '#' || header[1] < '1' ||
        header[1] > '9') {
        return refuseBlock(link, lead, console, clock, quotedBytes(header.data(), lead.received));
    }
    const auto lengthDigits = static_cast<std::uint32_t>(header[1] - '0');
    const std::string leadText = quotedBytes(header.data(), BLOCK_LEAD_BYTES);

    const ReplyRead length = readReply(link, header.data(), lengthDigits);
    if (length.received < lengthDigits || !allDigits(header.data(), lengthDigits)) {
        const std::string seen = leadText.substr(0, leadText.size() - 1) +
                                 quotedBytes(header.data(), length.received).substr(1);
        return refuseBlock(link, length, console, clock, seen);
    }

    BlockRead block;
    block.announcedBytes = decimalValue(header.data(), lengthDigits);
    const std::uint32_t storeBytes = static_cast<std::uint32_t>(MAX_BURST_VALUES) * BYTES_PER_VALUE;

    // The data in bounded chunks; bytes past the store and past the last whole value are
    // read and ignored.
    std::array<unsigned char, READ_CHUNK_SIZE> chunk{};
    std::array<unsigned char, BYTES_PER_VALUE> group{};
    std::uint32_t groupFill = 0;
    // A message that ended with its length digits brought no data.
    ReplyRead data;
    data.ended = length.ended;
    while (block.receivedBytes < block.announcedBytes && !data.ended && !data.failed) {
        const std::uint32_t remaining = block.announcedBytes - block.receivedBytes;
        data = readReply(link, chunk.data(),
                         remaining < READ_CHUNK_SIZE ? remaining : READ_CHUNK_SIZE);
        for (std::uint32_t i = 0; i < data.received; ++i, ++block.receivedBytes) {
            if (block.receivedBytes >= storeBytes) {
                continue;
            }
            group[groupFill++] = chunk[i];
            if (groupFill == BYTES_PER_VALUE) {
                burstValues.values[static_cast<std::size_t>(burstValues.count++)] =
                    littleEndianBinary64(group.data());
                groupFill = 0;
            }
        }
    }
    const std::uint32_t wholeValues = block.receivedBytes / BYTES_PER_VALUE;
    block.droppedValues = wholeValues - static_cast<std::uint32_t>(burstValues.count);

    // The analyzer's line feed after the data, and anything else it sent before its END.
    if (!data.ended && !data.failed) {
        unsigned char terminator = 0;
        const ReplyRead end = readReply(link, &terminator, 1);
        if (!end.ended && !end.failed) {
            discardReply(link, clock);
        }
    }

    if (block.receivedBytes < block.announcedBytes) {
        block.status = BlockStatus::Short;
        console << formattedText(
            "The block announced %lu data bytes but only %lu arrived: %ld whole burst values "
            "were kept.\n\n",
            static_cast<unsigned long>(block.announcedBytes),
            static_cast<unsigned long>(block.receivedBytes), static_cast<long>(burstValues.count));
    } else if (block.droppedValues > 0) {
        block.status = BlockStatus::ValuesDropped;
    } else {
        block.status = BlockStatus::Complete;
    }
    if (block.droppedValues > 0) {
        console << formattedText(
            "The block held %lu values, more than the %ld that fit: the first %ld were kept "
            "and %lu were dropped.\n\n",
            static_cast<unsigned long>(wholeValues), static_cast<long>(MAX_BURST_VALUES),
            static_cast<long>(MAX_BURST_VALUES), static_cast<unsigned long>(block.droppedValues));
    }
    return block;
}
