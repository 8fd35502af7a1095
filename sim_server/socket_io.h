// The server's sockets: listening on an address and port, and the bounded transfers of one
// connection. Every wait has a bound: a send that the client does not take within
// STALLED_CLIENT_TIMEOUT fails, and a wait for input ends after the time given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace simserver {

struct Listener {
    int fd = -1;
    std::uint16_t port = 0;  // the port bound (the one asked, or the one given for port 0)
    std::string problem;     // when fd is -1: what went wrong, with the system's reason
};
// A TCP socket listening on `address` (numeric IPv4) and `port` (0: any free port).
Listener listenOn(const std::string& address, std::uint16_t port);

// Sets the accepted connection's timeouts and keep-alive.
void prepareConnection(int fd);
// "ADDRESS:PORT" of the connection's peer.
std::string peerName(int fd);

enum class WaitResult { input, timeout, failed };
// Waits at most `timeoutMs` for input (or a hang-up) on `fd`.
WaitResult waitForInput(int fd, int timeoutMs);
// Every byte sent, within the send timeout; false when the client did not take them.
bool sendAll(int fd, std::string_view bytes);

}  // namespace simserver
