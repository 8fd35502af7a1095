/*
 * Reads and writes ONC RPC version 2 headers with the XDR helpers. decodeCall reads the fields in
 * wire order and stops at the first sign that the record is no call or belongs to another RPC
 * version. The arguments it returns are a view into the caller's record, so that record must
 * outlive them. The reply builders write header words in sequence.
 */
#include "sim_server/rpc_message.h"

#include "sim_server/xdr.h"

namespace simserver {

CallHeader decodeCall(std::string_view record) {
    CallHeader header;
    XdrReader in = xdrReaderOf(record);
    header.call.xid = in.u32();
    const std::uint32_t type = in.u32();
    const std::uint32_t rpcVersion = in.u32();
    // The reader's failure flag persists, so a single check covers all three reads; a record too
    // short for them counts as garbage.
    if (in.failed || type != CALL) {
        header.problem = CallProblem::garbage;
        return header;
    }
    // Only the xid is filled in here; program, version and procedure stay zero.
    if (rpcVersion != RPC_VERSION) {
        header.problem = CallProblem::rpcMismatch;
        return header;
    }
    header.call.program = in.u32();
    header.call.version = in.u32();
    header.call.procedure = in.u32();
    // Each part is a flavour word followed by an opaque body of at most 400 bytes; a longer body
    // marks the reader failed.
    for (int part = 0; part < 2; ++part) {  // the credentials, then the verifier
        (void)in.u32();
        (void)in.opaque(MAX_AUTH_BYTES);
    }
    if (in.failed) {
        header.problem = CallProblem::garbage;
        return header;
    }
    // After the verifier, everything left in the record is the arguments.
    header.call.arguments = record.substr(in.position);
    return header;
}

std::string acceptedReply(std::uint32_t xid, AcceptStatus status, std::string_view results,
                          std::uint32_t version) {
    std::string reply;
    xdrPutU32(reply, xid);
    xdrPutU32(reply, REPLY);
    xdrPutU32(reply, MSG_ACCEPTED);
    // The reply's verifier is AUTH_NONE with an empty body.
    xdrPutU32(reply, AUTH_NONE);
    xdrPutOpaque(reply, {});
    xdrPutU32(reply, static_cast<std::uint32_t>(status));
    if (status == AcceptStatus::success) {
        reply.append(results);
    } else if (status == AcceptStatus::programMismatch) {
        // The same version is sent as both lowest and highest, since only one is served.
        xdrPutU32(reply, version);
        xdrPutU32(reply, version);
    }
    return reply;
}

std::string rpcMismatchReply(std::uint32_t xid) {
    std::string reply;
    xdrPutU32(reply, xid);
    xdrPutU32(reply, REPLY);
    xdrPutU32(reply, MSG_DENIED);
    xdrPutU32(reply, RPC_MISMATCH);
    // The lowest and highest RPC versions taken are both 2.
    xdrPutU32(reply, RPC_VERSION);
    xdrPutU32(reply, RPC_VERSION);
    return reply;
}

}  // namespace simserver
