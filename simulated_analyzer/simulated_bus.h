// The simulated GPIB bus and its implementation of the nine instrument I/O operations.
// Board 0, primary address 18 holds the simulated analyzer. The bus is one per process, as a
// VISA library's resource manager is; a test replaces it whole with resetBench.
#pragma once

#include <string>
#include <vector>

#include "instrument_io/visa_operations.h"
#include "simulated_analyzer/bench_setup.h"

namespace sim {

// Closes every session and puts a new bench in place: a freshly powered analyzer with the
// given signal and faults, on the given clock.
void resetBench(const BenchSetup& setup);

// The nine operations of the simulated bus, ready to hand to the run.
const VisaOperations& simulatedOperations();

// Every program message the analyzer received since resetBench, in order, each with its
// final line feed: what the controller sent, byte for byte.
std::vector<std::string> receivedMessages();

// The number of serial polls made since resetBench.
int serialPollCount();

}  // namespace sim

// The operations themselves, with the library's signatures and conventions. The drop-in
// library exports them under the library's own names.
extern "C" {
ViStatus TOLVANE_VISA_API simViOpenDefaultRM(ViSession* resourceManager);
ViStatus TOLVANE_VISA_API simViOpen(ViSession resourceManager, const char* resource,
                                    ViAccessMode accessMode, ViUInt32 openTimeout,
                                    ViSession* instrument);
ViStatus TOLVANE_VISA_API simViSetAttribute(ViSession instrument, ViAttr attribute,
                                            ViAttrState value);
ViStatus TOLVANE_VISA_API simViClear(ViSession instrument);
ViStatus TOLVANE_VISA_VARARGS simViPrintf(ViSession instrument, const char* writeFormat, ...);
ViStatus TOLVANE_VISA_VARARGS simViQueryf(ViSession instrument, const char* writeFormat,
                                          const char* readFormat, ...);
ViStatus TOLVANE_VISA_API simViReadSTB(ViSession instrument, ViUInt16* statusByte);
ViStatus TOLVANE_VISA_API simViRead(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                    ViUInt32* returnCount);
ViStatus TOLVANE_VISA_API simViClose(ViObject session);
}
