// The sessions of the simulated bus: resource managers and the instrument sessions opened
// from them, each under a handle that is never handed out twice in the life of the process,
// so that a stale handle is always recognised as closed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "instrument_io/visa_types.h"

namespace sim {

// The I/O timeout of a new instrument session, in milliseconds.
constexpr ViUInt32 DEFAULT_TIMEOUT_MS = 2000;

struct InstrumentSession {
    ViSession resourceManager = VI_NULL;
    ViUInt32 timeoutMs = DEFAULT_TIMEOUT_MS;
    // How the drop-in library's reads and writes end; the nine operations never look at them.
    unsigned char terminator = '\n';
    bool terminatorEndsRead = false;
    bool endSentWithLastByte = true;
    bool endSuppressed = false;  // END does not end a read
    // The locks this session holds on the analyzer, each counted as often as it was taken.
    int exclusiveLocks = 0;
    int sharedLocks = 0;
};

class SessionTable {
  public:
    ViSession openResourceManager();
    // Nothing if `resourceManager` is not an open resource-manager session.
    std::optional<ViSession> openInstrument(ViSession resourceManager);

    bool isResourceManager(ViSession session) const;
    // The open instrument session of that handle, or null.
    InstrumentSession* instrument(ViSession session);

    // Releases one session; a resource manager takes the instrument sessions it opened with
    // it. False if the handle is not an open session.
    bool close(ViSession session);
    // Releases every session; handles already given out stay unused.
    void closeAll();
    // Forgets the shared lock's key once no session holds that lock.
    void forgetUnheldSharedKey();
    // A handle for another kind of object (a find list, an event), from the same sequence.
    ViObject newObjectHandle() { return freshHandle(); }

    // Every open instrument session, by handle.
    std::map<ViSession, InstrumentSession>& instruments() { return instruments_; }
    // The access key of the shared lock on the analyzer; empty while none is held.
    std::string sharedLockKey;
    // The GPIB remote-enable line as the last viGpibControlREN left it: VI_STATE_ASSERTED,
    // VI_STATE_UNASSERTED, or VI_STATE_UNKNOWN before the first.
    std::int16_t remoteEnableState = -1;

  private:
    ViSession nextHandle_ = 1;
    std::set<ViSession> resourceManagers_;
    std::map<ViSession, InstrumentSession> instruments_;

    ViSession freshHandle();
};

}  // namespace sim
