// The analyzer's session as the measurement reaches it: the instrument I/O operations of the
// run and the instrument session opened on the analyzer.
#pragma once

#include "instrument_io/visa_operations.h"

namespace tolvane {

struct InstrumentLink {
    const VisaOperations& visa;
    ViSession instrument;
};

}  // namespace tolvane
