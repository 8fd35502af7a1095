// The instrument resource names the simulated bus understands: a GPIB interface board and a
// primary address, as in "GPIB0::18::INSTR".
#pragma once

#include <optional>
#include <string_view>

namespace sim {

struct GpibAddress {
    unsigned board = 0;
    unsigned primary = 0;
};

// Parses "GPIB[board]::primary[::INSTR]", in any case. The board is optional decimal digits
// ("GPIB" alone is board 0); the primary address is decimal, 0 to 30, as GPIB allows. Anything
// else (spaces, a secondary address, another interface type, a stray separator) is not a
// resource name of this bus.
std::optional<GpibAddress> parseGpibResource(std::string_view resource);

}  // namespace sim
