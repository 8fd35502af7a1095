/*
 * Keeps the service-request event queues of analyzer sessions in one function-local EventState
 * that all functions share. noteServiceRequests samples the analyzer's SRQ line. On each rising
 * edge it adds one event to every session whose queue is enabled. enableEvent, disableEvent and
 * discardEvents switch a session's queue and empty it. waitOnEvent polls the line every
 * millisecond until an event is queued or the timeout passes. Each event taken can hand out a new
 * context handle, which stays known to isEventContext and getEventAttribute until
 * closeEventContext removes it. forgetSessionEvents drops a closed session's entry.
 */
#include "simulated_analyzer/visa_dropin/service_request_events.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>

#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/visa_dropin/library_lock.h"

namespace dropin {
namespace {

using tolvane::Microseconds;

// A session's queue holds at most this many events; later ones are lost.
constexpr int MAX_QUEUED_EVENTS = 50;
// How often a wait looks at the SRQ line.
constexpr Microseconds LINE_CHECK_INTERVAL = std::chrono::milliseconds(1);

// queueEnabled is set only through VI_QUEUE. queued stays between 0 and MAX_QUEUED_EVENTS.
// Disabling the queue keeps the count, and only discardEvents or takeEvent lower it.
struct SessionEvents {
    bool queueEnabled = false;
    int queued = 0;
};

// lineAsserted is the SRQ level seen by the last noteServiceRequests. It lets a line held high
// across many polls count as one event.
struct EventState {
    std::map<ViSession, SessionEvents> sessions;
    std::set<ViObject> contexts;
    bool lineAsserted = false;
};

EventState& events() {
    static EventState state;
    return state;
}

enum class MechanismUse { Enable, DisableOrDiscard };

// Enabling accepts only VI_EVENT_SERVICE_REQ with VI_QUEUE. Disabling and discarding also accept
// VI_ALL_ENABLED_EVENTS and VI_ALL_MECH, and accept the handler mechanisms, which then change
// nothing. For example, enabling with VI_HNDLR gives VI_ERROR_NSUP_MECH, while disabling with
// VI_HNDLR passes.
ViStatus checkRequest(ViSession session, ViEventType type, ViUInt16 mechanism, MechanismUse use) {
    if (sim::openInstrumentSession(session) == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    const bool anyEvent = use == MechanismUse::DisableOrDiscard && type == VI_ALL_ENABLED_EVENTS;
    if (type != VI_EVENT_SERVICE_REQ && !anyEvent) {
        return VI_ERROR_INV_EVENT;
    }
    if (mechanism == VI_QUEUE ||
        (use == MechanismUse::DisableOrDiscard && mechanism == VI_ALL_MECH)) {
        return VI_SUCCESS;
    }
    if (mechanism == VI_HNDLR || mechanism == VI_SUSPEND_HNDLR) {
        return use == MechanismUse::Enable ? VI_ERROR_NSUP_MECH : VI_SUCCESS;
    }
    return VI_ERROR_INV_MECH;
}

// One event taken from the queue into the caller's outputs.
ViStatus takeEvent(SessionEvents& session, ViEventType* occurredType, ViEvent* eventContext) {
    // The caller must first see queued > 0, as waitOnEvent does.
    --session.queued;
    if (occurredType != nullptr) {
        *occurredType = VI_EVENT_SERVICE_REQ;
    }
    if (eventContext != nullptr) {
        *eventContext = sim::newObjectHandle();
        events().contexts.insert(*eventContext);
    }
    return VI_SUCCESS;
}

}  // namespace

void noteServiceRequests() {
    EventState& state = events();
    const bool asserted = sim::analyzerRequestsService();
    // Only a change from low to high counts.
    if (asserted && !state.lineAsserted) {
        for (auto& [handle, session] : state.sessions) {
            if (session.queueEnabled) {
                // At the cap the count stays the same. For example, 50 stays 50 and the new event
                // is lost.
                session.queued = std::min(session.queued + 1, MAX_QUEUED_EVENTS);
            }
        }
    }
    // The level is recorded even when no queue is enabled. An assertion seen then is never queued
    // later, because the line must first drop and rise again.
    state.lineAsserted = asserted;
}

ViStatus enableEvent(ViSession session, ViEventType type, ViUInt16 mechanism,
                     ViEventFilter /*context*/) {
    const ViStatus status = checkRequest(session, type, mechanism, MechanismUse::Enable);
    if (status != VI_SUCCESS) {
        return status;
    }
    // operator[] creates the entry on the first enable. Any events left from before a disable are
    // still counted.
    SessionEvents& entry = events().sessions[session];
    if (entry.queueEnabled) {
        return VI_SUCCESS_EVENT_EN;
    }
    entry.queueEnabled = true;
    return VI_SUCCESS;
}

ViStatus disableEvent(ViSession session, ViEventType type, ViUInt16 mechanism) {
    const ViStatus status = checkRequest(session, type, mechanism, MechanismUse::DisableOrDiscard);
    if (status != VI_SUCCESS) {
        return status;
    }
    const auto found = events().sessions.find(session);
    const bool handlerOnly = mechanism == VI_HNDLR || mechanism == VI_SUSPEND_HNDLR;
    // The handler mechanisms change nothing here, so they report that the event was already
    // disabled.
    if (handlerOnly || found == events().sessions.end() || !found->second.queueEnabled) {
        return VI_SUCCESS_EVENT_DIS;
    }
    found->second.queueEnabled = false;
    return VI_SUCCESS;
}

ViStatus discardEvents(ViSession session, ViEventType type, ViUInt16 mechanism) {
    const ViStatus status = checkRequest(session, type, mechanism, MechanismUse::DisableOrDiscard);
    if (status != VI_SUCCESS) {
        return status;
    }
    const auto found = events().sessions.find(session);
    const bool handlerOnly = mechanism == VI_HNDLR || mechanism == VI_SUSPEND_HNDLR;
    // Discarding leaves the queue's enabled state as it was.
    if (handlerOnly || found == events().sessions.end() || found->second.queued == 0) {
        return VI_SUCCESS_QUEUE_EMPTY;
    }
    found->second.queued = 0;
    return VI_SUCCESS;
}

ViStatus waitOnEvent(ViSession session, ViEventType type, ViUInt32 timeoutMs,
                     ViEventType* occurredType, ViEvent* eventContext) {
    // The outputs are cleared before any check, so every failure leaves them empty.
    if (occurredType != nullptr) {
        *occurredType = 0;
    }
    if (eventContext != nullptr) {
        *eventContext = VI_NULL;
    }
    if (sim::openInstrumentSession(session) == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (type != VI_EVENT_SERVICE_REQ) {
        return VI_ERROR_INV_EVENT;
    }
    tolvane::Clock& clock = *libraryClock();
    // With a timeout of 0 the line is checked once, and the call returns VI_ERROR_TMO if nothing
    // is queued.
    const Microseconds deadline = clock.now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Looked up afresh after every sleep: another thread may have closed the session.
        const auto found = events().sessions.find(session);
        // libraryClock releases the library's lock while it sleeps, so the session or its queue
        // can change between passes, and both are checked again on each pass.
        if (sim::openInstrumentSession(session) == nullptr) {
            return VI_ERROR_INV_SESSION;
        }
        if (found == events().sessions.end() || !found->second.queueEnabled) {
            return VI_ERROR_NENABLED;
        }
        // The line is sampled on each pass, so an assertion that begins during the wait is queued
        // before the count is read.
        noteServiceRequests();
        if (found->second.queued > 0) {
            return takeEvent(found->second, occurredType, eventContext);
        }
        const Microseconds now = clock.now();
        if (now >= deadline) {
            return VI_ERROR_TMO;
        }
        // Sleeps the smaller of 1 ms and the time left, so the call returns close to the deadline
        // rather than up to 1 ms late.
        clock.sleepFor(std::min(LINE_CHECK_INTERVAL, deadline - now));
    }
}

bool isEventContext(ViObject object) {
    return events().contexts.count(object) != 0;
}

bool closeEventContext(ViObject object) {
    return events().contexts.erase(object) != 0;
}

ViStatus getEventAttribute(ViEvent event, ViAttr attribute, void* value) {
    if (!isEventContext(event)) {
        return VI_ERROR_INV_OBJECT;
    }
    if (value == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    if (attribute != VI_ATTR_EVENT_TYPE) {
        return VI_ERROR_NSUP_ATTR;
    }
    // Every context comes from a service request, so the event type is always
    // VI_EVENT_SERVICE_REQ.
    const ViEventType type = VI_EVENT_SERVICE_REQ;
    std::memcpy(value, &type, sizeof type);
    return VI_SUCCESS;
}

void forgetSessionEvents(ViSession session) {
    // Erasing a session that has no entry does nothing.
    events().sessions.erase(session);
}

}  // namespace dropin
