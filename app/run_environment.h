// Everything a measurement run is handed from outside: the instrument I/O operations, the
// clock that paces the serial polls, the console, and where the report goes. The bench
// passes the platform's VISA library, the real clock, the process console and the fixed
// report path; tests pass the simulated analyzer, a virtual clock, string streams and a
// temporary directory.
#pragma once

#include <iosfwd>
#include <string>

#include "clock/clock.h"
#include "instrument_io/visa_operations.h"

namespace tolvane {

struct RunEnvironment {
    VisaOperations visa;
    Clock* clock = nullptr;
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    std::string reportPath;
};

}  // namespace tolvane
