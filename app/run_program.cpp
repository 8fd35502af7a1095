#include "app/run_program.h"

#include <iostream>
#include <system_error>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/interrupt_notice.h"
#include "app/measurement_run.h"
#include "app/terminal_output.h"
#include "app/trace_output.h"
#include "clock/clock.h"
#include "instrument_io/visa_trace.h"
#include "interruption/interrupt_handlers.h"
#include "report/output_file.h"

namespace tolvane {

ProgramConsole processConsole() {
    ProgramConsole console;
    console.in = &std::cin;
    console.out = &std::cout;
    console.err = &std::cerr;
    console.clock = &realClock();
    console.interruption = &processInterruptFlag();
    console.installInterruptHandlers = true;
    console.terminal = standardOutputIsTerminal();
    return console;
}

int runProgram(const std::string& programName, int argc, const char* const argv[],
               const std::function<BoundVisaLibrary()>& bind, const ProgramConsole& console) {
    const CommandLine line = readCommandLine(argc, argv);
    if (!line.accepted) {
        // On standard error, so that it never mixes with a script's reading of the dialogue.
        *console.err << line.problem << '\n';
        return EXIT_BAD_COMMAND_LINE;
    }
    if (line.asked == ProgramAsked::Help) {
        *console.out << helpText(programName);
        return EXIT_MEASURED;
    }
    if (line.asked == ProgramAsked::Version) {
        *console.out << versionLine(programName) << '\n' << bind().visaLibrary << '\n';
        return EXIT_MEASURED;
    }

    // The run starts: its trace first, so that a trace file that cannot be created ends the
    // program as a refused command line, before any library is loaded or anything is sent.
    const TraceOutput trace = openTraceOutput(line.settings.traceFile, *console.err);
    if (!trace.problem.empty()) {
        *console.err << badCommandLine(trace.problem) << '\n';
        return EXIT_BAD_COMMAND_LINE;
    }
    const BoundVisaLibrary library = bind();
    RunEnvironment environment;
    environment.visa = library.visa;
    environment.clock = console.clock;
    environment.in = console.in;
    environment.out = console.out;
    environment.interruption = console.interruption;
    environment.terminal = console.terminal;
    if (console.installInterruptHandlers) {
        // A second interrupt ends the program at once: the temporary files of the outputs
        // being written at that moment are removed first, so that none is left beside them.
        setLastWordsOnSecondInterrupt(removeTemporaryOutputFiles);
        installInterruptHandlers(interruptNotice(line.settings.timeout));
    }
    if (trace.stream != nullptr) {
        // Every call of the run passes through the trace on its way to the bound operations.
        environment.visa = traceVisaOperations(library.visa, *trace.stream, *environment.clock);
    }
    int status = runMeasurement(environment, line.settings);

    if (!library.problem.empty()) {
        *console.out << library.problem << '\n';
    }
    if (trace.stream != nullptr) {
        const TraceSinkHealth health = traceSinkHealth();
        if (health.failed) {
            *console.out << traceNotWrittenLine(*line.settings.traceFile, health.error) << '\n';
            // A fault of the run's record: it comes after the measurement's own faults, but
            // before a verdict, which is given only when nothing else failed.
            if (status == EXIT_MEASURED || status == EXIT_LIMITS_FAILED) {
                status = EXIT_TRACE_NOT_WRITTEN;
            }
        }
    }
    return status;
}

}  // namespace tolvane
