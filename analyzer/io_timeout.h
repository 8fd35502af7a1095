// The I/O timeout of the instrument session. Every read and query on the session gives up
// after it, and the program's own waits on the analyzer (the serial-poll wait, dropping the
// rest of an unwanted reply) are bounded by the same time.
#pragma once

#include <chrono>

namespace tolvane {

constexpr std::chrono::milliseconds IO_TIMEOUT_MS{10000};

}  // namespace tolvane
