#include <chrono>
#include <thread>

#include "clock/clock.h"

namespace tolvane {

Microseconds RealClock::now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RealClock::sleepFor(Microseconds duration) {
    if (duration > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(duration));
    }
}

Clock& realClock() {
    static RealClock clock;
    return clock;
}

}  // namespace tolvane
