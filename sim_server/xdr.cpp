/*
 * Implements the XDR reader's primitives and the writers. u32 assembles four bytes big-endian.
 * opaque reads a length word, rounds it up to a multiple of four and returns a view into the
 * reader's own bytes, so that view lives only as long as those bytes. The writers append to the
 * caller's string.
 */
#include "sim_server/xdr.h"

namespace simserver {

std::uint32_t XdrReader::u32() {
    // The test is phrased as the bytes remaining, so no sum can wrap; position only ever advances
    // after such a check, so it never passes size.
    if (failed || size - position < 4) {
        failed = true;
        return 0;
    }
    const unsigned char* p = bytes + position;
    position += 4;
    return (std::uint32_t{p[0]} << 24U) | (std::uint32_t{p[1]} << 16U) |
           (std::uint32_t{p[2]} << 8U) | std::uint32_t{p[3]};
}

std::string_view XdrReader::opaque(std::size_t bound) {
    const std::uint32_t length = u32();
    // Rounding up to four: a length of 5 needs 8 bytes, a length of 8 needs 8.
    const std::size_t padded = (std::size_t{length} + 3U) & ~std::size_t{3};
    // The bound applies to the unpadded length, but the padding bytes must also be present.
    if (failed || length > bound || size - position < padded) {
        failed = true;
        return {};
    }
    const std::string_view data(reinterpret_cast<const char*>(bytes + position), length);
    position += padded;
    return data;
}

XdrReader xdrReaderOf(std::string_view bytes) {
    XdrReader reader;
    reader.bytes = reinterpret_cast<const unsigned char*>(bytes.data());
    reader.size = bytes.size();
    return reader;
}

void xdrPutU32(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>((value >> 24U) & 0xFFU));
    out.push_back(static_cast<char>((value >> 16U) & 0xFFU));
    out.push_back(static_cast<char>((value >> 8U) & 0xFFU));
    out.push_back(static_cast<char>(value & 0xFFU));
}

void xdrPutOpaque(std::string& out, std::string_view data) {
    xdrPutU32(out, static_cast<std::uint32_t>(data.size()));
    out.append(data);
    // Example: 5 bytes of data get (4 - 1) % 4 = 3 zero bytes; 8 bytes get (4 - 0) % 4 = 0.
    out.append((4U - data.size() % 4U) % 4U, '\0');
}

}  // namespace simserver
