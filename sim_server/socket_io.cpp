/*
 * Wraps POSIX sockets for the server. listenOn turns any failure into text in Listener.problem,
 * with fd left at -1, instead of returning an error code. prepareConnection sets the
 * per-connection send timeout that sendAll relies on to stop waiting on a client, and waitForInput
 * waits once, for a bounded time.
 */
#include "sim_server/socket_io.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sim_server/server_limits.h"

namespace simserver {
namespace {

constexpr int LISTEN_BACKLOG = 64;

// Must run before any later call can change errno, so each caller builds its message right after
// the failing call.
std::string systemReason() {
    return std::strerror(errno);
}

}  // namespace

Listener listenOn(const std::string& address, std::uint16_t port) {
    Listener listener;
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    // inet_pton returns 1 only for a dotted IPv4 address, so a host name such as "localhost" is
    // refused here.
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        listener.problem = "\"" + address + "\" is not an IPv4 address";
        return listener;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        listener.problem = "no socket: " + systemReason();
        return listener;
    }
    // Lets a restarted server bind a port whose earlier connections are still closing.
    const int yes = 1;
    (void)setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        listen(fd, LISTEN_BACKLOG) != 0) {
        // The message is built before close, while errno still holds the bind or listen failure.
        listener.problem =
            "cannot listen on " + address + ":" + std::to_string(port) + ": " + systemReason();
        close(fd);
        return listener;
    }
    // Reads back the port the system chose when port was 0.
    socklen_t length = sizeof where;
    (void)getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
    listener.fd = fd;
    listener.port = ntohs(where.sin_port);
    return listener;
}

void prepareConnection(int fd) {
    timeval stall{};
    // Only whole seconds are kept: 10'000 ms gives tv_sec 10 and tv_usec 0.
    stall.tv_sec = static_cast<decltype(stall.tv_sec)>(STALLED_CLIENT_TIMEOUT.count() / 1000);
    (void)setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof stall);
    const int yes = 1;
    (void)setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &yes, sizeof yes);
    (void)setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

std::string peerName(int fd) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        return "an unknown peer";
    }
    char text[INET_ADDRSTRLEN] = {};
    (void)inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(peer.sin_port));
}

WaitResult waitForInput(int fd, int timeoutMs) {
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, timeoutMs);
    if (ready < 0) {
        // An interrupted poll counts as a timeout, so the caller simply waits again.
        return errno == EINTR ? WaitResult::timeout : WaitResult::failed;
    }
    return ready == 0 ? WaitResult::timeout : WaitResult::input;
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE;
        // once SO_SNDTIMEO expires the send fails too and sendAll returns false.
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        // A send of zero bytes counts as failure so the loop cannot spin.
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace simserver
