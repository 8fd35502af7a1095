// The simulated analyzer as a VISA library: the message-based operations a client uses on a
// GPIB instrument, exported under the library's own names and conventions. A program or
// script bound to the platform's VISA library runs against it exactly as against a real one.
//
// The simulated set-up is chosen by environment variables, read once when the first resource
// manager opens (setup_from_environment); a setting that is refused is named on standard
// error and no resource manager opens. Opening a resource manager writes one line on standard error
// saying that the analyzer is simulated and naming the fault scenario in force, so that it
// can never pass for a bench unnoticed.
//
// Every operation runs under the library's one lock and looks at the SRQ line first; no
// exception ever leaves it.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "instrument_io/visa_client_interface.h"
#include "instrument_io/visa_status.h"
#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/visa_dropin/library_lock.h"
#include "simulated_analyzer/visa_dropin/message_io.h"
#include "simulated_analyzer/visa_dropin/resource_search.h"
#include "simulated_analyzer/visa_dropin/service_request_events.h"
#include "simulated_analyzer/visa_dropin/session_attributes.h"
#include "simulated_analyzer/visa_dropin/setup_from_environment.h"

namespace {

template <typename Operation>
ViStatus guarded(Operation operation) {
    const auto lock = dropin::lockLibrary();
    try {
        dropin::noteServiceRequests();
        return operation();
    } catch (const std::bad_alloc&) {
        return VI_ERROR_ALLOC;
    } catch (...) {
        return VI_ERROR_SYSTEM_ERROR;
    }
}

// An operation on an instrument session that the set-up's failing operation counts, as the
// bus counts its own: when it is the failing one, its status in place of the operation's.
template <typename Operation>
ViStatus counted(ViSession instrument, Operation operation) {
    if (const sim::InstrumentSession* session = sim::openInstrumentSession(instrument)) {
        if (const std::optional<ViStatus> failure = sim::injectedFailure(*session)) {
            return *failure;
        }
    }
    return operation();
}

const char* environmentValue(const char* name) {
    return std::getenv(name);
}

// Puts the simulated set-up of the environment on the bus, once; false when the environment refused
// it.
bool simulationInPlace() {
    static const bool usable = [] {
        const dropin::EnvironmentSetup chosen = dropin::setupFromEnvironment(environmentValue);
        if (!chosen.setup) {
            std::fprintf(stderr, "%s\n", chosen.problem.c_str());
            return false;
        }
        sim::SimulatedSetup setup = *chosen.setup;
        setup.clock = dropin::libraryClock();
        setup.announceSimulatedOnOpen = true;
        sim::resetSimulatedBus(setup);
        return true;
    }();
    return usable;
}

}  // namespace

