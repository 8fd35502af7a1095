// The drop-in VISA library loaded from its file, as a client loads it, with every operation
// it exports looked up under its plain name. Shared by the library's tests and benchmark.
#pragma once

#include <string>

#include "instrument_io/dynamic_library.h"
#include "instrument_io/visa_client_interface.h"
#include "simulated_analyzer/visa_dropin/dropin_operations.h"

namespace dropin::fixtures {

struct DropinLibrary {
    tolvane::DynamicLibrary library;
    std::string problem;  // why it did not load, or the first operation it lacks
    decltype(&::viOpenDefaultRM) viOpenDefaultRM = nullptr;
    decltype(&::viOpen) viOpen = nullptr;
    decltype(&::viClose) viClose = nullptr;
    decltype(&::viFindRsrc) viFindRsrc = nullptr;
    decltype(&::viFindNext) viFindNext = nullptr;
    decltype(&::viParseRsrc) viParseRsrc = nullptr;
    decltype(&::viParseRsrcEx) viParseRsrcEx = nullptr;
    decltype(&::viStatusDesc) viStatusDesc = nullptr;
    decltype(&::viGetAttribute) viGetAttribute = nullptr;
    decltype(&::viSetAttribute) viSetAttribute = nullptr;
    decltype(&::viWrite) viWrite = nullptr;
    decltype(&::viRead) viRead = nullptr;
    decltype(&::viReadSTB) viReadSTB = nullptr;
    decltype(&::viClear) viClear = nullptr;
    decltype(&::viFlush) viFlush = nullptr;
    decltype(&::viGpibControlREN) viGpibControlREN = nullptr;
    decltype(&::viPrintf) viPrintf = nullptr;
    decltype(&::viVPrintf) viVPrintf = nullptr;
    decltype(&::viScanf) viScanf = nullptr;
    decltype(&::viVScanf) viVScanf = nullptr;
    decltype(&::viQueryf) viQueryf = nullptr;
    decltype(&::viVQueryf) viVQueryf = nullptr;
    decltype(&::viEnableEvent) viEnableEvent = nullptr;
    decltype(&::viDisableEvent) viDisableEvent = nullptr;
    decltype(&::viDiscardEvents) viDiscardEvents = nullptr;
    decltype(&::viWaitOnEvent) viWaitOnEvent = nullptr;
    decltype(&::viLock) viLock = nullptr;
    decltype(&::viUnlock) viUnlock = nullptr;
    decltype(&::viAssertTrigger) viAssertTrigger = nullptr;
    decltype(&::viInstallHandler) viInstallHandler = nullptr;
    decltype(&::viUninstallHandler) viUninstallHandler = nullptr;
    // Two of the operations the library exports only to refuse.
    decltype(&::viMoveIn8) viMoveIn8 = nullptr;
    decltype(&::viGpibSendIFC) viGpibSendIFC = nullptr;
};

// Loads the library at `path` once per process; `problem` is empty when every operation was
// found.
const DropinLibrary& dropinLibrary(const std::string& path);

}  // namespace dropin::fixtures
