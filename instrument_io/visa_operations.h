// The nine instrument I/O operations that the measurement reaches the analyzer through, as a
// table of entry points. The run is handed one table: the simulated analyzer's, or the one
// bound to the platform's VISA library. Each entry has the signature and calling convention
// of the library's exported function of the same name; both come from the one list of the
// operations (visa_operation_list.h).
#pragma once

#include "instrument_io/visa_operation_list.h"

extern "C" {
#define TOLVANE_VISA_ENTRY_TYPE(Stem, convention, parameters, arguments) \
    using Vi##Stem##Fn = ViStatus(convention*) parameters;
TOLVANE_VISA_OPERATIONS(TOLVANE_VISA_ENTRY_TYPE)
#undef TOLVANE_VISA_ENTRY_TYPE
}

namespace tolvane {

struct VisaOperations {
#define TOLVANE_VISA_ENTRY(Stem, convention, parameters, arguments) Vi##Stem##Fn vi##Stem = nullptr;
    TOLVANE_VISA_OPERATIONS(TOLVANE_VISA_ENTRY)
#undef TOLVANE_VISA_ENTRY
};

}  // namespace tolvane
