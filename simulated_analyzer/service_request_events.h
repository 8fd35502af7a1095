// The service-request event of the analyzer's sessions. When the analyzer raises RQS (its
// status byte under *SRE asks for service) the SRQ line rises; each session that has enabled
// the event with the queue mechanism gets one event in its queue, which viWaitOnEvent takes.
// Each session that has enabled it with the handler mechanism has its installed handlers
// called, the one installed last first, each with an event context of its own that is
// closed when it returns. The line is looked at whenever an operation is called and while a
// wait lasts, so a handler runs within the client's next call (or its wait), on the client's
// own thread: no thread of the library's own ever calls into the client.
#pragma once

#include "simulated_analyzer/simulated_operations.h"

namespace sim {

// Looks at the SRQ line and queues an event on every enabling session if it has just risen.
void noteServiceRequests();

// VI_ERROR_INV_SESSION for a handle that is no open instrument session, VI_ERROR_INV_EVENT
// for an event other than the service request (VI_ALL_ENABLED_EVENTS may be disabled and
// discarded), VI_ERROR_INV_MECH for no known mechanism, VI_ERROR_NSUP_MECH for
// VI_SUSPEND_HNDLR, VI_ERROR_HNDLR_NINSTALLED for VI_HNDLR with no handler installed.
ViStatus enableEvent(ViSession session, ViEventType type, ViUInt16 mechanism,
                     ViEventFilter context);  // VI_SUCCESS_EVENT_EN when already enabled
ViStatus disableEvent(ViSession session, ViEventType type,
                      ViUInt16 mechanism);  // VI_SUCCESS_EVENT_DIS when it was not enabled
ViStatus discardEvents(ViSession session, ViEventType type,
                       ViUInt16 mechanism);  // VI_SUCCESS_QUEUE_EMPTY when none was queued
// Takes the oldest queued event, waiting for one at most `timeoutMs` (VI_ERROR_TMO). Both
// outputs may be null; an event context handed out is closed with viClose.
// VI_ERROR_NENABLED when the session has not enabled the event for the queue.
ViStatus waitOnEvent(ViSession session, ViEventType type, ViUInt32 timeoutMs,
                     ViEventType* occurredType, ViEvent* eventContext);

// viInstallHandler and viUninstallHandler of the service request: VI_ERROR_INV_HNDLR_REF for a
// null handler, or for one not installed with that value (a null handler uninstalls all).
ViStatus installHandler(ViSession session, ViEventType type, ViHndlr handler, ViAddr userHandle);
ViStatus uninstallHandler(ViSession session, ViEventType type, ViHndlr handler, ViAddr userHandle);

bool isEventContext(ViObject object);
bool closeEventContext(ViObject object);
// VI_ATTR_EVENT_TYPE of an event context; VI_ERROR_NSUP_ATTR for any other attribute.
ViStatus getEventAttribute(ViEvent event, ViAttr attribute, void* value);
// A closed session's events are forgotten.
void forgetSessionEvents(ViSession session);

}  // namespace sim
