// The size of the buffer for the analyzer's short replies: an error-queue entry, or the
// header of a data block.
#pragma once

#include <cstdint>

namespace tolvane {

constexpr std::uint32_t REPLY_BUFFER_SIZE = 80;

}  // namespace tolvane
