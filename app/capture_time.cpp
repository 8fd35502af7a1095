/*
 * Works out how long a capture of N bursts takes and, when that passes the I/O timeout, builds a
 * warning that gives its numbers; the warning and its suggested timeout both come from
 * captureMilliseconds.
 */
#include "app/capture_time.h"

#include <cmath>

#include "analyzer/analyzer_commands.h"
#include "text/string_printf.h"

namespace tolvane {

// For example, 450 bursts take 450 x 4.6153846 = 2076.92 ms of sweep, plus 100, making 2176.92 ms.
double captureMilliseconds(std::int32_t bursts) {
    return static_cast<double>(bursts) * MS_PER_BURST +
           static_cast<double>(CAPTURE_PROCESSING_ALLOWANCE_MS);
}

std::string captureTimeWarning(std::int32_t bursts, std::chrono::milliseconds timeout) {
    const double needed = captureMilliseconds(bursts);
    // A capture that exactly fills the timeout still fits: 2176.92 ms fits in 2177 but not in
    // 2176.
    if (needed <= static_cast<double>(timeout.count())) {
        return std::string();
    }
    // The suggested --timeout is the need rounded up, 2177 for 450 bursts.
    return formattedText(
        "Warning: a capture of %ld bursts takes about %.0f ms (%ld x %.7f ms and %ld ms for the "
        "analyzer to process it), more than the I/O timeout of %ld ms: the wait for it will "
        "likely time out. A --timeout of %.0f or more leaves it room.\n\n",
        static_cast<long>(bursts), needed, static_cast<long>(bursts), MS_PER_BURST,
        static_cast<long>(CAPTURE_PROCESSING_ALLOWANCE_MS), static_cast<long>(timeout.count()),
        std::ceil(needed));
}

}  // namespace tolvane
