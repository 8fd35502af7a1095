// What a measurement run is handed from outside besides its settings (app/run_settings.h):
// the instrument I/O operations, the clock that paces the serial polls, the console and the
// time of day. The bench passes the platform's VISA library, the real clock, the process
// console and the local time; tests pass the simulated analyzer, a virtual clock, string
// streams and a fixed moment.
#pragma once

#include <iosfwd>

#include "clock/clock.h"
#include "clock/time_of_day.h"
#include "instrument_io/visa_operations.h"

namespace tolvane {

struct RunEnvironment {
    VisaOperations visa;
    Clock* clock = nullptr;
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    // The date and time that label the measurement in its plot: the local time on a bench,
    // a fixed moment in tests.
    TimeOfDaySource timeOfDay = localTimeOfDay;
};

}  // namespace tolvane
