// Serving one accepted connection, on its own thread, until the client hangs up, breaks a
// bound or the server stops. The caller owns the socket and closes it afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "instrument_io/visa_types.h"

namespace simserver {

// The raw SCPI socket: each line-feed-terminated message goes to the analyzer as one program
// message; a reply is passed on as the analyzer makes it, until its END.
void serveRawConnection(int fd, ViSession resourceManager, const std::string& peer);

enum class RpcChannel { core, abort };
// A VXI-11 channel: ONC RPC records in, one reply record per call out.
void serveRpcConnection(int fd, RpcChannel channel, ViSession resourceManager,
                        std::uint16_t abortPort, const std::string& peer);

}  // namespace simserver
