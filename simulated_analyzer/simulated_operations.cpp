// The simulated VISA operations. Each looks at the SRQ line first (service_request_events.h)
// and lets no exception out; the work is done by the bus's modules: sessions and locks here
// and in resource_locks, attributes in session_attributes, I/O in message_io, discovery in
// resource_search, events in service_request_events.
#include "simulated_analyzer/simulated_operations.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

#include "instrument_io/visa_status.h"
#include "simulated_analyzer/message_io.h"
#include "simulated_analyzer/resource_locks.h"
#include "simulated_analyzer/resource_name.h"
#include "simulated_analyzer/resource_search.h"
#include "simulated_analyzer/service_request_events.h"
#include "simulated_analyzer/session_attributes.h"
#include "simulated_analyzer/simulated_bus.h"

namespace sim {
namespace {

// Followed by the scenario text and a full stop in simViOpenDefaultRM.
constexpr const char* SIMULATED_ANNOUNCEMENT =
    "Simulated analyzer: GPIB0::18 is a simulation, not an instrument on a bench. Scenario: ";
constexpr const char* HEALTHY_SCENARIO = "healthy";
// The two lock bits that an access mode of viOpen may carry; asking for both at once is refused.
constexpr ViAccessMode OPEN_LOCK_MODES = VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK;

// Every simulated operation runs through here. noteServiceRequests is called before the body, so
// the SRQ line is looked at on each call. Any exception becomes a status so that none crosses the
// C boundary: bad_alloc gives VI_ERROR_ALLOC, and anything else gives VI_ERROR_SYSTEM_ERROR.
template <typename Operation>
ViStatus operation(Operation run) {
    try {
        noteServiceRequests();
        return run();
    } catch (const std::bad_alloc&) {
        return VI_ERROR_ALLOC;
    } catch (...) {
        return VI_ERROR_SYSTEM_ERROR;
    }
}

// Any of the four kinds of handle the bus hands out; describeStatus refuses other non-null
// objects.
bool isKnownObject(ViObject object) {
    return openInstrumentSession(object) != nullptr || isOpenResourceManager(object) ||
           isFindList(object) || isEventContext(object);
}

// The checks run in a fixed order: the resource manager, the output pointer, then the name, the
// access mode and the address. The output is set to VI_NULL once it is known to be writable, so
// every later refusal leaves it null.
ViStatus openSession(ViSession resourceManager, const char* resource, ViAccessMode accessMode,
                     ViUInt32 openTimeout, ViSession* instrument) {
    if (!isOpenResourceManager(resourceManager)) {
        return VI_ERROR_INV_SESSION;
    }
    if (instrument == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    *instrument = VI_NULL;
    if (resource == nullptr) {
        return VI_ERROR_INV_RSRC_NAME;
    }
    // A name that parseGpibResource cannot read as a GPIB address is refused before the access
    // mode is checked.
    const auto address = parseGpibResource(resource);
    if (!address) {
        return VI_ERROR_INV_RSRC_NAME;
    }
    // For example, VI_EXCLUSIVE_LOCK | VI_LOAD_CONFIG passes with an exclusive lock asked. Any bit
    // outside these three, or both lock bits together, gives VI_ERROR_INV_ACC_MODE.
    const ViAccessMode lockAsked = accessMode & OPEN_LOCK_MODES;
    if ((accessMode & ~(OPEN_LOCK_MODES | VI_LOAD_CONFIG)) != 0 || lockAsked == OPEN_LOCK_MODES) {
        return VI_ERROR_INV_ACC_MODE;
    }
    const BusFaults& faults = busSetup().bus;
    // A missing secondary address counts as 0, so a name without one and a name with secondary
    // address 0 both reach the analyzer. Any other board or address, or the noDeviceAtAddress
    // fault, gives VI_ERROR_RSRC_NFOUND.
    if (address->board != ANALYZER_BOARD || address->primary != ANALYZER_PRIMARY_ADDRESS ||
        address->secondary.value_or(ANALYZER_SECONDARY_ADDRESS) != ANALYZER_SECONDARY_ADDRESS ||
        faults.noDeviceAtAddress) {
        return VI_ERROR_RSRC_NFOUND;
    }
    const auto session = busSessions().openInstrument(resourceManager);
    if (!session) {
        return VI_ERROR_INV_SESSION;
    }
    // The lock asked at open waits up to openTimeout. On failure the new session is closed again
    // so that no half-opened handle is left, and a lock timeout is reported as
    // VI_ERROR_RSRC_LOCKED.
    if (lockAsked != VI_NO_LOCK) {
        const ViStatus locked = lockAnalyzer(*session, lockAsked, openTimeout, nullptr, nullptr);
        if (locked < VI_SUCCESS) {
            busSessions().close(*session);
            return locked == VI_ERROR_TMO ? VI_ERROR_RSRC_LOCKED : locked;
        }
    }
    *instrument = *session;
    // The openWarnsNoListener fault still returns a working session, but with a warning status in
    // place of VI_SUCCESS.
    return faults.openWarnsNoListener ? VI_SUCCESS_DEV_NPRESENT : VI_SUCCESS;
}

// Find lists and event contexts are closed by their own modules first. Only then is the handle
// treated as a session.
ViStatus closeObject(ViObject object) {
    if (object == VI_NULL) {
        return VI_WARN_NULL_OBJECT;
    }
    if (closeFindList(object) || closeEventContext(object)) {
        return VI_SUCCESS;
    }
    // Forgets any events the session had before the handle is closed; this happens even when the
    // object then turns out to be unknown.
    forgetSessionEvents(object);
    SessionTable& sessions = busSessions();
    // Asked before the close, since a closed handle is no longer a resource manager.
    const bool isResourceManager = sessions.isResourceManager(object);
    if (!sessions.close(object)) {
        return VI_ERROR_INV_OBJECT;
    }
    // The closeFails fault touches resource managers only, and it reports an error after the close
    // has happened, so the handle is gone all the same.
    if (isResourceManager && busSetup().bus.closeFails) {
        return VI_ERROR_SYSTEM_ERROR;
    }
    return VI_SUCCESS;
}

ViStatus describeStatus(ViObject object, ViStatus status, ViChar* description) {
    // VI_NULL stands for no session at all, which a client may have before any open.
    if (object != VI_NULL && !isKnownObject(object)) {
        return VI_ERROR_INV_OBJECT;
    }
    if (description == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    // The code's name and its sentence; a code the table lacks by its number.
    const tolvane::VisaStatusRow* row = tolvane::findVisaStatus(status);
    // A code in the table gives "name: description"; any other code gets statusText followed by a
    // full stop.
    const std::string text = row != nullptr ? std::string(row->name) + ": " + row->description
                                            : tolvane::statusText(status) + ".";
    // Cut to VI_FIND_BUFLEN - 1 bytes to leave room for the terminator, so the caller's buffer
    // must hold VI_FIND_BUFLEN bytes.
    const std::string cut = text.substr(0, VI_FIND_BUFLEN - 1U);
    cut.copy(description, cut.size());
    description[cut.size()] = '\0';
    // An unknown code still gets its text, with VI_WARN_UNKNOWN_STATUS in place of success.
    return row != nullptr ? VI_SUCCESS : VI_WARN_UNKNOWN_STATUS;
}

}  // namespace

// Built once, on first use. For each stem in TOLVANE_VISA_OPERATIONS, the entry vi<Stem> is
// pointed at simVi<Stem>, so each listed operation needs a function of that name below.
const tolvane::VisaOperations& simulatedOperations() {
    static const tolvane::VisaOperations operations = [] {
        tolvane::VisaOperations table;
#define TOLVANE_SIMULATED_ENTRY(Stem, convention, parameters, arguments) \
    table.vi##Stem = simVi##Stem;
        TOLVANE_VISA_OPERATIONS(TOLVANE_SIMULATED_ENTRY)
#undef TOLVANE_SIMULATED_ENTRY
        return table;
    }();
    return operations;
}

}  // namespace sim

extern "C" {

// The environment is checked before the null-pointer check, so a refused setup gives
// VI_ERROR_INV_SETUP on every open and clears the output if there is one. When announcing is on,
// each open names the scenario on standard error, and "healthy" stands in when no fault text was
// given.
ViStatus TOLVANE_VISA_API simViOpenDefaultRM(ViSession* resourceManager) {
    return sim::operation([&] {
        if (!sim::environmentSetupUsable()) {
            if (resourceManager != nullptr) {
                *resourceManager = VI_NULL;
            }
            return VI_ERROR_INV_SETUP;
        }
        if (resourceManager == nullptr) {
            return VI_ERROR_USER_BUF;
        }
        *resourceManager = sim::busSessions().openResourceManager();
        const sim::SimulatedSetup& setup = sim::busSetup();
        if (setup.announceSimulatedOnOpen) {
            const std::string& scenario = setup.announcedScenario;
            std::fprintf(stderr, "%s%s.\n", sim::SIMULATED_ANNOUNCEMENT,
                         scenario.empty() ? sim::HEALTHY_SCENARIO : scenario.c_str());
        }
        return VI_SUCCESS;
    });
}

ViStatus TOLVANE_VISA_API simViOpen(ViSession resourceManager, const char* resource,
                                    ViAccessMode accessMode, ViUInt32 openTimeout,
                                    ViSession* instrument) {
    return sim::operation([&] {
        return sim::openSession(resourceManager, resource, accessMode, openTimeout, instrument);
    });
}

ViStatus TOLVANE_VISA_API simViClose(ViObject object) {
    return sim::operation([&] { return sim::closeObject(object); });
}

ViStatus TOLVANE_VISA_API simViFindRsrc(ViSession resourceManager, const char* expression,
                                        ViFindList* findList, ViUInt32* matchCount,
                                        ViChar* firstMatch) {
    return sim::operation([&] {
        return sim::findResources(resourceManager, expression, findList, matchCount, firstMatch);
    });
}

ViStatus TOLVANE_VISA_API simViFindNext(ViFindList findList, ViChar* nextMatch) {
    return sim::operation([&] { return sim::findNextResource(findList, nextMatch); });
}

ViStatus TOLVANE_VISA_API simViParseRsrcEx(ViSession resourceManager, const char* resource,
                                           ViUInt16* interfaceType, ViUInt16* interfaceNumber,
                                           ViChar* resourceClass, ViChar* canonicalName,
                                           ViChar* alias) {
    return sim::operation([&] {
        return sim::parseResource(resourceManager, resource, interfaceType, interfaceNumber,
                                  resourceClass, canonicalName, alias);
    });
}

ViStatus TOLVANE_VISA_API simViStatusDesc(ViObject object, ViStatus status, ViChar* description) {
    return sim::operation([&] { return sim::describeStatus(object, status, description); });
}

// Event contexts answer from their event's attributes; every other object, valid or not, goes to
// the session attributes. Setting has no event branch.
ViStatus TOLVANE_VISA_API simViGetAttribute(ViObject object, ViAttr attribute, void* value) {
    return sim::operation([&] {
        if (sim::isEventContext(object)) {
            return sim::getEventAttribute(object, attribute, value);
        }
        return sim::getSessionAttribute(object, attribute, value);
    });
}

ViStatus TOLVANE_VISA_API simViSetAttribute(ViObject object, ViAttr attribute, ViAttrState value) {
    return sim::operation([&] { return sim::setSessionAttribute(object, attribute, value); });
}

ViStatus TOLVANE_VISA_API simViLock(ViSession instrument, ViAccessMode lockType, ViUInt32 timeoutMs,
                                    const ViChar* requestedKey, ViChar* accessKey) {
    return sim::operation([&] {
        return sim::lockAnalyzer(instrument, lockType, timeoutMs, requestedKey, accessKey);
    });
}

ViStatus TOLVANE_VISA_API simViUnlock(ViSession instrument) {
    return sim::operation([&] { return sim::unlockAnalyzer(instrument); });
}

ViStatus TOLVANE_VISA_API simViWrite(ViSession instrument, const ViByte* buffer, ViUInt32 count,
                                     ViUInt32* returnCount) {
    return sim::operation([&] { return sim::writeBytes(instrument, buffer, count, returnCount); });
}

ViStatus TOLVANE_VISA_API simViRead(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                    ViUInt32* returnCount) {
    return sim::operation([&] { return sim::readBytes(instrument, buffer, count, returnCount); });
}

ViStatus TOLVANE_VISA_API simViReadSTB(ViSession instrument, ViUInt16* statusByte) {
    return sim::operation([&] { return sim::pollStatusByte(instrument, statusByte); });
}

ViStatus TOLVANE_VISA_API simViClear(ViSession instrument) {
    return sim::operation([&] { return sim::clearDevice(instrument); });
}

ViStatus TOLVANE_VISA_API simViAssertTrigger(ViSession instrument, ViUInt16 protocol) {
    return sim::operation([&] { return sim::assertTrigger(instrument, protocol); });
}

ViStatus TOLVANE_VISA_API simViFlush(ViSession instrument, ViUInt16 mask) {
    return sim::operation([&] { return sim::flushBuffers(instrument, mask); });
}

ViStatus TOLVANE_VISA_API simViGpibControlREN(ViSession instrument, ViUInt16 mode) {
    return sim::operation([&] { return sim::controlRemoteEnable(instrument, mode); });
}

ViStatus TOLVANE_VISA_API simViVPrintf(ViSession instrument, const char* writeFormat,
                                       ViVAList arguments) {
    return sim::operation([&] {
        // The callee reads from a copy, so the caller's va_list is left as it was; va_end closes
        // the copy in the same frame as va_copy.
        std::va_list taking;
        va_copy(taking, arguments);
        const ViStatus status = sim::printFormatted(instrument, writeFormat, &taking);
        va_end(taking);
        return status;
    });
}

// The variadic form forwards to simViVPrintf, so both forms share one wrapper and one exception
// guard.
ViStatus TOLVANE_VISA_VARARGS simViPrintf(ViSession instrument, const char* writeFormat, ...) {
    std::va_list arguments;
    va_start(arguments, writeFormat);
    const ViStatus status = simViVPrintf(instrument, writeFormat, arguments);
    va_end(arguments);
    return status;
}

ViStatus TOLVANE_VISA_API simViVScanf(ViSession instrument, const char* readFormat,
                                      ViVAList arguments) {
    return sim::operation([&] {
        std::va_list taking;
        va_copy(taking, arguments);
        const ViStatus status = sim::scanFormatted(instrument, readFormat, &taking);
        va_end(taking);
        return status;
    });
}

ViStatus TOLVANE_VISA_API simViVQueryf(ViSession instrument, const char* writeFormat,
                                       const char* readFormat, ViVAList arguments) {
    return sim::operation([&] {
        std::va_list taking;
        va_copy(taking, arguments);
        const ViStatus status = sim::queryFormatted(instrument, writeFormat, readFormat, &taking);
        va_end(taking);
        return status;
    });
}

ViStatus TOLVANE_VISA_VARARGS simViQueryf(ViSession instrument, const char* writeFormat,
                                          const char* readFormat, ...) {
    std::va_list arguments;
    // va_start names readFormat, the last fixed parameter, and the list is passed on to
    // simViVQueryf.
    va_start(arguments, readFormat);
    const ViStatus status = simViVQueryf(instrument, writeFormat, readFormat, arguments);
    va_end(arguments);
    return status;
}

ViStatus TOLVANE_VISA_API simViEnableEvent(ViSession instrument, ViEventType eventType,
                                           ViUInt16 mechanism, ViEventFilter context) {
    return sim::operation(
        [&] { return sim::enableEvent(instrument, eventType, mechanism, context); });
}

ViStatus TOLVANE_VISA_API simViDisableEvent(ViSession instrument, ViEventType eventType,
                                            ViUInt16 mechanism) {
    return sim::operation([&] { return sim::disableEvent(instrument, eventType, mechanism); });
}

ViStatus TOLVANE_VISA_API simViDiscardEvents(ViSession instrument, ViEventType eventType,
                                             ViUInt16 mechanism) {
    return sim::operation([&] { return sim::discardEvents(instrument, eventType, mechanism); });
}

// The wait on an event runs inside the same guard as the other operations.
ViStatus TOLVANE_VISA_API simViWaitOnEvent(ViSession instrument, ViEventType eventType,
                                           ViUInt32 timeoutMs, ViEventType* occurredType,
                                           ViEvent* eventContext) {
    return sim::operation([&] {
        return sim::waitOnEvent(instrument, eventType, timeoutMs, occurredType, eventContext);
    });
}

ViStatus TOLVANE_VISA_API simViInstallHandler(ViSession instrument, ViEventType eventType,
                                              ViHndlr handler, ViAddr userHandle) {
    return sim::operation(
        [&] { return sim::installHandler(instrument, eventType, handler, userHandle); });
}

ViStatus TOLVANE_VISA_API simViUninstallHandler(ViSession instrument, ViEventType eventType,
                                                ViHndlr handler, ViAddr userHandle) {
    return sim::operation(
        [&] { return sim::uninstallHandler(instrument, eventType, handler, userHandle); });
}

}  // extern "C"
