/*
 * Serves one client connection per thread. Each loop waits up to IDLE_POLL_MS for input, receives,
 * acts, and repeats until the client hangs up, stalls mid-message, breaks a size bound, or the
 * server stops. The raw path splits input at line feeds. It writes each message to the analyzer
 * once no other link owns a pending reply, or once TURN_WAIT runs out, and then relays the reply
 * through passReply. The RPC path feeds bytes to a RecordDecoder and decodes each call header. It
 * answers every call with one record, sending core calls to Vxi11Core and handling device_abort
 * itself through the link registry.
 */
#include "sim_server/connections.h"

#include <sys/socket.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "instrument_io/visa_client_interface.h"
#include "sim_server/analyzer_access.h"
#include "sim_server/link_registry.h"
#include "sim_server/rpc_message.h"
#include "sim_server/rpc_record.h"
#include "sim_server/server_limits.h"
#include "sim_server/server_log.h"
#include "sim_server/socket_io.h"
#include "sim_server/vxi11_core.h"
#include "sim_server/vxi11_protocol.h"
#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/simulated_operations.h"

namespace simserver {
namespace {

using Steady = std::chrono::steady_clock;

constexpr char ANALYZER_RESOURCE[] = "GPIB0::18::INSTR";
// How often a connection with nothing to do looks whether the server is stopping.
constexpr int IDLE_POLL_MS = 200;
constexpr std::size_t RECEIVE_PIECE = 16 * 1024;
constexpr std::size_t REPLY_PIECE = 16 * 1024;

// Built once; the count is divided by 1000 and truncated to whole seconds.
const std::string STALLED_TEXT = "stopped sending in the middle of a message for " +
                                 std::to_string(STALLED_CLIENT_TIMEOUT.count() / 1000) + " s";

// What one receive brought: bytes, the client's hang-up, or a failure.
std::ptrdiff_t receiveSome(int fd, std::vector<char>& buffer) {
    // recv gives 0 when the client hangs up and a negative value on failure; callers treat both as
    // the end of the link.
    return recv(fd, buffer.data(), buffer.size(), 0);
}

// Passes the pending reply on to the client until its END. Returns false when the client does
// not take it; true when the reply is whole, when the analyzer has no reply pending, or when
// the client has sent more while the reply was still being made (the analyzer then discards
// it at the next message, as IEEE 488.2 says).
bool passReply(int fd, ViSession session, std::int32_t link) {
    std::vector<char> piece(REPLY_PIECE);
    while (!serverStopping()) {
        ViStatus status = VI_SUCCESS;
        ViUInt32 got = 0;
        {
            const AnalyzerCall call;
            // The check and the read share one hold, so no other link's write can come between
            // them and discard the reply.
            if (!sim::analyzerReplyPending() || replyOwnedByAnother(link)) {
                return true;
            }
            // Because the session's timeout was set to ANALYZER_WAIT_SLICE, a read returns after
            // at most one slice with whatever the analyzer has produced.
            status = simViRead(session, reinterpret_cast<ViByte*>(piece.data()),
                               static_cast<ViUInt32>(piece.size()), &got);
            // In the same hold as the read: once the reply is taken another link may write.
            noteReplyOwner(link);
        }
        // Bytes are forwarded before the status is looked at, so a slice that ended in a timeout
        // still reaches the client.
        if (got > 0 && !sendAll(fd, std::string_view(piece.data(), got))) {
            return false;
        }
        // VI_SUCCESS means the read reached the reply's END.
        if (status == VI_SUCCESS) {
            return true;
        }
        // VI_SUCCESS_MAX_CNT means the buffer filled and more follows, so the loop reads again at
        // once. After any other status, a zero-millisecond poll decides: new client input, or a
        // poll failure, ends the relay; a plain timeout keeps it going.
        if (status != VI_SUCCESS_MAX_CNT && waitForInput(fd, 0) != WaitResult::timeout) {
            return true;
        }
    }
    // On stop this returns true, and the caller's own loop sees serverStopping and exits.
    return true;
}

}  // namespace

void serveRawConnection(int fd, ViSession resourceManager, const std::string& peer) {
    ViSession session = VI_NULL;
    {
        const AnalyzerCall call;
        // The session is opened and its timeout set under one hold, before the link counts as
        // registered.
        const ViStatus opened = simViOpen(resourceManager, ANALYZER_RESOURCE, VI_NULL, 0, &session);
        if (opened < VI_SUCCESS) {
            logLine("refused raw link from " + peer + ": no session on the analyzer");
            return;
        }
        // A reply being made is read in slices, so that the link sees its client between them.
        (void)simViSetAttribute(session, VI_ATTR_TMO_VALUE,
                                static_cast<ViAttrState>(ANALYZER_WAIT_SLICE.count()));
    }
    // The link id keys reply ownership against other links on the analyzer.
    const RegisteredLink link = registerLink();
    std::vector<char> buffer(RECEIVE_PIECE);
    std::string pending;
    auto lastInput = Steady::now();
    while (!serverStopping()) {
        const WaitResult waited = waitForInput(fd, IDLE_POLL_MS);
        if (waited == WaitResult::failed) {
            break;
        }
        if (waited == WaitResult::timeout) {
            // A stall counts only while part of a message is buffered; an idle client with nothing
            // pending is never closed for it.
            if (!pending.empty() && Steady::now() - lastInput > STALLED_CLIENT_TIMEOUT) {
                logLine("closed raw link from " + peer + ": it " + STALLED_TEXT);
                break;
            }
            continue;
        }
        const std::ptrdiff_t received = receiveSome(fd, buffer);
        if (received <= 0) {
            break;
        }
        lastInput = Steady::now();
        pending.append(buffer.data(), static_cast<std::size_t>(received));
        std::size_t start = 0;
        bool keep = true;
        bool tooLong = false;
        // Takes each complete line in turn; start marks the first byte not yet consumed, and the
        // loop ends early once a reply cannot be delivered.
        for (std::size_t end = pending.find('\n'); keep && end != std::string::npos;
             end = pending.find('\n', start)) {
            // The message keeps its line feed. For example, with "A\nB" pending, the message is
            // "A\n", start becomes 2, no further line feed is found, and "B" stays buffered.
            const std::string_view message(pending.data() + start, end + 1 - start);
            start = end + 1;
            // The length is checked before writing, so an over-long message never reaches the
            // analyzer.
            if (message.size() > MAX_RAW_MESSAGE_BYTES) {
                tooLong = true;
                break;
            }
            // Each message gets its own deadline for waiting on another link's reply.
            const auto turnDeadline = Steady::now() + TURN_WAIT;
            while (!serverStopping()) {
                {
                    const AnalyzerCall call;
                    // Once the deadline passes the write goes ahead regardless, and the analyzer
                    // then discards the other link's unread reply, as a bus would.
                    if (!replyOwnedByAnother(link.id) || Steady::now() >= turnDeadline) {
                        (void)simViWrite(session, reinterpret_cast<const ViByte*>(message.data()),
                                         static_cast<ViUInt32>(message.size()), nullptr);
                        // Recorded in the same hold as the write, so the reply this query leaves
                        // is owned before any other link can look.
                        noteReplyOwner(link.id);
                        break;
                    }
                }
                // The pause happens outside the hold, so the owning link can read its reply in the
                // meantime.
                pauseLink(ANALYZER_WAIT_SLICE, nullptr);
            }
            // Each message's reply is relayed before the next line is written.
            keep = passReply(fd, session, link.id);
        }
        if (!keep) {
            logLine("closed raw link from " + peer + ": it took no reply bytes for " +
                    std::to_string(STALLED_CLIENT_TIMEOUT.count() / 1000) + " s");
            break;
        }
        // Drops the consumed lines and keeps any partial tail for the next receive.
        pending.erase(0, start);
        // An unterminated tail over the bound also closes the link, which keeps pending from
        // growing without limit.
        if (tooLong || pending.size() > MAX_RAW_MESSAGE_BYTES) {
            logLine("refused a message from raw link " + peer + ": longer than " +
                    std::to_string(MAX_RAW_MESSAGE_BYTES) + " bytes; link closed");
            break;
        }
    }
    // The order is: unregister the link, then release its ownership and close the session under
    // one hold.
    unregisterLink(link.id);
    const AnalyzerCall call;
    releaseReplyOwner(link.id);
    (void)simViClose(session);
}

void serveRpcConnection(int fd, RpcChannel channel, ViSession resourceManager,
                        std::uint16_t abortPort, const std::string& peer) {
    const std::string name =
        std::string(channel == RpcChannel::core ? "VXI-11 core" : "VXI-11 abort") + " link from " +
        peer;
    // The program number this channel answers to; a call naming any other program is refused as
    // unavailable.
    const std::uint32_t program =
        channel == RpcChannel::core ? vxi11::CORE_PROGRAM : vxi11::ABORT_PROGRAM;
    // Each connection has its own Vxi11Core.
    Vxi11Core core(resourceManager, abortPort);
    RecordDecoder decoder(MAX_RECORD_BYTES);
    std::vector<char> buffer(RECEIVE_PIECE);
    std::string record;
    auto lastInput = Steady::now();
    while (!serverStopping()) {
        const WaitResult waited = waitForInput(fd, IDLE_POLL_MS);
        if (waited == WaitResult::failed) {
            return;
        }
        if (waited == WaitResult::timeout) {
            // As on the raw path, only a partly received record can stall a link.
            if (decoder.midRecord() && Steady::now() - lastInput > STALLED_CLIENT_TIMEOUT) {
                logLine("closed " + name + ": it " + STALLED_TEXT);
                return;
            }
            continue;
        }
        const std::ptrdiff_t received = receiveSome(fd, buffer);
        if (received <= 0) {
            return;
        }
        lastInput = Steady::now();
        std::string_view input(buffer.data(), static_cast<std::size_t>(received));
        // One receive can finish several records, and take advances input past each one it hands
        // out.
        while (decoder.take(input, record)) {
            const CallHeader header = decodeCall(record);
            std::string reply;
            // A record that is no call is closed without any reply.
            if (header.problem == CallProblem::garbage) {
                logLine("closed " + name + ": a record that is no RPC call");
                return;
            }
            const RpcCall& call = header.call;
            // Checks run in order: RPC version, then program, then program version, then the
            // procedure for this channel.
            if (header.problem == CallProblem::rpcMismatch) {
                reply = rpcMismatchReply(call.xid);
            } else if (call.program != program) {
                reply = acceptedReply(call.xid, AcceptStatus::programUnavailable);
            } else if (call.version != vxi11::VERSION) {
                reply = acceptedReply(call.xid, AcceptStatus::programMismatch, {}, vxi11::VERSION);
            } else if (channel == RpcChannel::core) {
                const CallResults results = core.call(call.procedure, call.arguments);
                reply = acceptedReply(call.xid, results.status, results.results);
            } else if (call.procedure == 0) {
                reply = acceptedReply(call.xid, AcceptStatus::success);
            } else if (call.procedure == vxi11::DEVICE_ABORT) {
                const auto link = vxi11::decodeLink(call.arguments);
                // Undecodable arguments get garbageArguments. Otherwise the RPC succeeds and its
                // result carries NO_ERROR, or INVALID_LINK when no open link has that id.
                reply =
                    link ? acceptedReply(call.xid, AcceptStatus::success,
                                         vxi11::encodeError(abortLink(*link) ? vxi11::NO_ERROR
                                                                             : vxi11::INVALID_LINK))
                         : acceptedReply(call.xid, AcceptStatus::garbageArguments);
            } else {
                reply = acceptedReply(call.xid, AcceptStatus::procedureUnavailable);
            }
            // Each reply goes out as a single last-fragment record.
            if (!sendAll(fd, recordOf(reply))) {
                logLine("closed " + name + ": it took no reply for " +
                        std::to_string(STALLED_CLIENT_TIMEOUT.count() / 1000) + " s");
                return;
            }
        }
        // A refused record makes take return false, which ends the inner loop; the refusal is
        // detected here.
        if (decoder.problem() == RecordProblem::tooLong) {
            logLine("refused a record from " + name + ": longer than " +
                    std::to_string(MAX_RECORD_BYTES) + " bytes; link closed");
            return;
        }
    }
}

}  // namespace simserver
