// The per-burst values of one run, as the analyzer computed them: one rms value per burst,
// in the order of the bursts after the trigger.
#pragma once

#include <array>
#include <cstdint>

namespace tolvane {

constexpr std::int32_t MAX_BURST_VALUES = 500;
constexpr std::uint32_t BYTES_PER_VALUE = 8;  // one IEEE 754 binary64

struct BurstValues {
    std::array<double, MAX_BURST_VALUES> values{};
    std::int32_t count = 0;
};

}  // namespace tolvane
