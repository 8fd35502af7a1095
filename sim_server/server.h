// tolvane-sim-server's run: the analyzer opened once from the TOLVANE_SIM_* set-up, the
// listeners, the portmapper entry, a thread per connection, and the clean stop on SIGINT or
// SIGTERM (links closed, the entry removed).
#pragma once

#include "sim_server/server_options.h"

namespace simserver {

// Serves until SIGINT or SIGTERM; returns the exit status.
int runServer(const ServerOptions& options);

}  // namespace simserver
