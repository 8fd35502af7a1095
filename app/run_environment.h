// Everything a measurement run is handed from outside: the instrument I/O operations, the
// clock that paces the serial polls, the console, where the report goes, and what the
// command line asked of the run. The bench passes the platform's VISA library, the real
// clock, the process console and the options; tests pass the simulated analyzer, a virtual
// clock, string streams and a temporary directory. Left at their defaults, the settings
// below make the built-in run.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "analyzer/io_timeout.h"
#include "app/result_outputs.h"
#include "clock/clock.h"
#include "clock/time_of_day.h"
#include "instrument_io/visa_operations.h"

namespace tolvane {

struct RunOptions;

// GPIB interface board 0, primary address 18.
constexpr const char* INSTRUMENT_RESOURCE = "GPIB0::18";

struct RunEnvironment {
    VisaOperations visa;
    Clock* clock = nullptr;
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    std::string reportPath;
    std::string resource = INSTRUMENT_RESOURCE;         // passed to viOpen as given
    std::optional<std::int32_t> bursts;                 // none: the operator is asked
    std::chrono::milliseconds timeout = IO_TIMEOUT_MS;  // the session's I/O timeout
    ResultOutputsAsked resultOutputs;                   // besides the report: none
    // The date and time that label the measurement in its plot: the local time on a bench,
    // a fixed moment in tests.
    TimeOfDaySource timeOfDay = localTimeOfDay;
};

// Takes what the command line asked of the run into `environment`: the one place where an
// option reaches the run.
void takeRunOptions(const RunOptions& options, RunEnvironment& environment);

}  // namespace tolvane
