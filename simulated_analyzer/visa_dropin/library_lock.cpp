/*
 * Every exported operation shares one function-local recursive mutex through lockLibrary, and
 * libraryClock gives every caller the same clock, which drops that mutex while it sleeps and
 * retakes it after, so other threads can run while one waits on the simulated analyzer.
 */
#include "simulated_analyzer/visa_dropin/library_lock.h"

namespace dropin {
namespace {

std::recursive_mutex& libraryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

class UnlockingClock final : public tolvane::Clock {
  public:
    tolvane::Moment now() override { return tolvane::realClock().now(); }
    void sleepFor(tolvane::Microseconds duration) override {
        // A zero or negative sleep returns at once and keeps the lock.
        if (duration <= tolvane::Microseconds::zero()) {
            return;
        }
        libraryMutex().unlock();
        tolvane::realClock().sleepFor(duration);
        libraryMutex().lock();
    }
};

}  // namespace

std::unique_lock<std::recursive_mutex> lockLibrary() {
    return std::unique_lock<std::recursive_mutex>(libraryMutex());
}

std::shared_ptr<tolvane::Clock> libraryClock() {
    static const std::shared_ptr<tolvane::Clock> clock = std::make_shared<UnlockingClock>();
    return clock;
}

}  // namespace dropin
