// tolvane-sim: the measurement program against the simulated analyzer, in real time, with
// the process console and the options of its command line.
#include "app/run_program.h"
#include "simulated_analyzer/simulated_bus.h"

int main(int argc, char* argv[]) {
    return tolvane::runProgram("tolvane-sim", argc, argv, [] {
        tolvane::BoundVisaLibrary library;
        library.visa = sim::simulatedOperations();
        library.visaLibrary = "VISA library: simulated analyzer (built in)";
        return library;
    });
}
