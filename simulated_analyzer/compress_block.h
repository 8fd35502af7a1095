// The reply to the compress query: an IEEE 488.2 definite-length block of binary reals ('#',
// the digit count D, D length digits, the data) in the byte order of :FORM:BORD, or the
// values as ASCII numbers separated by commas. The faults of DeviceFaults that spoil a block
// are applied here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "simulated_analyzer/simulated_setup.h"

namespace sim {

struct DataReply {
    std::string bytes;  // without the line feed that ends the reply message
    // Bytes after this many never come; as many as `bytes` holds: only the final line feed.
    std::optional<std::size_t> cut;
};

// Binary reals of `bits` (32 or 64), least significant byte first when `swapped`.
DataReply encodeRealBlock(const std::vector<double>& values, int bits, bool swapped,
                          const DeviceFaults& faults);

// ASCII numbers in scientific notation, separated by commas.
std::string encodeAsciiValues(const std::vector<double>& values);

}  // namespace sim
