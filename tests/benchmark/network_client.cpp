/*
 * Two blocking clients for the server on the loopback, each owning one TCP socket that connectTo
 * opens with five-second send and receive timeouts. RawSocketClient writes a line and reads back
 * up to the next line feed, keeping any extra bytes for the next query. Vxi11Client speaks ONC
 * RPC: its constructor runs create_link, query runs one device_write and then device_read until
 * END, and its destructor runs destroy_link. Every RPC goes through call, which on any failure
 * closes the socket and forgets the link, so every later query fails at once.
 */
#include "tests/benchmark/network_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "sim_server/rpc_message.h"
#include "sim_server/rpc_record.h"
#include "sim_server/vxi11_protocol.h"
#include "sim_server/xdr.h"

namespace served {
namespace {

namespace vxi11 = simserver::vxi11;

// The most any one send or receive may wait, and the io_timeout of each VXI-11 call.
constexpr timeval SOCKET_TIMEOUT{5, 0};
constexpr std::uint32_t IO_TIMEOUT_MS = 5000;
// Largest request_size of each device_read and the bound on the data accepted from its reply, so a
// longer reply takes several reads.
constexpr std::uint32_t READ_SIZE = 4096;
// Bound handed to the RecordDecoder of each reply.
constexpr std::size_t RECORD_BOUND = 64 * 1024;
constexpr const char* DEVICE_NAME = "inst0";

// Returns a connected loopback socket with both timeouts set, or -1 when socket or connect fails;
// a failed connect closes the descriptor first.
int connectTo(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &SOCKET_TIMEOUT, sizeof SOCKET_TIMEOUT);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &SOCKET_TIMEOUT, sizeof SOCKET_TIMEOUT);
    const int noDelay = 1;  // each query is one small segment: send it at once
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may take only part of the bytes; MSG_NOSIGNAL turns a write to a closed peer
// into an error instead of SIGPIPE, and an error, a timeout or a zero-byte send returns false.
bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Some bytes, appended to `into`; false at the end of the stream, an error or the timeout.
bool receiveSome(int fd, std::string& into) {
    char buffer[8192];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return false;
    }
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// The 40-byte call header as ten XDR words: xid, CALL, the RPC version, the core program and its
// version, the procedure, then an AUTH_NONE credential and an AUTH_NONE verifier, each with zero
// length.
std::string callHeader(std::uint32_t xid, std::uint32_t procedure) {
    std::string out;
    for (const std::uint32_t word :
         {xid, simserver::CALL, simserver::RPC_VERSION, vxi11::CORE_PROGRAM, vxi11::VERSION,
          procedure, simserver::AUTH_NONE, 0U, simserver::AUTH_NONE, 0U}) {
        simserver::xdrPutU32(out, word);
    }
    return out;
}

}  // namespace

RawSocketClient::RawSocketClient(std::uint16_t port) : fd_(connectTo(port)) {}

RawSocketClient::~RawSocketClient() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

// A failed send returns false with the socket still open; a failed receive closes it, so
// connected() reports false afterwards. If one recv brings "A\nB", reply becomes "A\n" and "B"
// waits in pending_.
bool RawSocketClient::query(std::string_view message, std::string& reply) {
    if (fd_ < 0 || !sendAll(fd_, message)) {
        return false;
    }
    // pending_ is searched first, since an earlier recv may already hold this reply's line.
    std::size_t end = pending_.find('\n');
    while (end == std::string::npos) {
        if (!receiveSome(fd_, pending_)) {
            close(fd_);
            fd_ = -1;
            return false;
        }
        end = pending_.find('\n');
    }
    reply.assign(pending_, 0, end + 1);
    pending_.erase(0, end + 1);
    return true;
}

// link_ is set only when create_link succeeds and its reply parses with NO_ERROR; otherwise it
// stays -1 and connected() is false.
Vxi11Client::Vxi11Client(std::uint16_t corePort) : fd_(connectTo(corePort)) {
    std::string arguments;
    simserver::xdrPutU32(arguments, 1);  // the client's id
    simserver::xdrPutU32(arguments, 0);  // no lock
    simserver::xdrPutU32(arguments, 0);  // lock timeout
    simserver::xdrPutOpaque(arguments, DEVICE_NAME);
    std::string results;
    if (!call(vxi11::CREATE_LINK, arguments, results)) {
        return;
    }
    simserver::XdrReader in = simserver::xdrReaderOf(results);
    const std::int32_t error = in.i32();
    const std::int32_t link = in.i32();
    if (!in.failed && error == vxi11::NO_ERROR) {
        link_ = link;
    }
}

