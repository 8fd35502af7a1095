// ONC RPC version 2 messages, as a server sees them: the call's header taken apart, and the
// replies it sends back, accepted (with results or a reason) or denied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace simserver {

// The words of an ONC RPC version 2 message header, as both sides of a link write them.
constexpr std::uint32_t CALL = 0;
constexpr std::uint32_t REPLY = 1;
constexpr std::uint32_t MSG_ACCEPTED = 0;
constexpr std::uint32_t MSG_DENIED = 1;
constexpr std::uint32_t RPC_MISMATCH = 0;
constexpr std::uint32_t RPC_VERSION = 2;
constexpr std::uint32_t AUTH_NONE = 0;
// The most bytes of an authentication body, as ONC RPC bounds it.
constexpr std::size_t MAX_AUTH_BYTES = 400;

struct RpcCall {
    std::uint32_t xid = 0;
    std::uint32_t program = 0;
    std::uint32_t version = 0;
    std::uint32_t procedure = 0;
    std::string_view arguments;  // the rest of the record, after the credentials
};

enum class CallProblem {
    none,
    garbage,      // not a call header at all: no reply can be addressed, the link is closed
    rpcMismatch,  // a call of another RPC version: denied, with the version we take
};

struct CallHeader {
    CallProblem problem = CallProblem::none;
    RpcCall call;
};

// The call a record holds. Credentials and verifier of any flavour are taken and ignored.
CallHeader decodeCall(std::string_view record);

enum class AcceptStatus : std::uint32_t {
    success = 0,
    programUnavailable = 1,
    programMismatch = 2,
    procedureUnavailable = 3,
    garbageArguments = 4,
    systemError = 5,
};

// An accepted reply: `results` follow a success; a program mismatch carries `version` as the
// lowest and highest version served.
std::string acceptedReply(std::uint32_t xid, AcceptStatus status, std::string_view results = {},
                          std::uint32_t version = 0);
// A reply that denies a call of another RPC version.
std::string rpcMismatchReply(std::uint32_t xid);

}  // namespace simserver