extern "C" {

ViStatus TOLVANE_VISA_API viOpenDefaultRM(ViSession* resourceManager) {
    return guarded([&] {
        if (!simulationInPlace()) {
            if (resourceManager != nullptr) {
                *resourceManager = VI_NULL;
            }
            return VI_ERROR_INV_SETUP;
        }
        return simViOpenDefaultRM(resourceManager);
    });
}

ViStatus TOLVANE_VISA_API viOpen(ViSession resourceManager, const char* resource,
                                 ViAccessMode accessMode, ViUInt32 openTimeout,
                                 ViSession* instrument) {
    return guarded(
        [&] { return simViOpen(resourceManager, resource, accessMode, openTimeout, instrument); });
}

ViStatus TOLVANE_VISA_API viClose(ViObject object) {
    return guarded([&] {
        if (dropin::closeFindList(object) || dropin::closeEventContext(object)) {
            return VI_SUCCESS;
        }
        dropin::forgetSessionEvents(object);
        return simViClose(object);
    });
}

ViStatus TOLVANE_VISA_API viFindRsrc(ViSession resourceManager, const char* expression,
                                     ViFindList* findList, ViUInt32* matchCount,
                                     ViChar* firstMatch) {
    return guarded([&] {
        return dropin::findResources(resourceManager, expression, findList, matchCount, firstMatch);
    });
}

ViStatus TOLVANE_VISA_API viFindNext(ViFindList findList, ViChar* nextMatch) {
    return guarded([&] { return dropin::findNextResource(findList, nextMatch); });
}

ViStatus TOLVANE_VISA_API viParseRsrc(ViSession resourceManager, const char* resource,
                                      ViUInt16* interfaceType, ViUInt16* interfaceNumber) {
    return guarded([&] {
        return dropin::parseResource(resourceManager, resource, interfaceType, interfaceNumber,
                                     nullptr, nullptr, nullptr);
    });
}

ViStatus TOLVANE_VISA_API viParseRsrcEx(ViSession resourceManager, const char* resource,
                                        ViUInt16* interfaceType, ViUInt16* interfaceNumber,
                                        ViChar* resourceClass, ViChar* canonicalName,
                                        ViChar* alias) {
    return guarded([&] {
        return dropin::parseResource(resourceManager, resource, interfaceType, interfaceNumber,
                                     resourceClass, canonicalName, alias);
    });
}

ViStatus TOLVANE_VISA_API viStatusDesc(ViObject object, ViStatus status, ViChar* description) {
    return guarded([&] {
        const bool known = sim::openInstrumentSession(object) != nullptr ||
                           sim::isOpenResourceManager(object) || dropin::isFindList(object) ||
                           dropin::isEventContext(object);
        if (!known) {
            return VI_ERROR_INV_OBJECT;
        }
        if (description == nullptr) {
            return VI_ERROR_USER_BUF;
        }
        // The code's name and its sentence; a code the table lacks by its number.
        const tolvane::VisaStatusRow* row = tolvane::findVisaStatus(status);
        const std::string text = row != nullptr ? std::string(row->name) + ": " + row->description
                                                : tolvane::statusText(status) + ".";
        const std::string cut = text.substr(0, VI_FIND_BUFLEN - 1U);
        cut.copy(description, cut.size());
        description[cut.size()] = '\0';
        return row != nullptr ? VI_SUCCESS : VI_WARN_UNKNOWN_STATUS;
    });
}

ViStatus TOLVANE_VISA_API viGetAttribute(ViObject object, ViAttr attribute, void* value) {
    return guarded([&] {
        if (dropin::isEventContext(object)) {
            return dropin::getEventAttribute(object, attribute, value);
        }
        return dropin::getSessionAttribute(object, attribute, value);
    });
}

ViStatus TOLVANE_VISA_API viSetAttribute(ViObject object, ViAttr attribute, ViAttrState value) {
    return guarded([&] {
        return counted(object,
                       [&] { return dropin::setSessionAttribute(object, attribute, value); });
    });
}

ViStatus TOLVANE_VISA_API viWrite(ViSession instrument, const ViByte* buffer, ViUInt32 count,
                                  ViUInt32* returnCount) {
    return guarded([&] {
        return counted(instrument,
                       [&] { return dropin::writeBytes(instrument, buffer, count, returnCount); });
    });
}

ViStatus TOLVANE_VISA_API viRead(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                 ViUInt32* returnCount) {
    return guarded([&] {
        return counted(instrument,
                       [&] { return dropin::readBytes(instrument, buffer, count, returnCount); });
    });
}

ViStatus TOLVANE_VISA_API viReadSTB(ViSession instrument, ViUInt16* statusByte) {
    return guarded([&] { return simViReadSTB(instrument, statusByte); });
}

ViStatus TOLVANE_VISA_API viClear(ViSession instrument) {
    return guarded([&] { return simViClear(instrument); });
}

ViStatus TOLVANE_VISA_API viFlush(ViSession instrument, ViUInt16 mask) {
    return guarded([&] {
        return counted(instrument, [&] { return dropin::flushBuffers(instrument, mask); });
    });
}

ViStatus TOLVANE_VISA_API viGpibControlREN(ViSession instrument, ViUInt16 mode) {
    return guarded([&] {
        return counted(instrument, [&] { return dropin::controlRemoteEnable(instrument, mode); });
    });
}

ViStatus TOLVANE_VISA_API viVPrintf(ViSession instrument, const char* writeFormat,
                                    ViVAList arguments) {
    return guarded([&] {
        return counted(instrument, [&] {
            std::va_list taking;
            va_copy(taking, arguments);
            const ViStatus status = dropin::printFormatted(instrument, writeFormat, &taking);
            va_end(taking);
            return status;
        });
    });
}

ViStatus TOLVANE_VISA_VARARGS viPrintf(ViSession instrument, const char* writeFormat, ...) {
    std::va_list arguments;
    va_start(arguments, writeFormat);
    const ViStatus status = viVPrintf(instrument, writeFormat, arguments);
    va_end(arguments);
    return status;
}

ViStatus TOLVANE_VISA_API viVScanf(ViSession instrument, const char* readFormat,
                                   ViVAList arguments) {
    return guarded([&] {
        return counted(instrument, [&] {
            std::va_list taking;
            va_copy(taking, arguments);
            const ViStatus status = dropin::scanFormatted(instrument, readFormat, &taking);
            va_end(taking);
            return status;
        });
    });
}

ViStatus TOLVANE_VISA_VARARGS viScanf(ViSession instrument, const char* readFormat, ...) {
    std::va_list arguments;
    va_start(arguments, readFormat);
    const ViStatus status = viVScanf(instrument, readFormat, arguments);
    va_end(arguments);
    return status;
}

ViStatus TOLVANE_VISA_API viVQueryf(ViSession instrument, const char* writeFormat,
                                    const char* readFormat, ViVAList arguments) {
    return guarded([&] {
        return counted(instrument, [&] {
            std::va_list taking;
            va_copy(taking, arguments);
            const ViStatus status =
                dropin::queryFormatted(instrument, writeFormat, readFormat, &taking);
            va_end(taking);
            return status;
        });
    });
}

ViStatus TOLVANE_VISA_VARARGS viQueryf(ViSession instrument, const char* writeFormat,
                                       const char* readFormat, ...) {
    std::va_list arguments;
    va_start(arguments, readFormat);
    const ViStatus status = viVQueryf(instrument, writeFormat, readFormat, arguments);
    va_end(arguments);
    return status;
}

ViStatus TOLVANE_VISA_API viEnableEvent(ViSession instrument, ViEventType eventType,
                                        ViUInt16 mechanism, ViEventFilter context) {
    return guarded([&] { return dropin::enableEvent(instrument, eventType, mechanism, context); });
}

ViStatus TOLVANE_VISA_API viDisableEvent(ViSession instrument, ViEventType eventType,
                                         ViUInt16 mechanism) {
    return guarded([&] { return dropin::disableEvent(instrument, eventType, mechanism); });
}

ViStatus TOLVANE_VISA_API viDiscardEvents(ViSession instrument, ViEventType eventType,
                                          ViUInt16 mechanism) {
    return guarded([&] { return dropin::discardEvents(instrument, eventType, mechanism); });
}

ViStatus TOLVANE_VISA_API viWaitOnEvent(ViSession instrument, ViEventType eventType,
                                        ViUInt32 timeoutMs, ViEventType* occurredType,
                                        ViEvent* eventContext) {
    return guarded([&] {
        return dropin::waitOnEvent(instrument, eventType, timeoutMs, occurredType, eventContext);
    });
}

}  // extern "C"
