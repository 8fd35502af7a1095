/*
 * Keeps per-session lock counts in the bus's session table and decides from them which session may
 * do I/O or take a lock. lockAnalyzer polls the table on the bus clock until the lock is grantable
 * or its deadline passes, then raises the count and, for a shared lock, settles the table-wide
 * key. accessInstrument and lockState read the same counts.
 */
#include "simulated_analyzer/resource_locks.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "simulated_analyzer/simulated_bus.h"

namespace sim {
namespace {

using tolvane::Microseconds;
using tolvane::Moment;

// How often a wait for a lock looks again.
constexpr Microseconds LOCK_CHECK_INTERVAL = std::chrono::milliseconds(1);
constexpr const char* SHARED_KEY_PREFIX = "tolvane-shared-";

// `locks` picks which count to look at. Passing VI_NULL, as lockState does, counts every session
// whose handle differs from it.
bool anotherHolds(ViSession session, int InstrumentSession::*locks) {
    for (const auto& [handle, other] : busSessions().instruments()) {
        if (handle != session && other.*locks > 0) {
            return true;
        }
    }
    return false;
}

// Whether the lock asked for can be taken now.
bool grantable(ViSession session, ViAccessMode lockType) {
    if (anotherHolds(session, &InstrumentSession::exclusiveLocks)) {
        return false;
    }
    // Another session's exclusive lock blocks both kinds of lock, while another's shared lock
    // blocks only an exclusive one, so shared locks can pile up.
    return lockType == VI_SHARED_LOCK || !anotherHolds(session, &InstrumentSession::sharedLocks);
}

void copyKey(ViChar* out, const std::string& key) {
    if (out != nullptr) {
        // Truncated to VI_FIND_BUFLEN - 1 characters, so the NUL still fits in the caller's
        // buffer.
        const std::string text = key.substr(0, VI_FIND_BUFLEN - 1U);
        std::memcpy(out, text.c_str(), text.size() + 1U);
    }
}

}  // namespace

bool lockedAgainst(ViSession session) {
    const InstrumentSession* own = openInstrumentSession(session);
    // A session that holds an exclusive lock is never kept out. An unknown handle is left to the
    // caller's own lookup.
    if (own == nullptr || own->exclusiveLocks > 0) {
        return false;
    }
    if (anotherHolds(session, &InstrumentSession::exclusiveLocks)) {
        return true;
    }
    // A session that holds any shared lock itself passes through another session's shared lock.
    return own->sharedLocks == 0 && anotherHolds(session, &InstrumentSession::sharedLocks);
}

InstrumentAccess accessInstrument(ViSession session) {
    InstrumentAccess access;
    const InstrumentSession* instrument = openInstrumentSession(session);
    if (instrument == nullptr) {
        access.status = VI_ERROR_INV_SESSION;
        return access;
    }
    // Copied before the failure and lock checks, so later changes to the session do not reach this
    // access.
    const InstrumentSession settings = *instrument;
    if (const auto failure = injectedFailure(settings)) {
        access.status = *failure;
        return access;
    }
    if (lockedAgainst(session)) {
        access.status = VI_ERROR_RSRC_LOCKED;
        return access;
    }
    access.settings = settings;
    return access;
}

ViStatus lockAnalyzer(ViSession session, ViAccessMode lockType, ViUInt32 timeoutMs,
                      const ViChar* requestedKey, ViChar* accessKey) {
    if (openInstrumentSession(session) == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (lockType != VI_EXCLUSIVE_LOCK && lockType != VI_SHARED_LOCK) {
        return VI_ERROR_INV_LOCK_TYPE;
    }
    SessionTable& sessions = busSessions();
    const bool keyNamed = requestedKey != nullptr && *requestedKey != '\0';
    // The key is checked only when one is named and one is held; a request without a key joins
    // whatever shared lock is held.
    if (lockType == VI_SHARED_LOCK && keyNamed && !sessions.sharedLockKey.empty() &&
        sessions.sharedLockKey != requestedKey) {
        return VI_ERROR_INV_ACCESS_KEY;
    }
    tolvane::Clock& clock = busClock();
    const Moment deadline = clock.now() + std::chrono::milliseconds(timeoutMs);
    while (!grantable(session, lockType)) {
        const Moment now = clock.now();
        if (now >= deadline) {
            return VI_ERROR_TMO;
        }
        // Sleeps at most the time left, for example 0.4 ms when the deadline is that close, so the
        // timeout is never overshot by a whole interval.
        clock.sleepFor(std::min(LOCK_CHECK_INTERVAL, deadline - now));
        // Looked up afresh after every sleep: another thread may have closed the session.
        if (openInstrumentSession(session) == nullptr) {
            return VI_ERROR_INV_SESSION;
        }
    }
    InstrumentSession& own = *openInstrumentSession(session);
    if (lockType == VI_EXCLUSIVE_LOCK) {
        ++own.exclusiveLocks;
        return own.exclusiveLocks > 1 ? VI_SUCCESS_NESTED_EXCLUSIVE : VI_SUCCESS;
    }
    // The first shared lock fixes the key: either the one asked for, or the prefix plus a fresh
    // handle number, so handle 7 gives "tolvane-shared-7".
    if (sessions.sharedLockKey.empty()) {
        sessions.sharedLockKey = keyNamed ? std::string(requestedKey)
                                          : SHARED_KEY_PREFIX + std::to_string(newObjectHandle());
    }
    ++own.sharedLocks;
    copyKey(accessKey, sessions.sharedLockKey);
    return own.sharedLocks > 1 ? VI_SUCCESS_NESTED_SHARED : VI_SUCCESS;
}

ViStatus unlockAnalyzer(ViSession session) {
    InstrumentSession* own = openInstrumentSession(session);
    if (own == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    // An exclusive lock is released before any shared lock the session also holds.
    if (own->exclusiveLocks > 0) {
        --own->exclusiveLocks;
    } else if (own->sharedLocks > 0) {
        --own->sharedLocks;
        busSessions().forgetUnheldSharedKey();
    } else {
        return VI_ERROR_SESN_NLOCKED;
    }
    if (own->exclusiveLocks > 0) {
        return VI_SUCCESS_NESTED_EXCLUSIVE;
    }
    return own->sharedLocks > 0 ? VI_SUCCESS_NESTED_SHARED : VI_SUCCESS;
}

ViAccessMode lockState() {
    if (anotherHolds(VI_NULL, &InstrumentSession::exclusiveLocks)) {
        return VI_EXCLUSIVE_LOCK;
    }
    return anotherHolds(VI_NULL, &InstrumentSession::sharedLocks) ? VI_SHARED_LOCK : VI_NO_LOCK;
}

}  // namespace sim
