// tolvane-sim: the measurement program against the simulated analyzer, in real time, with
// the process console and the report at its usual place.
#include <iostream>

#include "app/measurement_run.h"
#include "clock/clock.h"
#include "report/report_path.h"
#include "simulated_analyzer/simulated_bus.h"

int main() {
    tolvane::RunEnvironment environment;
    environment.visa = sim::simulatedOperations();
    environment.clock = &tolvane::realClock();
    environment.in = &std::cin;
    environment.out = &std::cout;
    environment.reportPath = tolvane::REPORT_PATH;
    return tolvane::runMeasurement(environment);
}
