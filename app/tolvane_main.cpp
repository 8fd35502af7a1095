// tolvane: the measurement program on a bench, bound at run time to the platform's VISA
// library, on the real clock, with the process console and the report at its usual place.
// Without a usable library the run cannot open its session: it ends with its failure
// message and status, followed by one line naming each library tried and why it could not
// be used.
#include <iostream>

#include "app/measurement_run.h"
#include "clock/clock.h"
#include "instrument_io/visa_library.h"
#include "report/report_path.h"

int main() {
    tolvane::VisaLibraryBinding binding =
        tolvane::bindVisaLibrary(tolvane::platformVisaLibraryNames());

    tolvane::RunEnvironment environment;
    environment.visa = binding.operations;
    environment.clock = &tolvane::realClock();
    environment.in = &std::cin;
    environment.out = &std::cout;
    environment.reportPath = tolvane::REPORT_PATH;
    const int status = tolvane::runMeasurement(environment);

    if (!binding.bound) {
        std::cout << binding.problem << '\n';
    }
    // The library stays loaded to the end: it may hold per-process state until exit.
    return status;
}
