// tolvane-sim-server as a process of the benchmark's own, and the portmapper it needs for
// VXI-11: rpcbind is started only when none listens on the loopback, and only what was
// started here is stopped. Every wait is bounded; what went wrong is named in `problem`.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace served {

struct ServedAnalyzer {
    pid_t pid = -1;
    std::uint16_t rawPort = 0;
    std::uint16_t corePort = 0;  // 0 when served with --no-vxi11
    std::string logFile;         // its standard error
    std::string problem;         // empty once it announced its ports
};

// Starts the server on the loopback: the raw socket on a free port and, with `vxi11`, VXI-11
// on any free port (registered with the portmapper, which must be listening). Returns once it
// has announced its ports, or has ended or not announced them within a few seconds.
ServedAnalyzer startServer(const std::string& program, bool vxi11);
// SIGTERM, then the clean stop awaited; empty, or what went wrong (a kill after the bound).
std::string stopServer(ServedAnalyzer& server);

struct Portmapper {
    pid_t startedPid = -1;  // the rpcbind started here; -1 when one was already listening
    std::string problem;    // empty when one listens
};

// A portmapper listening on the loopback: the one that is there, or rpcbind started.
Portmapper portmapperListening(const std::string& rpcbindProgram);
// Stops the rpcbind that portmapperListening started, and nothing else.
void stopPortmapper(Portmapper& portmapper);

}  // namespace served