// The destroy_link result is ignored; drop then closes the socket either way.
Vxi11Client::~Vxi11Client() {
    if (link_ >= 0) {
        std::string arguments;
        simserver::xdrPutI32(arguments, link_);
        std::string results;
        (void)call(vxi11::DESTROY_LINK, arguments, results);
    }
    drop();
}

// Each device_read asks for at most READ_SIZE bytes and appends them to reply until a reason
// carries the END bit. A 10000-byte reply comes as 4096, 4096 and 1808 bytes, the last with END.
// Any RPC or device error returns false, possibly with part of the reply already appended.
bool Vxi11Client::query(std::string_view message, std::string& reply) {
    if (link_ < 0) {
        return false;
    }
    std::string arguments;
    simserver::xdrPutI32(arguments, link_);
    simserver::xdrPutU32(arguments, IO_TIMEOUT_MS);
    simserver::xdrPutU32(arguments, 0);  // lock timeout
    simserver::xdrPutU32(arguments, vxi11::FLAG_END);
    simserver::xdrPutOpaque(arguments, message);
    std::string results;
    if (!call(vxi11::DEVICE_WRITE, arguments, results)) {
        return false;
    }
    simserver::XdrReader written = simserver::xdrReaderOf(results);
    if (written.i32() != vxi11::NO_ERROR || written.failed) {
        return false;
    }
    reply.clear();
    while (true) {
        arguments.clear();
        simserver::xdrPutI32(arguments, link_);
        simserver::xdrPutU32(arguments, READ_SIZE);
        simserver::xdrPutU32(arguments, IO_TIMEOUT_MS);
        simserver::xdrPutU32(arguments, 0);  // lock timeout
        simserver::xdrPutU32(arguments, 0);  // no termination character: up to END
        simserver::xdrPutU32(arguments, 0);
        if (!call(vxi11::DEVICE_READ, arguments, results)) {
            return false;
        }
        simserver::XdrReader in = simserver::xdrReaderOf(results);
        const std::int32_t error = in.i32();
        const std::int32_t reason = in.i32();
        const std::string_view data = in.opaque(READ_SIZE);
        if (in.failed || error != vxi11::NO_ERROR) {
            return false;
        }
        reply.append(data);
        if ((reason & vxi11::REASON_END) != 0) {
            return true;
        }
    }
}

// xid_ grows by one per call, and the reply must carry the same xid. Each recv's bytes are offered
// once to a fresh decoder and then cleared. A decoder problem, a closed or timed-out socket, or a
// reply that is not an accepted success drops the connection.
bool Vxi11Client::call(std::uint32_t procedure, const std::string& arguments,
                       std::string& results) {
    if (fd_ < 0) {
        return false;
    }
    ++xid_;
    if (!sendAll(fd_, simserver::recordOf(callHeader(xid_, procedure) + arguments))) {
        drop();
        return false;
    }
    simserver::RecordDecoder decoder(RECORD_BOUND);
    std::string received;
    std::string record;
    while (true) {
        std::string_view stream(received);
        if (decoder.take(stream, record)) {
            break;
        }
        received.clear();
        if (decoder.problem() != simserver::RecordProblem::none || !receiveSome(fd_, received)) {
            drop();
            return false;
        }
    }
    // Reply header in order: xid, message type, reply status, the verifier's flavour and body, and
    // the accept status. A record that is too short sets in.failed.
    simserver::XdrReader in = simserver::xdrReaderOf(record);
    const std::uint32_t xid = in.u32();
    const std::uint32_t type = in.u32();
    const std::uint32_t replyStatus = in.u32();
    (void)in.u32();  // the verifier's flavour
    (void)in.opaque(simserver::MAX_AUTH_BYTES);
    const std::uint32_t acceptStatus = in.u32();
    if (in.failed || xid != xid_ || type != simserver::REPLY ||
        replyStatus != simserver::MSG_ACCEPTED ||
        acceptStatus != static_cast<std::uint32_t>(simserver::AcceptStatus::success)) {
        drop();
        return false;
    }
    results.assign(record, in.position, std::string::npos);
    return true;
}

// Closing the socket also ends the link, so link_ is reset as well.
void Vxi11Client::drop() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    link_ = -1;
}

}  // namespace served
