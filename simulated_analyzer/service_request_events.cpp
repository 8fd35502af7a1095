/*
 * Keeps, per session, a count of queued service-request events and a list of handlers, and turns
 * each rise of the analyzer's SRQ line into queued events and handler calls. noteServiceRequests
 * compares the line with the level it saw last, and waitOnEvent polls it on the bus clock and
 * takes events from the count. The enable, disable and discard operations only change a session's
 * flags or zero its count, after checkRequest has checked the handle, the event and the mechanism.
 * All of this lives in one process-wide EventState, together with the set of event-context handles
 * still open.
 */
#include "simulated_analyzer/service_request_events.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "simulated_analyzer/simulated_bus.h"

namespace sim {
namespace {

using tolvane::Microseconds;
using tolvane::Moment;

// A session's queue holds at most this many events; later ones are lost.
constexpr int MAX_QUEUED_EVENTS = 50;
// How often a wait looks at the SRQ line.
constexpr Microseconds LINE_CHECK_INTERVAL = std::chrono::milliseconds(1);

struct InstalledHandler {
    ViHndlr handler;
    ViAddr userHandle;
};

// queued is a count rather than a list of events, since every event is the same service request;
// it stays between 0 and MAX_QUEUED_EVENTS and grows only while queueEnabled is set.
struct SessionEvents {
    bool queueEnabled = false;
    int queued = 0;
    bool handlersEnabled = false;
    std::vector<InstalledHandler> handlers;  // in the order installed
};

// One call a handler is due: the session, its handler and the handler's own value.
struct HandlerCall {
    ViSession session;
    InstalledHandler installed;
};

// A session gets its entry on first use through operator[]; contexts holds each event-context
// handle handed out and not yet closed; lineAsserted is the SRQ level seen last.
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

// Enabling accepts only VI_QUEUE and VI_HNDLR, while disabling or discarding also takes
// VI_ALL_MECH, VI_SUSPEND_HNDLR and VI_ALL_ENABLED_EVENTS. The checks run session, then event,
// then mechanism, so a closed handle reports VI_ERROR_INV_SESSION whatever else is wrong.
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
    if (mechanism == VI_HNDLR) {
        return VI_SUCCESS;
    }
    if (mechanism == VI_SUSPEND_HNDLR) {
        return use == MechanismUse::Enable ? VI_ERROR_NSUP_MECH : VI_SUCCESS;
    }
    return VI_ERROR_INV_MECH;
}

// One event taken from the queue into the caller's outputs.
ViStatus takeEvent(SessionEvents& session, ViEventType* occurredType, ViEvent* eventContext) {
    --session.queued;
    if (occurredType != nullptr) {
        *occurredType = VI_EVENT_SERVICE_REQ;
    }
    // The context stays in contexts until closeEventContext removes it.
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
    // Only a change from false to true counts, so a line that stays asserted over many calls
    // yields one event; it must fall and rise again for the next.
    const bool rose = asserted && !state.lineAsserted;
    state.lineAsserted = asserted;
    if (!rose) {
        return;
    }
    std::vector<HandlerCall> due;
    for (auto& [handle, session] : state.sessions) {
        if (session.queueEnabled) {
            // With 50 already queued, min keeps the count at 50 and this event is lost.
            session.queued = std::min(session.queued + 1, MAX_QUEUED_EVENTS);
        }
        if (session.handlersEnabled) {
            // The handler installed last is called first.
            for (auto it = session.handlers.rbegin(); it != session.handlers.rend(); ++it) {
                // Copies of the handler and its value, so a handler that uninstalls others during
                // the round does not change what this round calls.
                due.push_back(HandlerCall{handle, *it});
            }
        }
    }
    // Called after the state is settled: a handler may call any operation, this one again
    // among them, and may close its session.
    for (const HandlerCall& call : due) {
        // An earlier handler of this round may have closed this session; its remaining calls are
        // skipped.
        if (sim::openInstrumentSession(call.session) == nullptr) {
            continue;
        }
        const ViEvent context = sim::newObjectHandle();
        state.contexts.insert(context);
        call.installed.handler(call.session, VI_EVENT_SERVICE_REQ, context,
                               call.installed.userHandle);
        // The context lives only for the call; afterwards isEventContext is false for it.
        state.contexts.erase(context);
    }
}

ViStatus installHandler(ViSession session, ViEventType type, ViHndlr handler, ViAddr userHandle) {
    if (sim::openInstrumentSession(session) == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (type != VI_EVENT_SERVICE_REQ) {
        return VI_ERROR_INV_EVENT;
    }
    if (handler == nullptr) {
        return VI_ERROR_INV_HNDLR_REF;
    }
    // Duplicates are not checked: the same handler and value installed twice is stored, and
    // called, twice.
    events().sessions[session].handlers.push_back(InstalledHandler{handler, userHandle});
    return VI_SUCCESS;
}

ViStatus uninstallHandler(ViSession session, ViEventType type, ViHndlr handler, ViAddr userHandle) {
    if (sim::openInstrumentSession(session) == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (type != VI_EVENT_SERVICE_REQ) {
        return VI_ERROR_INV_EVENT;
    }
    // operator[] creates an empty entry for a session that had none; the removal then finds
    // nothing and the call fails.
    std::vector<InstalledHandler>& handlers = events().sessions[session].handlers;
    // A null handler names every handler of the event; otherwise the handler and its value.
    const auto named = [&](const InstalledHandler& h) {
        return handler == nullptr || (h.handler == handler && h.userHandle == userHandle);
    };
    // remove_if moves every matching row to the end, so all copies of a handler go at once; kept
    // equal to end means none matched.
    const auto kept = std::remove_if(handlers.begin(), handlers.end(), named);
    if (kept == handlers.end()) {
        return VI_ERROR_INV_HNDLR_REF;
    }
    handlers.erase(kept, handlers.end());
    return VI_SUCCESS;
}

// The filter argument is not used. checkRequest lets only VI_QUEUE or VI_HNDLR through here, so
// after the handler branch the queue is the mechanism.
ViStatus enableEvent(ViSession session, ViEventType type, ViUInt16 mechanism,
                     ViEventFilter /*context*/) {
    const ViStatus status = checkRequest(session, type, mechanism, MechanismUse::Enable);
    if (status != VI_SUCCESS) {
        return status;
    }
    SessionEvents& entry = events().sessions[session];
    if (mechanism == VI_HNDLR) {
        if (entry.handlers.empty()) {
            return VI_ERROR_HNDLR_NINSTALLED;
        }
        const bool already = entry.handlersEnabled;
        entry.handlersEnabled = true;
        return already ? VI_SUCCESS_EVENT_EN : VI_SUCCESS;
    }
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
    if (found == events().sessions.end()) {
        // A session that never enabled or installed anything has no entry, so nothing was enabled.
        return VI_SUCCESS_EVENT_DIS;
    }
    SessionEvents& entry = found->second;
    // VI_SUSPEND_HNDLR passes checkRequest but sets neither flag, so it changes nothing and
    // reports VI_SUCCESS_EVENT_DIS.
    const bool queue = mechanism == VI_QUEUE || mechanism == VI_ALL_MECH;
    const bool handlers = mechanism == VI_HNDLR || mechanism == VI_ALL_MECH;
    const bool wasEnabled = (queue && entry.queueEnabled) || (handlers && entry.handlersEnabled);
    if (queue) {
        // Events already counted are kept; only discardEvents clears them.
        entry.queueEnabled = false;
    }
    if (handlers) {
        entry.handlersEnabled = false;
    }
    return wasEnabled ? VI_SUCCESS : VI_SUCCESS_EVENT_DIS;
}

ViStatus discardEvents(ViSession session, ViEventType type, ViUInt16 mechanism) {
    const ViStatus status = checkRequest(session, type, mechanism, MechanismUse::DisableOrDiscard);
    if (status != VI_SUCCESS) {
        return status;
    }
    const auto found = events().sessions.find(session);
    // Handlers keep no pending events, so handler mechanisms always report an empty queue.
    const bool handlerOnly = mechanism == VI_HNDLR || mechanism == VI_SUSPEND_HNDLR;
    if (handlerOnly || found == events().sessions.end() || found->second.queued == 0) {
        return VI_SUCCESS_QUEUE_EMPTY;
    }
    found->second.queued = 0;
    return VI_SUCCESS;
}

ViStatus waitOnEvent(ViSession session, ViEventType type, ViUInt32 timeoutMs,
                     ViEventType* occurredType, ViEvent* eventContext) {
    // The outputs are cleared first, so every failure leaves them at 0 and VI_NULL.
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
    tolvane::Clock& clock = sim::busClock();
    // The deadline is fixed once. With timeoutMs 0 the loop looks once and returns VI_ERROR_TMO if
    // nothing is queued; with 5 it looks about every millisecond until 5 ms have passed on the bus
    // clock.
    const Moment deadline = clock.now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Looked up afresh after every sleep: another thread may have closed the session.
        const auto found = events().sessions.find(session);
        if (sim::openInstrumentSession(session) == nullptr) {
            return VI_ERROR_INV_SESSION;
        }
        if (found == events().sessions.end() || !found->second.queueEnabled) {
            return VI_ERROR_NENABLED;
        }
        // A rise seen here both adds to this queue and runs the enabled handlers before the count
        // is read.
        noteServiceRequests();
        if (found->second.queued > 0) {
            return takeEvent(found->second, occurredType, eventContext);
        }
        const Moment now = clock.now();
        if (now >= deadline) {
            return VI_ERROR_TMO;
        }
        // Never sleeps past the deadline: with 0.3 ms left it sleeps 0.3 ms.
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
    const ViEventType type = VI_EVENT_SERVICE_REQ;
    std::memcpy(value, &type, sizeof type);
    return VI_SUCCESS;
}

void forgetSessionEvents(ViSession session) {
    // The queue count and handlers go; contexts already handed out stay in contexts.
    events().sessions.erase(session);
}

}  // namespace sim
