#include "app/program_start.h"

#include <iostream>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/measurement_run.h"
#include "clock/clock.h"
#include "instrument_io/visa_trace.h"

namespace tolvane {

ProgramConsole processConsole() {
    ProgramConsole console;
    console.in = &std::cin;
    console.out = &std::cout;
    console.err = &std::cerr;
    console.clock = &realClock();
    return console;
}

int startProgram(const std::string& programName, int argc, const char* const argv[],
                 const std::function<ProgramBus()>& bind, const ProgramConsole& console) {
    const CommandLine line = readCommandLine(argc, argv);
    if (!line.accepted) {
        // On standard error, so that it never mixes with a script's reading of the dialogue.
        *console.err << line.problem << '\n';
        return EXIT_BAD_COMMAND_LINE;
    }
    if (line.options.helpAsked) {
        *console.out << helpText(programName);
        return EXIT_MEASURED;
    }
    const ProgramBus bus = bind();
    if (line.options.versionAsked) {
        *console.out << versionLine(programName) << '\n' << bus.visaLibrary << '\n';
        return EXIT_MEASURED;
    }

    RunEnvironment environment;
    environment.visa = bus.visa;
    environment.clock = console.clock;
    environment.in = console.in;
    environment.out = console.out;
    takeRunOptions(line.options, environment);
    if (line.trace != nullptr) {
        // Every call of the run passes through the trace on its way to the bound operations.
        environment.visa = traceVisaOperations(bus.visa, *line.trace, *environment.clock);
    }
    const int status = runMeasurement(environment);

    if (!bus.problem.empty()) {
        *console.out << bus.problem << '\n';
    }
    return status;
}

}  // namespace tolvane
