// A moment of a test's clock written as the time since the clock's origin, where a virtual
// clock starts: what a test reads off the clock, or sets the simulated analyzer's time to.
#pragma once

#include "clock/clock.h"

namespace tolvane {

constexpr Moment momentAt(Microseconds sinceOrigin) {
    return Moment(sinceOrigin);
}

}  // namespace tolvane
