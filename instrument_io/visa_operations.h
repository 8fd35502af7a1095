// The nine instrument I/O operations that the measurement reaches the analyzer through, as a
// table of entry points. The run is handed one table: the simulated analyzer's, or the one
// bound to the platform's VISA library. Each entry has the signature and calling convention
// of the library's exported function of the same name.
#pragma once

#include "instrument_io/visa_types.h"

extern "C" {
using ViOpenDefaultRMFn = ViStatus(TOLVANE_VISA_API*)(ViSession* resourceManager);
using ViOpenFn = ViStatus(TOLVANE_VISA_API*)(ViSession resourceManager, const char* resource,
                                             ViAccessMode accessMode, ViUInt32 openTimeout,
                                             ViSession* instrument);
using ViSetAttributeFn = ViStatus(TOLVANE_VISA_API*)(ViSession instrument, ViAttr attribute,
                                                     ViAttrState value);
using ViClearFn = ViStatus(TOLVANE_VISA_API*)(ViSession instrument);
using ViPrintfFn = ViStatus(TOLVANE_VISA_VARARGS*)(ViSession instrument, const char* writeFormat,
                                                   ...);
using ViQueryfFn = ViStatus(TOLVANE_VISA_VARARGS*)(ViSession instrument, const char* writeFormat,
                                                   const char* readFormat, ...);
using ViReadSTBFn = ViStatus(TOLVANE_VISA_API*)(ViSession instrument, ViUInt16* statusByte);
using ViReadFn = ViStatus(TOLVANE_VISA_API*)(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                             ViUInt32* returnCount);
using ViCloseFn = ViStatus(TOLVANE_VISA_API*)(ViObject session);
}

namespace tolvane {

struct VisaOperations {
    ViOpenDefaultRMFn viOpenDefaultRM = nullptr;
    ViOpenFn viOpen = nullptr;
    ViSetAttributeFn viSetAttribute = nullptr;
    ViClearFn viClear = nullptr;
    ViPrintfFn viPrintf = nullptr;
    ViQueryfFn viQueryf = nullptr;
    ViReadSTBFn viReadSTB = nullptr;
    ViReadFn viRead = nullptr;
    ViCloseFn viClose = nullptr;
};

}  // namespace tolvane
