// Time as the measurement and the simulated analyzer see it. The bench runs on the real
// clock; tests hand both the program and the simulator one virtual clock, so that a whole
// capture takes no real time and every wait is deterministic.
#pragma once

#include <chrono>

namespace tolvane {

// A span of time: a duration, a timeout, a sleep, the time a burst takes.
using Microseconds = std::chrono::microseconds;

// The origin every moment is counted from: arbitrary on the real clock, where a virtual clock
// starts. A tag and nothing more: it keeps our clocks' moments apart from any other clock's.
struct ClockOrigin {};

// A moment on a Clock, as the time since its origin: a moment less a moment is a span, a
// moment and a span is a moment, and two moments do not add.
using Moment = std::chrono::time_point<ClockOrigin, Microseconds>;

class Clock {
  public:
    virtual ~Clock() = default;
    // The moment now; it never moves backwards.
    virtual Moment now() = 0;
    // Pause the caller; a duration of zero or less returns at once.
    virtual void sleepFor(Microseconds duration) = 0;

    void sleepUntil(Moment when) { sleepFor(when - now()); }
};

// Wall time: a steady clock and a real sleep.
class RealClock final : public Clock {
  public:
    Moment now() override;
    void sleepFor(Microseconds duration) override;
};

// Time that moves only when someone sleeps: it starts at the origin, and a sleep advances it
// by exactly its duration.
class VirtualClock final : public Clock {
  public:
    Moment now() override { return now_; }
    void sleepFor(Microseconds duration) override {
        if (duration > Microseconds::zero()) {
            now_ += duration;
        }
    }

  private:
    Moment now_{};
};

// The one process-wide real clock, for the bench and the simulator outside tests.
Clock& realClock();

}  // namespace tolvane
