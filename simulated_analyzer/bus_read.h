// The controller's side of one read from the analyzer: it waits on the bus clock for each
// byte of the reply until END, the requested count or the deadline, whichever comes first.
#pragma once

#include <cstddef>

#include "clock/clock.h"
#include "instrument_io/visa_types.h"
#include "simulated_analyzer/analyzer_device.h"

namespace sim {

struct ReadOutcome {
    // VI_SUCCESS at END, VI_SUCCESS_MAX_CNT when the count is reached first, VI_ERROR_TMO
    // when the deadline passes first.
    ViStatus status = VI_SUCCESS;
    std::size_t stored = 0;  // bytes stored, in every case
};

// Reads at most `count` bytes of the device's reply into `buffer`. A line feed or carriage
// return in the data ends nothing: only END does. On a timeout the clock has been slept to
// `deadline`. A count of zero returns at once.
ReadOutcome busRead(AnalyzerDevice& device, tolvane::Clock& clock, unsigned char* buffer,
                    std::size_t count, tolvane::Moment deadline);

}  // namespace sim
