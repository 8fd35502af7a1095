// Locks on the analyzer and the access every operation on an instrument session goes
// through. A session holds an exclusive lock, which no other session may share, or a shared
// lock, which every session that names its access key may share; each lock is counted as
// often as it was taken and released one at a time by viUnlock. While the analyzer is locked,
// a session without a part in the lock has its I/O refused with VI_ERROR_RSRC_LOCKED.
#pragma once

#include <optional>

#include "instrument_io/visa_client_interface.h"
#include "simulated_analyzer/session_table.h"

namespace sim {

// The first steps of every operation on an instrument session: the handle is an open
// instrument session (VI_ERROR_INV_SESSION), the operation is counted and may be the
// set-up's failing one (its status), and no other session's lock keeps it out
// (VI_ERROR_RSRC_LOCKED). `settings` is a copy of the session's settings: nothing refers to
// the session itself after the first wait.
struct InstrumentAccess {
    ViStatus status = VI_SUCCESS;
    std::optional<InstrumentSession> settings;
};
InstrumentAccess accessInstrument(ViSession session);

// True when another session's lock keeps `session` out.
bool lockedAgainst(ViSession session);

// viLock: VI_EXCLUSIVE_LOCK or VI_SHARED_LOCK (VI_ERROR_INV_LOCK_TYPE otherwise), waiting at
// most `timeoutMs` for the lock (VI_ERROR_TMO). A shared lock joins the one held when
// `requestedKey` is its key (VI_ERROR_INV_ACCESS_KEY when it is another), or makes a new one
// when none is held; its key is written to `accessKey` (VI_FIND_BUFLEN characters with the
// NUL; it may be null). VI_SUCCESS_NESTED_EXCLUSIVE or VI_SUCCESS_NESTED_SHARED when the
// session already held a lock of that type.
ViStatus lockAnalyzer(ViSession session, ViAccessMode lockType, ViUInt32 timeoutMs,
                      const ViChar* requestedKey, ViChar* accessKey);
// viUnlock: releases one exclusive lock if the session holds one, else one shared lock;
// VI_SUCCESS_NESTED_EXCLUSIVE or VI_SUCCESS_NESTED_SHARED when the session still holds a lock
// of that type, VI_ERROR_SESN_NLOCKED when it held none.
ViStatus unlockAnalyzer(ViSession session);

// VI_ATTR_RSRC_LOCK_STATE as `session` sees it: VI_EXCLUSIVE_LOCK, VI_SHARED_LOCK or
// VI_NO_LOCK.
ViAccessMode lockState();

}  // namespace sim
