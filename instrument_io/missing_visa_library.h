// The operations in place of a VISA library that could not be bound: every one fails with
// VI_ERROR_LIBRARY_NFOUND and leaves no session open, so the run reports that it cannot
// reach the analyzer.
#pragma once

#include "instrument_io/visa_operations.h"

namespace tolvane {

const VisaOperations& missingVisaLibraryOperations();

}  // namespace tolvane
