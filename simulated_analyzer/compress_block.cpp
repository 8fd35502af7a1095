/*
 * Turns a list of reals into the bytes of a compress reply, either as an IEEE 488.2
 * definite-length block or as comma-separated ASCII numbers. encodeRealBlock builds the data bytes
 * first, so that the length it writes in the header counts every data byte, extra ones included.
 * It then writes the header and the data, and marks where the reply stops when a fault asks for a
 * cut. The fault fields it reads from DeviceFaults only change the header, the bytes around the
 * block or the cut.
 */
#include "simulated_analyzer/compress_block.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace sim {
namespace {

constexpr int BITS_PER_BYTE = 8;

template <typename Bits, typename Real>
void appendReal(std::string& out, Real value, bool swapped) {
    // Copies the real's bit pattern into an unsigned integer of the same width, so its bytes can
    // be taken out with shifts whatever the host's byte order is.
    Bits raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    constexpr int bytes = static_cast<int>(sizeof raw);
    for (int i = 0; i < bytes; ++i) {
        // For example, with 8 bytes and no swap, i = 0 takes byte 7, so the most significant byte
        // goes first; with swap, byte 0 goes first.
        const int byteIndex = swapped ? i : bytes - 1 - i;
        out += static_cast<char>((raw >> (byteIndex * BITS_PER_BYTE)) & 0xFFU);
    }
}

}  // namespace

DataReply encodeRealBlock(const std::vector<double>& values, int bits, bool swapped,
                          const DeviceFaults& faults) {
    std::string data;
    for (double value : values) {
        if (bits == 64) {
            appendReal<std::uint64_t>(data, value, swapped);
        } else {
            // Narrows each value to float first, so a 32-bit block carries single precision.
            appendReal<std::uint32_t>(data, static_cast<float>(value), swapped);
        }
    }
    // These bytes are added before the length is counted, so the header announces them too: 24
    // data bytes plus 3 give "#227".
    data.append(faults.extraBlockBytes, '\0');

    const std::string length = std::to_string(data.size());
    DataReply reply;
    // Stale bytes go ahead of the '#' and are not counted in the block length.
    reply.bytes = faults.staleBytesBeforeBlock;
    reply.bytes += '#';
    // The digit count is the number of length digits; for 24 bytes that is '2'. An override
    // replaces only this character, so the length digits still follow it, as in "#A24".
    reply.bytes += faults.blockDigitCountOverride != 0
                       ? faults.blockDigitCountOverride
                       : static_cast<char>('0' + static_cast<int>(length.size()));
    reply.bytes += length;
    if (faults.blockCutAfterHeader) {
        // The cut falls after the whole header, stale bytes included, plus at most the data's
        // size; a larger N sends the full data but never the line feed.
        reply.cut = reply.bytes.size() + std::min(faults.blockCutAfterDataBytes, data.size());
    }
    reply.bytes += data;
    if (faults.blockStopsAfterBytes) {
        // The line feed after the data is the reply's last byte: a cut just before it leaves
        // only the line feed unsent.
        const std::size_t stopAt =
            faults.staleBytesBeforeBlock.size() + *faults.blockStopsAfterBytes;
        // A stop beyond the last byte leaves the reply whole. When both cuts are set, the earlier
        // one wins.
        if (stopAt <= reply.bytes.size()) {
            reply.cut = std::min(reply.cut.value_or(stopAt), stopAt);
        }
    }
    return reply;
}

std::string encodeAsciiValues(const std::vector<double>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        char number[32];
        // "%.9E" gives ten significant digits, for example 3.162277660E-01, which fits the 32-byte
        // buffer. An empty list gives an empty string.
        std::snprintf(number, sizeof number, "%.9E", values[i]);
        if (i > 0) {
            text += ',';
        }
        text += number;
    }
    return text;
}

}  // namespace sim
