// tolvane-sim: the measurement program against the simulated analyzer, in real time, with
// the process console and the options of its command line. The simulator takes its bench
// set-up from the TOLVANE_SIM_* environment variables, as the drop-in library does, when the
// run opens its resource manager; the program itself reads no environment.
#include "app/run_program.h"
#include "simulated_analyzer/simulated_bus.h"

int main(int argc, char* argv[]) {
    return tolvane::runProgram("tolvane-sim", argc, argv, [] {
        sim::takeSetupFromEnvironment(nullptr);
        tolvane::BoundVisaLibrary library;
        library.visa = sim::simulatedOperations();
        library.visaLibrary = "VISA library: simulated analyzer (built in)";
        return library;
    });
}
