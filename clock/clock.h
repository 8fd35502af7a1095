// Time as the measurement and the simulated analyzer see it. The bench runs on the real
// clock; tests hand both the program and the simulator one virtual clock, so that a whole
// capture takes no real time and every wait is deterministic.
#pragma once

#include <chrono>

namespace tolvane {

// A moment, as the time since the clock's origin, or a span of time.
using Microseconds = std::chrono::microseconds;

class Clock {
  public:
    virtual ~Clock() = default;
    // Time since an arbitrary origin that never moves backwards.
    virtual Microseconds now() = 0;
    // Pause the caller; a duration of zero or less returns at once.
    virtual void sleepFor(Microseconds duration) = 0;

    void sleepUntil(Microseconds when) { sleepFor(when - now()); }
};

// Wall time: a steady clock and a real sleep.
class RealClock final : public Clock {
  public:
    Microseconds now() override;
    void sleepFor(Microseconds duration) override;
};

// Time that moves only when someone sleeps: a sleep advances it by exactly its duration.
class VirtualClock final : public Clock {
  public:
    Microseconds now() override { return now_; }
    void sleepFor(Microseconds duration) override {
        if (duration > Microseconds::zero()) {
            now_ += duration;
        }
    }

  private:
    Microseconds now_{0};
};

// The one process-wide real clock, for the bench and the simulator outside tests.
Clock& realClock();

}  // namespace tolvane
