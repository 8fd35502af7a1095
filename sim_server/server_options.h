// What tolvane-sim-server is asked to do, from its command line.
#pragma once

#include <cstdint>
#include <string>

#include "sim_server/server_limits.h"

namespace simserver {

struct ServerOptions {
    std::string listenAddress = "127.0.0.1";  // nothing beyond the machine unless asked
    std::uint16_t rawPort = DEFAULT_RAW_PORT;
    std::uint16_t vxi11Port = 0;  // 0: any free port
    bool vxi11 = true;
};

// Exit statuses of the server.
inline constexpr int EXIT_STOPPED = 0;            // served until SIGINT or SIGTERM
inline constexpr int EXIT_NO_ANALYZER = 2;        // the simulated set-up was refused
inline constexpr int EXIT_CANNOT_LISTEN = 3;      // an address or port could not be bound
inline constexpr int EXIT_NOT_REGISTERED = 4;     // the portmapper did not take the entry
inline constexpr int EXIT_BAD_COMMAND_LINE = 12;  // as tolvane's own

struct OptionsOutcome {
    bool run = false;  // false: the program ends with `status` (help, version, refusal)
    int status = EXIT_STOPPED;
    ServerOptions options;
};
OptionsOutcome readServerOptions(int argc, char** argv);

}  // namespace simserver
