// The simulated analyzer as a VISA library: every operation of the VISA C interface exported
// under the library's own name and calling convention. The operations a GPIB instrument has
// are the simulated operations of the bus (simulated_analyzer/simulated_operations.h), the
// very ones the in-process operation table holds; this file adds only the entry points, the
// va_list of the variadic ones and the library's one lock, held for each whole call. The
// rest of the interface answers VI_ERROR_NSUP_OPER (unsupported_operations.cpp).
//
// The simulated set-up is taken from the TOLVANE_SIM_* environment variables when the first
// resource manager opens; opening a resource manager writes one line on standard error saying
// that the analyzer is simulated and naming the fault scenario in force, so that it can never
// pass for a bench unnoticed.
#include <cstdarg>

#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/simulated_operations.h"
#include "simulated_analyzer/visa_dropin/dropin_operations.h"
#include "simulated_analyzer/visa_dropin/library_lock.h"

namespace {

// The simulation of this process, once, on the clock that lets the lock go while it sleeps.
void simulationFromEnvironment() {
    // The static's initializer runs on the first call only. Every entry point comes through
    // locked, so this happens under the library lock on the first call of any exported operation,
    // not only viOpenDefaultRM.
    static const bool taken = [] {
        sim::takeSetupFromEnvironment(dropin::libraryClock());
        return true;
    }();
    (void)taken;
}

// Runs one simulated operation as one library call. The lock is taken first, so the one-time
// set-up and the operation both run under it. It is released only when locked returns the
// operation's status.
template <typename Operation>
ViStatus locked(Operation operation) {
    const auto lock = dropin::lockLibrary();
    simulationFromEnvironment();
    // The lambdas capture by reference, so output pointers and va_lists reach the simulated
    // operation unchanged.
    return operation();
}

}  // namespace

