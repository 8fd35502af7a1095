// XDR, the external data representation of ONC RPC, as far as VXI-11 needs it: 32-bit
// integers, booleans, and variable-length opaque data and strings padded to four bytes, all
// big-endian. The reader trusts no length: one that runs past the bytes at hand, or past the
// bound given, fails the reader, and every later read of a failed reader fails too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace simserver {

struct XdrReader {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    bool failed = false;

    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    bool boolean() { return u32() != 0; }
    // Variable-length opaque data or a string of at most `bound` bytes.
    std::string_view opaque(std::size_t bound);
    // True when every byte was read and nothing failed.
    bool finished() const { return !failed && position == size; }
};

XdrReader xdrReaderOf(std::string_view bytes);

void xdrPutU32(std::string& out, std::uint32_t value);
inline void xdrPutI32(std::string& out, std::int32_t value) {
    xdrPutU32(out, static_cast<std::uint32_t>(value));
}
void xdrPutOpaque(std::string& out, std::string_view data);

}  // namespace simserver
