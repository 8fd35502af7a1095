// The sessions of the simulated bus: resource managers and the instrument sessions opened
// from them, each under a handle that is never handed out twice in the life of the process,
// so that a stale handle is always recognised as closed.
#pragma once

#include <map>
#include <optional>
#include <set>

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
    // A handle for another kind of object (a find list, an event), from the same sequence.
    ViObject newObjectHandle() { return freshHandle(); }

  private:
    ViSession nextHandle_ = 1;
    std::set<ViSession> resourceManagers_;
    std::map<ViSession, InstrumentSession> instruments_;

    ViSession freshHandle();
};

}  // namespace sim
