#include <chrono>
#include <thread>

#include "clock/clock.h"

namespace tolvane {

Moment RealClock::now() {
    return Moment(std::chrono::duration_cast<Microseconds>(
        std::chrono::steady_clock::now().time_since_epoch()));
}

// A system sleep can end before its time: on Windows it counts whole milliseconds of the
// system timer, and a pause of 9.23 ms may end after 9. Whoever waits for a moment (a reply
// due, a capture ended) must find it reached on waking, so the rest is slept again.
void RealClock::sleepFor(Microseconds duration) {
    if (duration <= Microseconds::zero()) {
        return;
    }
    const Moment until = now() + duration;
    for (Microseconds left = duration; left > Microseconds::zero(); left = until - now()) {
        std::this_thread::sleep_for(left);
    }
}

Clock& realClock() {
    static RealClock clock;
    return clock;
}

}  // namespace tolvane