extern "C" {

ViStatus TOLVANE_VISA_API viOpenDefaultRM(ViSession* resourceManager) {
    return locked([&] { return simViOpenDefaultRM(resourceManager); });
}

ViStatus TOLVANE_VISA_API viOpen(ViSession resourceManager, const char* resource,
                                 ViAccessMode accessMode, ViUInt32 openTimeout,
                                 ViSession* instrument) {
    return locked(
        [&] { return simViOpen(resourceManager, resource, accessMode, openTimeout, instrument); });
}

// Takes a ViObject rather than a session, so whatever object handle the client holds goes to
// simViClose as it is.
ViStatus TOLVANE_VISA_API viClose(ViObject object) {
    return locked([&] { return simViClose(object); });
}

// matchCount and firstMatch receive the first result; the find list written here is then walked
// with viFindNext.
ViStatus TOLVANE_VISA_API viFindRsrc(ViSession resourceManager, const char* expression,
                                     ViFindList* findList, ViUInt32* matchCount,
                                     ViChar* firstMatch) {
    return locked([&] {
        return simViFindRsrc(resourceManager, expression, findList, matchCount, firstMatch);
    });
}

ViStatus TOLVANE_VISA_API viFindNext(ViFindList findList, ViChar* nextMatch) {
    return locked([&] { return simViFindNext(findList, nextMatch); });
}

// Shares the parser of the extended form: it asks only for the interface type and number and
// passes null for the class, canonical name and alias.
ViStatus TOLVANE_VISA_API viParseRsrc(ViSession resourceManager, const char* resource,
                                      ViUInt16* interfaceType, ViUInt16* interfaceNumber) {
    return locked([&] {
        return simViParseRsrcEx(resourceManager, resource, interfaceType, interfaceNumber, nullptr,
                                nullptr, nullptr);
    });
}

ViStatus TOLVANE_VISA_API viParseRsrcEx(ViSession resourceManager, const char* resource,
                                        ViUInt16* interfaceType, ViUInt16* interfaceNumber,
                                        ViChar* resourceClass, ViChar* canonicalName,
                                        ViChar* alias) {
    return locked([&] {
        return simViParseRsrcEx(resourceManager, resource, interfaceType, interfaceNumber,
                                resourceClass, canonicalName, alias);
    });
}

// The simulated operation writes the text into the caller's buffer. The status returned is that of
// this call, not the status being described.
ViStatus TOLVANE_VISA_API viStatusDesc(ViObject object, ViStatus status, ViChar* description) {
    return locked([&] { return simViStatusDesc(object, status, description); });
}

// value is untyped, so the caller's variable must match the type of the attribute asked for, since
// that type decides what is written through it.
ViStatus TOLVANE_VISA_API viGetAttribute(ViObject object, ViAttr attribute, void* value) {
    return locked([&] { return simViGetAttribute(object, attribute, value); });
}

ViStatus TOLVANE_VISA_API viSetAttribute(ViObject object, ViAttr attribute, ViAttrState value) {
    return locked([&] { return simViSetAttribute(object, attribute, value); });
}

// requestedKey and accessKey pass through for shared locks. This VISA lock on the instrument is
// separate from the library lock held around the call.
ViStatus TOLVANE_VISA_API viLock(ViSession instrument, ViAccessMode lockType, ViUInt32 timeoutMs,
                                 const ViChar* requestedKey, ViChar* accessKey) {
    return locked(
        [&] { return simViLock(instrument, lockType, timeoutMs, requestedKey, accessKey); });
}

ViStatus TOLVANE_VISA_API viUnlock(ViSession instrument) {
    return locked([&] { return simViUnlock(instrument); });
}

ViStatus TOLVANE_VISA_API viWrite(ViSession instrument, const ViByte* buffer, ViUInt32 count,
                                  ViUInt32* returnCount) {
    return locked([&] { return simViWrite(instrument, buffer, count, returnCount); });
}

ViStatus TOLVANE_VISA_API viRead(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                 ViUInt32* returnCount) {
    return locked([&] { return simViRead(instrument, buffer, count, returnCount); });
}

ViStatus TOLVANE_VISA_API viReadSTB(ViSession instrument, ViUInt16* statusByte) {
    return locked([&] { return simViReadSTB(instrument, statusByte); });
}

ViStatus TOLVANE_VISA_API viClear(ViSession instrument) {
    return locked([&] { return simViClear(instrument); });
}

ViStatus TOLVANE_VISA_API viAssertTrigger(ViSession instrument, ViUInt16 protocol) {
    return locked([&] { return simViAssertTrigger(instrument, protocol); });
}

ViStatus TOLVANE_VISA_API viFlush(ViSession instrument, ViUInt16 mask) {
    return locked([&] { return simViFlush(instrument, mask); });
}

ViStatus TOLVANE_VISA_API viGpibControlREN(ViSession instrument, ViUInt16 mode) {
    return locked([&] { return simViGpibControlREN(instrument, mode); });
}

// The simulated formatter reads the va_list during this call, so the caller must not read it again
// without a new va_start.
ViStatus TOLVANE_VISA_API viVPrintf(ViSession instrument, const char* writeFormat,
                                    ViVAList arguments) {
    return locked([&] { return simViVPrintf(instrument, writeFormat, arguments); });
}

// Builds a va_list and goes through the exported viVPrintf, which takes the lock. This wrapper
// holds no lock of its own, and va_end runs after the lock is released.
ViStatus TOLVANE_VISA_VARARGS viPrintf(ViSession instrument, const char* writeFormat, ...) {
    std::va_list arguments;
    va_start(arguments, writeFormat);
    const ViStatus status = viVPrintf(instrument, writeFormat, arguments);
    va_end(arguments);
    return status;
}

// Conversions in readFormat store through pointers taken from the va_list, all while the lock is
// held.
ViStatus TOLVANE_VISA_API viVScanf(ViSession instrument, const char* readFormat,
                                   ViVAList arguments) {
    return locked([&] { return simViVScanf(instrument, readFormat, arguments); });
}

// Same pattern as viPrintf: the lock is taken once, inside viVScanf.
ViStatus TOLVANE_VISA_VARARGS viScanf(ViSession instrument, const char* readFormat, ...) {
    std::va_list arguments;
    va_start(arguments, readFormat);
    const ViStatus status = viVScanf(instrument, readFormat, arguments);
    va_end(arguments);
    return status;
}

// The write with writeFormat and the read with readFormat are made within one locked call, not
// two.
ViStatus TOLVANE_VISA_API viVQueryf(ViSession instrument, const char* writeFormat,
                                    const char* readFormat, ViVAList arguments) {
    return locked([&] { return simViVQueryf(instrument, writeFormat, readFormat, arguments); });
}

// va_start names readFormat, the last named parameter, so one list carries the arguments of both
// formats, the write format's first.
ViStatus TOLVANE_VISA_VARARGS viQueryf(ViSession instrument, const char* writeFormat,
                                       const char* readFormat, ...) {
    std::va_list arguments;
    va_start(arguments, readFormat);
    const ViStatus status = viVQueryf(instrument, writeFormat, readFormat, arguments);
    va_end(arguments);
    return status;
}

// mechanism and context go to the simulated bus unread; this entry point only adds the lock.
ViStatus TOLVANE_VISA_API viEnableEvent(ViSession instrument, ViEventType eventType,
                                        ViUInt16 mechanism, ViEventFilter context) {
    return locked([&] { return simViEnableEvent(instrument, eventType, mechanism, context); });
}

ViStatus TOLVANE_VISA_API viDisableEvent(ViSession instrument, ViEventType eventType,
                                         ViUInt16 mechanism) {
    return locked([&] { return simViDisableEvent(instrument, eventType, mechanism); });
}

ViStatus TOLVANE_VISA_API viDiscardEvents(ViSession instrument, ViEventType eventType,
                                          ViUInt16 mechanism) {
    return locked([&] { return simViDiscardEvents(instrument, eventType, mechanism); });
}

// The whole wait runs inside locked. Other threads get in only while the simulation sleeps on the
// library clock, which lets the lock go.
ViStatus TOLVANE_VISA_API viWaitOnEvent(ViSession instrument, ViEventType eventType,
                                        ViUInt32 timeoutMs, ViEventType* occurredType,
                                        ViEvent* eventContext) {
    return locked([&] {
        return simViWaitOnEvent(instrument, eventType, timeoutMs, occurredType, eventContext);
    });
}

// handler and userHandle go to the simulated bus as given, and viUninstallHandler passes the same
// pair to remove it.
ViStatus TOLVANE_VISA_API viInstallHandler(ViSession instrument, ViEventType eventType,
                                           ViHndlr handler, ViAddr userHandle) {
    return locked([&] { return simViInstallHandler(instrument, eventType, handler, userHandle); });
}

ViStatus TOLVANE_VISA_API viUninstallHandler(ViSession instrument, ViEventType eventType,
                                             ViHndlr handler, ViAddr userHandle) {
    return locked(
        [&] { return simViUninstallHandler(instrument, eventType, handler, userHandle); });
}

}  // extern "C"
