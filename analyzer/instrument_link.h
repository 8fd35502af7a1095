// The analyzer's session as the measurement reaches it: the instrument I/O operations of the
// run, the instrument session opened on the analyzer and the I/O timeout set on it, which
// also bounds the program's own waits on the analyzer. The run chooses the timeout.
#pragma once

#include <chrono>

#include "instrument_io/visa_operations.h"

namespace tolvane {

struct InstrumentLink {
    const VisaOperations& visa;
    ViSession instrument;
    std::chrono::milliseconds timeout;
};

}  // namespace tolvane
