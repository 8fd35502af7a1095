// What a measurement run is handed from outside besides its settings (app/run_settings.h):
// the instrument I/O operations, the clock that paces the serial polls, the console, the time
// of day, the operator's interrupt and whether the console is a terminal. The bench passes the
// platform's VISA library, the real clock, the process console, the local time and the flag
// its signal handlers raise; tests pass the simulated analyzer, a virtual clock, string
// streams, a fixed moment and a flag of their own.
#pragma once

#include <iosfwd>

#include "clock/clock.h"
#include "clock/time_of_day.h"
#include "instrument_io/visa_operations.h"
#include "interruption/interrupt_flag.h"

namespace tolvane {

struct RunEnvironment {
    VisaOperations visa;
    Clock* clock = nullptr;
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    // The date and time that label the measurement in its plot: the local time on a bench,
    // a fixed moment in tests.
    TimeOfDaySource timeOfDay = localTimeOfDay;
    // Checked between the run's steps, between polls and between error-queue queries: once
    // raised, the run stops there and leaves the analyzer as cleanly as it can. None: never.
    const InterruptFlag* interruption = nullptr;
    // Standard output is a terminal: the waits show their live line (app/live_line.h).
    bool terminal = false;
};

}  // namespace tolvane
