// tolvane-sim-server: the simulated analyzer, with the set-up and fault scenarios the
// TOLVANE_SIM_* variables name, served over TCP to clients we did not write: SCPI on a raw
// socket and VXI-11, each client link its own session on the one analyzer.
#include "sim_server/server.h"
#include "sim_server/server_options.h"

int main(int argc, char* argv[]) {
    const simserver::OptionsOutcome outcome = simserver::readServerOptions(argc, argv);
    if (!outcome.run) {
        return outcome.status;
    }
    return simserver::runServer(outcome.options);
}
