#include "sim_server/portmapper.h"

#include <arpa/inet.h>
#include <netconfig.h>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sim_server/vxi11_protocol.h"

namespace simserver {
namespace {

constexpr std::uint16_t PORTMAPPER_PORT = 111;

// The portmapper answers on the loopback: a connection refused there is told at once, where
// libtirpc's own calls would retry for many seconds.
bool portmapperListening() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(PORTMAPPER_PORT);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool listening =
        connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    close(fd);
    return listening;
}

}  // namespace

std::string registerCoreChannel(std::uint16_t port) {
    if (!portmapperListening()) {
        return "no portmapper listens on port 111 of this machine (start rpcbind, or serve the "
               "raw socket alone with --no-vxi11)";
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(PORTMAPPER_PORT);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const unsigned short held =
        pmap_getport(&where, vxi11::CORE_PROGRAM, vxi11::VERSION, IPPROTO_TCP);
    if (held != 0) {
        return "the portmapper already names port " + std::to_string(held) +
               " for a VXI-11 instrument (another server's entry, left as it is; remove it with "
               "\"rpcinfo -d 395183 1\" if that server is gone)";
    }
    // What pmap_set does, with the address ours: libtirpc's pmap_set loses the address it
    // makes (16 bytes, which LeakSanitizer names at every stop).
    netconfig* tcp = getnetconfigent("tcp");
    if (tcp == nullptr) {
        return "libtirpc has no tcp transport (is /etc/netconfig there?)";
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    netbuf address{sizeof any, sizeof any, &any};
    const bool registered = rpcb_set(vxi11::CORE_PROGRAM, vxi11::VERSION, tcp, &address);
    freenetconfigent(tcp);
    if (!registered) {
        return "the portmapper refused to register the VXI-11 core channel";
    }
    return {};
}

void unregisterCoreChannel() {
    (void)pmap_unset(vxi11::CORE_PROGRAM, vxi11::VERSION);
}

}  // namespace simserver
