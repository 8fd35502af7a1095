// The nine instrument I/O operations bound at run time to the platform's VISA library.
// Each candidate library is loaded in turn and the nine operations looked up by their
// exported names; the first library that has all nine is used. When none has, the table
// holds operations that report the library missing, so that the run cannot open a session
// and ends with its failure message. It never falls back to the simulated analyzer: a bench
// must never report simulated powers.
#pragma once

#include <string>
#include <vector>

#include "instrument_io/dynamic_library.h"
#include "instrument_io/visa_operations.h"

namespace tolvane {

// The VISA library file names tried, in order, on the platform this was built for.
std::vector<std::string> platformVisaLibraryNames();

struct VisaLibraryBinding {
    VisaOperations operations;  // the library's own, or the missing-library ones
    bool bound = false;
    // When not bound: one line for the operator that names every library tried and why
    // each could not be used (not loaded, or the operation it lacks).
    std::string problem;
    DynamicLibrary library;  // stays loaded while the operations are in use
};

VisaLibraryBinding bindVisaLibrary(const std::vector<std::string>& candidateNames);

}  // namespace tolvane
