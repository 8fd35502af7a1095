/*
 * Hands out handles from one counter, records which are resource managers and which are instrument
 * sessions, and keeps each instrument session's settings and lock counts. Every close brings the
 * shared lock key in step with those counts.
 */
#include "simulated_analyzer/session_table.h"

namespace sim {

ViSession SessionTable::freshHandle() {
    const ViSession handle = nextHandle_;
    ++nextHandle_;
    // VI_NULL is never handed out, even once the counter wraps.
    if (nextHandle_ == VI_NULL) {
        nextHandle_ = 1;
    }
    return handle;
}

ViSession SessionTable::openResourceManager() {
    const ViSession handle = freshHandle();
    resourceManagers_.insert(handle);
    return handle;
}

std::optional<ViSession> SessionTable::openInstrument(ViSession resourceManager) {
    if (!isResourceManager(resourceManager)) {
        return std::nullopt;
    }
    const ViSession handle = freshHandle();
    instruments_[handle] = InstrumentSession{resourceManager, DEFAULT_TIMEOUT_MS};
    return handle;
}

bool SessionTable::isResourceManager(ViSession session) const {
    return resourceManagers_.count(session) != 0;
}

InstrumentSession* SessionTable::instrument(ViSession session) {
    const auto found = instruments_.find(session);
    return found == instruments_.end() ? nullptr : &found->second;
}

// An instrument handle is tried first; otherwise the handle is closed as a resource manager, along
// with every instrument it opened.
bool SessionTable::close(ViSession session) {
    if (instruments_.erase(session) != 0) {
        forgetUnheldSharedKey();
        return true;
    }
    if (resourceManagers_.erase(session) == 0) {
        return false;
    }
    for (auto it = instruments_.begin(); it != instruments_.end();) {
        if (it->second.resourceManager == session) {
            it = instruments_.erase(it);
        } else {
            ++it;
        }
    }
    forgetUnheldSharedKey();
    return true;
}

void SessionTable::forgetUnheldSharedKey() {
    for (const auto& [handle, session] : instruments_) {
        if (session.sharedLocks > 0) {
            return;
        }
    }
    // Reached only when no open instrument session holds a shared lock.
    sharedLockKey.clear();
}

void SessionTable::closeAll() {
    resourceManagers_.clear();
    instruments_.clear();
    sharedLockKey.clear();
    // Back to VI_STATE_UNKNOWN; nextHandle_ is not reset.
    remoteEnableState = -1;
}

}  // namespace sim
