// The operator's interrupt as the run sees it: a flag raised by Ctrl+C, a termination signal or
// the console closing, and read by the run between its steps and while it waits. The process
// has one that the real handlers raise (interrupt_handlers.h); a test hands the run its own
// and raises it from a scripted call or from the clock's sleep.
#pragma once

#include <atomic>

namespace tolvane {

class InterruptFlag {
  public:
    // Safe in a signal handler and from any thread.
    void raise() noexcept { raised_.store(true); }
    bool raised() const noexcept { return raised_.load(); }

  private:
    static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only set this");
    std::atomic<bool> raised_{false};
};

// True when `flag` is given and raised: a run handed no flag is never interrupted.
inline bool interrupted(const InterruptFlag* flag) {
    return flag != nullptr && flag->raised();
}

}  // namespace tolvane
