// The whole program, as both executables run it: the command line read, then a refused one
// ends the program with its one line before anything is loaded or opened, help and the
// version are shown without a run, and otherwise the run starts: its trace is opened (the
// trace wrapping the operation table), the VISA library is bound and the measurement is made.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "clock/clock.h"
#include "instrument_io/visa_operations.h"
#include "interruption/interrupt_flag.h"

namespace tolvane {

// The VISA library a program bound for its run, once the command line is accepted.
struct BoundVisaLibrary {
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
    // What the run checks for the operator's interrupt; none: never interrupted.
    const InterruptFlag* interruption = nullptr;
    // The process's own handlers are installed once the run starts, raising `interruption`.
    bool installInterruptHandlers = false;
    bool terminal = false;  // `out` is a terminal: the waits show their live line
};

// Standard input, output and error, the real clock, the process's interrupt flag and its
// handlers, and whether standard output is a terminal.
ProgramConsole processConsole();

// Reads the command line and acts on it; `bind` is called only when the program goes on to
// the version or a run, so a refused command line or the help loads and opens nothing.
// A trace that could not be written to its end is named after the run. Returns the process's
// exit status.
int runProgram(const std::string& programName, int argc, const char* const argv[],
               const std::function<BoundVisaLibrary()>& bind,
               const ProgramConsole& console = processConsole());

}  // namespace tolvane
