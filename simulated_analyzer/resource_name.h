// The instrument resource names the simulated bus understands: a GPIB interface board and a
// primary address, as in "GPIB0::18::INSTR".
#pragma once

#include <optional>
#include <string_view>

namespace sim {

// The class of a resource that is an instrument.
inline constexpr std::string_view INSTRUMENT_CLASS = "INSTR";

struct GpibAddress {
    unsigned board = 0;
    unsigned primary = 0;
    std::optional<unsigned> secondary;
};

// Parses "GPIB[board]::primary[::secondary][::INSTR]", in any case. The board is optional
// decimal digits ("GPIB" alone is board 0); the primary and secondary addresses are decimal,
// 0 to 30, as resource names give them. Anything else (spaces, another interface type, a
// stray separator) is not a resource name of this bus.
std::optional<GpibAddress> parseGpibResource(std::string_view resource);

}  // namespace sim
