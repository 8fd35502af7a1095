/*
 * Opens the drop-in library file and fills a DropinLibrary with one function pointer per
 * operation, each found under its plain exported name. When the file fails to open, load binds
 * nothing: every pointer stays null and problem holds the loader's reason. dropinLibrary keeps the
 * first result in a function-local static.
 */
#include "simulated_analyzer/visa_dropin/testing/dropin_library.h"

namespace dropin::fixtures {
namespace {

// Casts the untyped symbol address to the member's pointer type. problem keeps only the first
// miss: with viFindNext and viLock both absent it reads "the library exports no viFindNext",
// because viFindNext is bound first.
template <typename Function>
void bind(DropinLibrary& loaded, Function& function, const char* name) {
    function = reinterpret_cast<Function>(tolvane::findLibraryFunction(loaded.library, name));
    if (function == nullptr && loaded.problem.empty()) {
        loaded.problem = std::string("the library exports no ") + name;
    }
}

DropinLibrary load(const std::string& path) {
    DropinLibrary loaded;
    const tolvane::DynamicLibraryLoad load = tolvane::loadDynamicLibrary(path);
    if (load.library.handle == nullptr) {
        loaded.problem = path + " did not load: " + load.failure;
        return loaded;
    }
    loaded.library = load.library;
// The member name doubles, stringized, as the export name, so each member must be spelled exactly
// as the library exports it.
#define TOLVANE_BIND(name) bind(loaded, loaded.name, #name)
    TOLVANE_BIND(viOpenDefaultRM);
    TOLVANE_BIND(viOpen);
    TOLVANE_BIND(viClose);
    TOLVANE_BIND(viFindRsrc);
    TOLVANE_BIND(viFindNext);
    TOLVANE_BIND(viParseRsrc);
    TOLVANE_BIND(viParseRsrcEx);
    TOLVANE_BIND(viStatusDesc);
    TOLVANE_BIND(viGetAttribute);
    TOLVANE_BIND(viSetAttribute);
    TOLVANE_BIND(viWrite);
    TOLVANE_BIND(viRead);
    TOLVANE_BIND(viReadSTB);
    TOLVANE_BIND(viClear);
    TOLVANE_BIND(viFlush);
    TOLVANE_BIND(viGpibControlREN);
    TOLVANE_BIND(viPrintf);
    TOLVANE_BIND(viVPrintf);
    TOLVANE_BIND(viScanf);
    TOLVANE_BIND(viVScanf);
    TOLVANE_BIND(viQueryf);
    TOLVANE_BIND(viVQueryf);
    TOLVANE_BIND(viEnableEvent);
    TOLVANE_BIND(viDisableEvent);
    TOLVANE_BIND(viDiscardEvents);
    TOLVANE_BIND(viWaitOnEvent);
    TOLVANE_BIND(viLock);
    TOLVANE_BIND(viUnlock);
    TOLVANE_BIND(viAssertTrigger);
    TOLVANE_BIND(viInstallHandler);
    TOLVANE_BIND(viUninstallHandler);
    TOLVANE_BIND(viMoveIn8);
    TOLVANE_BIND(viGpibSendIFC);
#undef TOLVANE_BIND
    return loaded;
}

}  // namespace

const DropinLibrary& dropinLibrary(const std::string& path) {
    // Initialized on the first call only; a later call with another path still returns the library
    // loaded from the first.
    static const DropinLibrary loaded = load(path);
    return loaded;
}

}  // namespace dropin::fixtures
