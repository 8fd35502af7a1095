// What both programs do with their command line before and around the run: a refused command
// line ends the program with its one line before anything is opened, help and the version
// are shown without a run, and otherwise the options are taken into the run (the trace
// wrapping the operation table when one is asked for) and the measurement is made.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "clock/clock.h"
#include "instrument_io/visa_operations.h"

namespace tolvane {

// What a program brings to its run once the command line is accepted.
struct ProgramBus {
    VisaOperations visa;
    // For --version: the VISA library bound, as the operator should read it.
    std::string visaLibrary;
    // One line shown after the run when it is not empty: why no library could be bound.
    std::string problem;
};

// Where a program reads and writes: the process's console and the real clock for a program,
// string streams and a virtual clock for a test.
struct ProgramConsole {
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;  // the refused command line's one line
    Clock* clock = nullptr;
};

// Standard input, output and error, and the real clock.
ProgramConsole processConsole();

// Reads the command line and acts on it; `bind` is called only when the program goes on to
// the version or a run, so a refused command line or the help loads and opens nothing.
// Returns the process's exit status.
int startProgram(const std::string& programName, int argc, const char* const argv[],
                 const std::function<ProgramBus()>& bind,
                 const ProgramConsole& console = processConsole());

}  // namespace tolvane
