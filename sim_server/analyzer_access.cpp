#include "sim_server/analyzer_access.h"

#include <condition_variable>

namespace simserver {
namespace {

std::mutex& analyzerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::condition_variable_any& sleepers() {
    static std::condition_variable_any condition;
    return condition;
}

std::atomic<bool> stopping{false};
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

void setWakeFlag(std::atomic<bool>& flag, bool value) {
    {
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
    std::unique_lock<std::mutex> lock(analyzerMutex());
    sleepers().wait_for(lock, duration, [wake] { return woken(wake); });
}

}  // namespace simserver
