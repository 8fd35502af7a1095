/*
 * Gives every link one shared way into the simulated analyzer: a process-wide mutex, a condition
 * variable waited on with that same mutex, and a thread-local pointer to the current link's wake
 * flag. AnalyzerCall locks the mutex for the length of a call and installs the flag.
 * WakeableClock, running inside that hold, waits on the condition variable, so the mutex is free
 * while the analyzer sleeps. Writers store flags under the mutex and then notify. replyOwner is
 * plain state that is touched only while an AnalyzerCall is held.
 */
#include "sim_server/analyzer_access.h"

#include <condition_variable>

#include "simulated_analyzer/simulated_bus.h"

namespace simserver {
namespace {

std::mutex& analyzerMutex() {
    static std::mutex mutex;
    return mutex;
}

// The _any variant lets WakeableClock wait on the bare std::mutex that the caller's AnalyzerCall
// already holds, rather than on a unique_lock of its own.
std::condition_variable_any& sleepers() {
    static std::condition_variable_any condition;
    return condition;
}

std::atomic<bool> stopping{false};
// Zero means no owner; registerLink starts ids at 1, so no link has id 0.
std::int32_t replyOwner = 0;  // under the analyzer's mutex
// Each link thread sees only its own flag; AnalyzerCall sets it and its destructor restores the
// earlier value.
thread_local const std::atomic<bool>* currentWake = nullptr;

bool woken(const std::atomic<bool>* wake) {
    return stopping.load() || (wake != nullptr && wake->load());
}

// Called only with the analyzer's mutex held, from within a simulated operation.
class WakeableClock final : public tolvane::Clock {
  public:
    tolvane::Moment now() override { return tolvane::realClock().now(); }
    void sleepFor(tolvane::Microseconds duration) override {
        if (duration <= tolvane::Microseconds::zero()) {
            return;
        }
        const std::atomic<bool>* wake = currentWake;
        // wait_for unlocks the mutex while it waits and locks it again before it returns, so the
        // simulated operation resumes inside its hold; a wake that is already set ends the sleep
        // without waiting.
        sleepers().wait_for(analyzerMutex(), duration, [wake] { return woken(wake); });
    }
};

}  // namespace

std::shared_ptr<tolvane::Clock> analyzerClock() {
    static const std::shared_ptr<tolvane::Clock> clock = std::make_shared<WakeableClock>();
    return clock;
}

AnalyzerCall::AnalyzerCall(const std::atomic<bool>* wake)
    : lock_(analyzerMutex()), previousWake_(currentWake) {
    currentWake = wake;
}

AnalyzerCall::~AnalyzerCall() {
    currentWake = previousWake_;
}

bool replyOwnedByAnother(std::int32_t link) {
    // An owner counts only while its reply is still pending; once that reply is read, the recorded
    // id stops blocking others.
    return replyOwner != 0 && replyOwner != link && sim::analyzerReplyPending();
}

void noteReplyOwner(std::int32_t link) {
    // For example, link 3 sends a query and the reply is pending, so the owner becomes 3; after
    // link 3 has read all of it, nothing is pending and the owner drops back to 0.
    if (sim::analyzerReplyPending()) {
        replyOwner = link;
    } else if (replyOwner == link) {
        replyOwner = 0;
    }
}

void releaseReplyOwner(std::int32_t link) {
    if (replyOwner == link) {
        replyOwner = 0;
    }
}

void setWakeFlag(std::atomic<bool>& flag, bool value) {
    {
        // A sleeper checks its predicate with this mutex held, so storing under it keeps the
        // notify from falling between that check and the wait.
        const std::lock_guard<std::mutex> lock(analyzerMutex());
        flag.store(value);
    }
    sleepers().notify_all();
}

void wakeEveryLinkForStop() {
    {
        const std::lock_guard<std::mutex> lock(analyzerMutex());
        stopping.store(true);
    }
    sleepers().notify_all();
}

bool serverStopping() {
    return stopping.load();
}

void pauseLink(tolvane::Microseconds duration, const std::atomic<bool>* wake) {
    // Takes the mutex only for the wait, which releases it throughout, so other links keep using
    // the analyzer.
    std::unique_lock<std::mutex> lock(analyzerMutex());
    sleepers().wait_for(lock, duration, [wake] { return woken(wake); });
}

}  // namespace simserver
