#include "analyzer/analyzer_commands.h"

namespace tolvane {

void configureAnalyzer(const InstrumentLink& link, std::int32_t requestedBursts) {
    link.visa.viPrintf(link.instrument, "%s\n", SETUP_COMMANDS);
    const double sweepTimeMs = static_cast<double>(requestedBursts) * MS_PER_BURST;
    link.visa.viPrintf(link.instrument, ":WAV:SWE:TIME %fms\n", sweepTimeMs);
}

void clearOperationEvents(const InstrumentLink& link) {
    // Wide enough for whatever integer width the library stores for "%ld".
    std::int64_t operationEvents = 0;
    link.visa.viQueryf(link.instrument, "STAT:OPER:EVENT?\n", "%ld", &operationEvents);
}

void triggerAndWait(const InstrumentLink& link) {
    link.visa.viPrintf(link.instrument, "INIT:IMM\n");
    std::int64_t operationComplete = 0;
    link.visa.viQueryf(link.instrument, "*OPC?\n", "%d", &operationComplete);
}

void requestBurstRms(const InstrumentLink& link) {
    link.visa.viPrintf(link.instrument, ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3\n");
}

void enableDisplay(const InstrumentLink& link) {
    link.visa.viPrintf(link.instrument, "DISP:ENAB 1\n");
}

}  // namespace tolvane
