// tolvane-sim: the measurement program against the simulated analyzer, in real time, with
// the process console and the options of its command line.
#include "app/program_start.h"
#include "simulated_analyzer/simulated_bus.h"

int main(int argc, char* argv[]) {
    return tolvane::startProgram("tolvane-sim", argc, argv, [] {
        tolvane::ProgramBus bus;
        bus.visa = sim::simulatedOperations();
        bus.visaLibrary = "VISA library: simulated analyzer (built in)";
        return bus;
    });
}
