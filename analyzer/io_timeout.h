// The I/O timeout of the instrument session. Every read and query on the session gives up
// after it, and the program's own waits on the analyzer (the serial-poll wait, dropping the
// rest of an unwanted reply) are bounded by the same time.
#pragma once

#include <cstdint>

constexpr std::int32_t IO_TIMEOUT_MS = 10000;
constexpr std::int64_t MICROSECONDS_PER_MS = 1000;
