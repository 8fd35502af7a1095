#include "app/program_start.h"

#include <iostream>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/measurement_run.h"
#include "clock/clock.h"

namespace tolvane {

int startProgram(const std::string& programName, int argc, const char* const argv[],
                 const std::function<ProgramBus()>& bind) {
    const CommandLine line = readCommandLine(argc, argv);
    if (!line.accepted) {
        // On standard error, so that it never mixes with a script's reading of the dialogue.
        std::cerr << line.problem << '\n';
        return EXIT_BAD_COMMAND_LINE;
    }
    if (line.options.helpAsked) {
        std::cout << helpText(programName);
        return EXIT_MEASURED;
    }
    const ProgramBus bus = bind();
    if (line.options.versionAsked) {
        std::cout << versionLine(programName) << '\n' << bus.visaLibrary << '\n';
        return EXIT_MEASURED;
    }

    RunEnvironment environment;
    environment.visa = bus.visa;
    environment.clock = &realClock();
    environment.in = &std::cin;
    environment.out = &std::cout;
    takeRunOptions(line.options, environment);
    const int status = runMeasurement(environment);

    if (!bus.problem.empty()) {
        std::cout << bus.problem << '\n';
    }
    return status;
}

}  // namespace tolvane
